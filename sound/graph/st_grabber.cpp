/*
 * Implements the PCM grabber renderer, its input pin and allocator, a null renderer, and factories
 * that return filters with one reference taken. The pin hands upstream its own allocator, which
 * can attach a pending media type to the next buffer. Each rendered sample goes to the callback
 * under a lock shared with SetCallback.
 */
#include "sound/graph/st_grabber.h"

#include <new>

const IID IID_IstGrabber = {0x1F455631, 0x6D91, 0x4CD0, {0x86, 0x44, 0xF5, 0xC5, 0xD1, 0xD4, 0x3A, 0xEC}};
const CLSID CLSID_stGrabber = {0xD67D9356, 0x60C3, 0x4F24, {0xA0, 0xE2, 0x7F, 0x64, 0xD7, 0x03, 0x18, 0x7B}};
const CLSID CLSID_NullRender = {0x67AE39A3, 0xDFB6, 0x414A, {0x81, 0x56, 0xA4, 0x30, 0x0C, 0x5F, 0x3A, 0x3B}};

CBaseVideoInputAllocator::CBaseVideoInputAllocator(HRESULT* result) {
  if (result) *result = S_OK;
}

HRESULT CBaseVideoInputAllocator::GetBuffer(CMediaSample** sample, REFERENCE_TIME* start,
                                            REFERENCE_TIME* stop, uint32_t flags) {
  if (!IsCommitted()) return VFW_E_NOT_COMMITTED;
  HRESULT hr = CMemAllocator::GetBuffer(sample, start, stop, flags);
  if (SUCCEEDED(hr)) {
    std::lock_guard<std::mutex> lock(m_typeMutex);
    // A null major type means nothing is pending; clearing it after the hand-off gives the type to
    // only one buffer.
    if (!m_pendingType.majortype.IsNull()) {
      (*sample)->SetMediaType(&m_pendingType);
      m_pendingType.majortype = GUID{};
    }
  }
  return hr;
}

void CBaseVideoInputAllocator::SetPendingType(const CMediaType& type) {
  std::lock_guard<std::mutex> lock(m_typeMutex);
  m_pendingType = type;
}

CstGrabberPin::CstGrabberPin(CstGrabber* grabber, HRESULT* result, const char* name)
    : CRendererInputPin(grabber, result, name) {}

CstGrabberPin::~CstGrabberPin() {
  if (m_ownAllocator) m_ownAllocator->Release();
}

HRESULT CstGrabberPin::GetAllocator(CMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  // The first call makes the allocator and keeps one reference for the pin, released in the
  // destructor; every call adds one for the caller.
  if (!m_ownAllocator) {
    HRESULT hr = S_OK;
    m_ownAllocator = new (std::nothrow) CBaseVideoInputAllocator(&hr);
    if (!m_ownAllocator) return E_OUTOFMEMORY;
    m_ownAllocator->AddRef();
  }
  m_ownAllocator->AddRef();
  *allocator = m_ownAllocator;
  return S_OK;
}

CstGrabber::CstGrabber(const char* objectName, HRESULT* result)
    : CBaseRenderer(CLSID_stGrabber, objectName, result) {}

CstGrabber::~CstGrabber() = default;

CBasePin* CstGrabber::GetPin(int n) {
  CAutoLock lock(&m_objectCreationLock);
  // Only pin 0 exists, made on first request under the object lock; a failed construction returns
  // null and the next call tries again.
  if (n != 0) return nullptr;
  if (!m_inputPin) {
    HRESULT hr = S_OK;
    auto pin = std::unique_ptr<CstGrabberPin>(new (std::nothrow) CstGrabberPin(this, &hr, "In"));
    if (!pin || FAILED(hr)) return nullptr;
    m_inputPin = std::move(pin);
  }
  return m_inputPin.get();
}

HRESULT CstGrabber::CheckMediaType(const CMediaType& type) {
  // S_FALSE rejects every type but PCM audio when a connection is proposed.
  return type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM ? S_OK : S_FALSE;
}

HRESULT CstGrabber::DoRenderSample(CMediaSample* sample) {
  // The lock keeps SetCallback from swapping the callback between BufferCB and SampleCB.
  CAutoLock lock(&m_callbackLock);
  if (!m_callback) return S_OK;
  uint8_t* data = nullptr;
  sample->GetPointer(&data);
  REFERENCE_TIME start = 0;  // a sample without times is shown at time 0
  REFERENCE_TIME stop = 0;
  sample->GetTime(&start, &stop);
  long length = sample->GetActualDataLength();
  // Stream times are in 100-ns units: a start of 15,000,000 is 1.5 seconds.
  double seconds = start / 10000000.0;
  m_callback->BufferCB(seconds, data, length);
  m_callback->SampleCB(seconds, sample);
  return S_OK;
}

HRESULT CstGrabber::GetConnectedMediaType(CMediaType* type) {
  CAutoLock lock(&m_callbackLock);
  if (m_inputPin && m_inputPin->IsConnected()) return m_inputPin->ConnectionMediaType(type);
  return VFW_E_NOT_CONNECTED;
}

HRESULT CstGrabber::SetCallback(IstGrabberCB* callback) {
  CAutoLock lock(&m_callbackLock);
  m_callback = callback;
  return S_OK;
}

CNullRender::CNullRender(const char* objectName, HRESULT* result)
    : CBaseRenderer(CLSID_NullRender, objectName, result) {}

HRESULT CreateStGrabber(CstGrabber** grabber) {
  if (!grabber) return E_POINTER;
  HRESULT hr = S_OK;
  *grabber = new (std::nothrow) CstGrabber(nullptr, &hr);
  if (!*grabber) return E_OUTOFMEMORY;
  (*grabber)->AddRef();
  // An object whose constructor failed is disposed of by releasing its only reference; the caller
  // gets null with the failure code.
  if (FAILED(hr)) {
    (*grabber)->Release();
    *grabber = nullptr;
  }
  return hr;
}

HRESULT CreateNullRender(CBaseFilter** filter) {
  if (!filter) return E_POINTER;
  HRESULT hr = S_OK;
  auto* renderer = new (std::nothrow) CNullRender(nullptr, &hr);
  if (!renderer) return E_OUTOFMEMORY;
  renderer->AddRef();
  // As in CreateStGrabber: on failure null is stored with the code.
  if (FAILED(hr)) {
    renderer->Release();
    renderer = nullptr;
  }
  *filter = renderer;
  return hr;
}
