// The system sample grabber and null renderer.
#include <mutex>

#include "platform/dshow/renderer.h"
#include "platform/dshow/system_filters.h"

namespace {

const CLSID kSampleGrabberClsid = {
    0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
const CLSID kNullRendererClsid = {
    0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

class CSampleGrabber;

// Forwards type checks to the grabber's Accepts and samples to Grab; end of stream, flushes and
// new segments go on to the output pin only when it is connected, and otherwise answer S_OK.
class CGrabberInputPin : public CBaseInputPin {
 public:
  CGrabberInputPin(CSampleGrabber* grabber, CCritSec* lock);
  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT Receive(CMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  CSampleGrabber* m_grabber;
};

// Passes the input's samples on as they are; it needs no allocator of its own.
class CGrabberOutputPin : public CBaseOutputPin {
 public:
  CGrabberOutputPin(CBaseFilter* filter, CCritSec* lock, CGrabberInputPin* input)
      : CBaseOutputPin(nullptr, filter, lock, nullptr, "Output"), m_input(input) {}
  // The output offers and accepts only the exact type the input connected with, so downstream sees
  // the samples' own format; before the input connects it accepts nothing.
  HRESULT CheckMediaType(const CMediaType& type) override {
    return m_input->IsConnected() && type == m_input->CurrentMediaType() ? S_OK : S_FALSE;
  }
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    if (position > 0 || !m_input->IsConnected()) return VFW_S_NO_MORE_ITEMS;
    *type = m_input->CurrentMediaType();
    return S_OK;
  }
  HRESULT DecideAllocator(CBasePin*) override { return S_OK; }
  HRESULT DecideBufferSize(CMemAllocator*, ALLOCATOR_PROPERTIES*) override { return S_OK; }
  HRESULT Active() override { return S_OK; }
  HRESULT Inactive() override { return S_OK; }

 private:
  CGrabberInputPin* m_input;
};

class CSampleGrabber : public CBaseFilter, public ISampleGrabber {
 public:
  // m_csFilter, m_input and m_output are declared in this order, so the pins take the lock's
  // address and the output takes the input that is already built.
  CSampleGrabber()
      : CBaseFilter(nullptr, &m_csFilter, kSampleGrabberClsid),
        m_input(this, &m_csFilter),
        m_output(this, &m_csFilter, &m_input) {}

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override {
    if (n == 0) return &m_input;
    return n == 1 ? &m_output : nullptr;
  }

  HRESULT SetMediaType(const CMediaType* type) override {
    CAutoLock lock(&m_csFilter);
    m_accepted = type ? *type : CMediaType{};
    return S_OK;
  }
  HRESULT GetConnectedMediaType(CMediaType* type) override {
    CAutoLock lock(&m_csFilter);
    return m_input.ConnectionMediaType(type);
  }
  HRESULT SetCallback(ISampleGrabberCB* callback, long kind) override {
    // Grab holds this same mutex while calling the callback, so SetCallback waits for a callback
    // in progress to return, and once it returns the old callback is not called again.
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_callback = callback;
    m_kind = kind;
    return S_OK;
  }

  // Each of the three GUIDs constrains only when set: with Audio, PCM and a null format type, an
  // Audio PCM type of any format type is accepted and Audio of another subtype is not.
  bool Accepts(const CMediaType& type) {
    CAutoLock lock(&m_csFilter);
    if (!m_accepted.majortype.IsNull() && !(type.majortype == m_accepted.majortype)) return false;
    if (!m_accepted.subtype.IsNull() && !(type.subtype == m_accepted.subtype)) return false;
    if (!m_accepted.formattype.IsNull() && !(type.formattype == m_accepted.formattype)) return false;
    return true;
  }
  HRESULT Grab(CMediaSample* sample) {
    {
      std::lock_guard<std::mutex> lock(m_callbackMutex);
      if (m_callback) {
        REFERENCE_TIME start = 0;
        sample->GetTime(&start, nullptr);
        // Sample times are in 100 ns units: a start of 5000000 gives 0.5 seconds.
        double seconds = start / 10000000.0;
        // Kind 1 gets the raw buffer and its actual length; any other kind gets the sample itself.
        if (m_kind == 1) {
          uint8_t* data = nullptr;
          sample->GetPointer(&data);
          m_callback->BufferCB(seconds, data, sample->GetActualDataLength());
        } else {
          m_callback->SampleCB(seconds, sample);
        }
      }
    }
    // The callback runs even without a connected output, and the sample is then dropped; otherwise
    // downstream's answer to Deliver goes back upstream.
    return m_output.IsConnected() ? m_output.Deliver(sample) : S_OK;
  }
  CGrabberOutputPin& Output() { return m_output; }

 private:
  CCritSec m_csFilter;
  CGrabberInputPin m_input;
  CGrabberOutputPin m_output;
  CMediaType m_accepted;
  std::mutex m_callbackMutex;
  ISampleGrabberCB* m_callback = nullptr;
  long m_kind = 0;
};

CGrabberInputPin::CGrabberInputPin(CSampleGrabber* grabber, CCritSec* lock)
    : CBaseInputPin(nullptr, grabber, lock, nullptr, "Input"), m_grabber(grabber) {}

HRESULT CGrabberInputPin::CheckMediaType(const CMediaType& type) {
  return m_grabber->Accepts(type) ? S_OK : S_FALSE;
}

HRESULT CGrabberInputPin::Receive(CMediaSample* sample) {
  // Only a sample the base pin answers with S_OK reaches the grabber; any other result goes back
  // upstream unchanged.
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  return m_grabber->Grab(sample);
}

HRESULT CGrabberInputPin::EndOfStream() {
  HRESULT hr = CBaseInputPin::EndOfStream();
  if (hr != S_OK) return hr;
  return m_grabber->Output().IsConnected() ? m_grabber->Output().DeliverEndOfStream() : S_OK;
}

HRESULT CGrabberInputPin::BeginFlush() {
  // The base pin's flush result is not used; the caller gets downstream's answer.
  CBaseInputPin::BeginFlush();
  return m_grabber->Output().IsConnected() ? m_grabber->Output().DeliverBeginFlush() : S_OK;
}

HRESULT CGrabberInputPin::EndFlush() {
  CBaseInputPin::EndFlush();
  return m_grabber->Output().IsConnected() ? m_grabber->Output().DeliverEndFlush() : S_OK;
}

HRESULT CGrabberInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return m_grabber->Output().IsConnected() ? m_grabber->Output().DeliverNewSegment(start, stop, rate) : S_OK;
}

// Accepts every type and does nothing with a sample; end of stream is left to the renderer base.
class CNullRenderer : public CBaseRenderer {
 public:
  CNullRenderer() : CBaseRenderer(kNullRendererClsid, nullptr, nullptr) {}
  HRESULT CheckMediaType(const CMediaType&) override { return S_OK; }
  HRESULT DoRenderSample(CMediaSample*) override { return S_OK; }
};

}  // namespace

SampleGrabberHandle CreateSampleGrabber() {
  // One object is handed back through both of its bases, as the filter and as its ISampleGrabber.
  auto* grabber = new CSampleGrabber;
  return {grabber, grabber};
}

CBaseFilter* CreateNullRenderer() {
  return new CNullRenderer;
}
