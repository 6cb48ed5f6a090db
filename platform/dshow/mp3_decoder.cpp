// The MP3 decoder: MPEG audio in a wave format (tag 0x55) to 16-bit PCM, through LAME's decoder.
#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/dshow/system_filters.h"

namespace {

const CLSID kMp3DecoderClsid = {0x38BE3000, 0xDBF4, 0x11D0, {0x86, 0x0E, 0x00, 0xA0, 0x24, 0xCF, 0xEF, 0x6D}};
constexpr int kMaxFrameSamples = 1152;

void Silent(const char*, va_list) {}

class CMp3Decoder;

class CMp3InputPin : public CBaseInputPin {
 public:
  CMp3InputPin(CBaseFilter* filter, CCritSec* lock, CMp3Decoder* decoder)
      : CBaseInputPin(nullptr, filter, lock, nullptr, "XForm In"), m_decoder(decoder) {}
  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT CompleteConnect(CBasePin* pin) override;
  HRESULT Receive(CMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  CMp3Decoder* m_decoder;
};

class CMp3OutputPin : public CBaseOutputPin {
 public:
  CMp3OutputPin(CBaseFilter* filter, CCritSec* lock, CMp3InputPin* input)
      : CBaseOutputPin(nullptr, filter, lock, nullptr, "XForm Out"), m_input(input) {}
  HRESULT CheckMediaType(const CMediaType& type) override {
    CMediaType offered;
    return GetMediaType(0, &offered) == S_OK && type == offered ? S_OK : S_FALSE;
  }
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    if (position > 0 || !m_input->IsConnected()) return VFW_S_NO_MORE_ITEMS;
    const WAVEFORMATEX* in = m_input->CurrentMediaType().WaveFormat();
    if (!in) return VFW_S_NO_MORE_ITEMS;
    *type = MakePcmType(in->nChannels, in->nSamplesPerSec, 16);
    return S_OK;
  }
  HRESULT CheckConnect(CBasePin* pin) override {
    HRESULT hr = CBaseOutputPin::CheckConnect(pin);
    return SUCCEEDED(hr) && !m_input->IsConnected() ? VFW_E_NOT_CONNECTED : hr;
  }
  HRESULT DecideBufferSize(CMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    const WAVEFORMATEX* out = m_mt.WaveFormat();
    request->cBuffers = 4;
    request->cbBuffer = kMaxFrameSamples * 2 * (out ? out->nChannels : 2);
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = allocator->SetProperties(*request, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
  }

 private:
  CMp3InputPin* m_input;
};

class CMp3Decoder : public CBaseFilter {
 public:
  CMp3Decoder()
      : CBaseFilter(nullptr, &m_csFilter, kMp3DecoderClsid),
        m_input(this, &m_csFilter, this),
        m_output(this, &m_csFilter, &m_input) {}
  ~CMp3Decoder() override { CloseDecoder(); }

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override {
    if (n == 0) return &m_input;
    return n == 1 ? &m_output : nullptr;
  }

  HRESULT Pause() override {
    CAutoLock lock(&m_csFilter);
    if (m_state == State_Stopped) {
      std::lock_guard<std::mutex> decode(m_decodeMutex);
      ResetDecoder();
    }
    return CBaseFilter::Pause();
  }

  HRESULT Decode(CMediaSample* sample) {
    std::lock_guard<std::mutex> decode(m_decodeMutex);
    hip_t hip = Decoder();
    if (!hip) return m_ready ? E_OUTOFMEMORY : VFW_E_WRONG_STATE;
    const WAVEFORMATEX* out = m_output.CurrentMediaType().WaveFormat();
    if (!out || !m_output.IsConnected()) return VFW_E_NOT_CONNECTED;
    REFERENCE_TIME start = 0;
    if (!m_haveBase && SUCCEEDED(sample->GetTime(&start, nullptr))) {
      m_base = start;
      m_haveBase = true;
    }
    uint8_t* data = nullptr;
    sample->GetPointer(&data);
    size_t length = static_cast<size_t>(sample->GetActualDataLength());
    const int64_t received = static_cast<int64_t>(length);
    int frames = 0;
    for (;;) {
      mp3data_struct info;
      std::memset(&info, 0, sizeof info);
      int n = hip_decode1_headers(hip, data, length, m_left, m_right, &info);
      data = nullptr;
      length = 0;
      if (n <= 0) break;  // 0: more input needed; -1: a damaged frame, skipped
      if (n > kMaxFrameSamples) n = kMaxFrameSamples;
      ++frames;
      HRESULT hr = DeliverPcm(n, info.stereo, out->nChannels, out->nSamplesPerSec);
      if (hr != S_OK) {
        Account(received, frames);
        return hr;
      }
    }
    Account(received, frames);
    return S_OK;
  }

  void Segment() {
    std::lock_guard<std::mutex> decode(m_decodeMutex);
    ResetDecoder();
  }

  int64_t UndecodedBytes() {
    std::lock_guard<std::mutex> decode(m_decodeMutex);
    return m_undecoded + m_heldBytes;
  }

  CMp3OutputPin& Output() { return m_output; }

 private:
  HRESULT DeliverPcm(int samples, int decodedChannels, int channels, uint32_t rate) {
    CMediaSample* sample = nullptr;
    HRESULT hr = m_output.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    uint8_t* bytes = nullptr;
    sample->GetPointer(&bytes);
    auto* pcm = reinterpret_cast<int16_t*>(bytes);
    for (int i = 0; i < samples; ++i) {
      int16_t left = m_left[i];
      int16_t right = decodedChannels >= 2 ? m_right[i] : left;
      if (channels == 1) {
        pcm[i] = decodedChannels >= 2 ? static_cast<int16_t>((left + right) / 2) : left;
      } else {
        pcm[2 * i] = left;
        pcm[2 * i + 1] = right;
      }
    }
    sample->SetActualDataLength(samples * channels * 2);
    REFERENCE_TIME start = m_base + static_cast<REFERENCE_TIME>(double(m_samplesOut) * 1e7 / rate);
    m_samplesOut += samples;
    REFERENCE_TIME stop = m_base + static_cast<REFERENCE_TIME>(double(m_samplesOut) * 1e7 / rate);
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(true);
    hr = m_output.Deliver(sample);
    sample->Release();
    return hr;
  }

  // Each sample the splitter delivers is one frame. The decoder lets a frame out when it has read
  // it, or at the latest with the frame after it: a sample that gives frames gives its own, and its
  // others are the frames held right before it. Frames held when a later sample gives no more than
  // its own gave no sound: their bytes count as undecoded.
  // The decoder holds a frame or two at most: older frames are counted as soon as they are more.
  void Account(int64_t received, int frames) {
    if (frames == 0) {
      if (m_heldCount == m_held.size()) {
        m_undecoded += m_held[0];
        m_heldBytes -= m_held[0];
        std::copy(m_held.begin() + 1, m_held.end(), m_held.begin());
        --m_heldCount;
      }
      m_held[m_heldCount++] = received;
      m_heldBytes += received;
      return;
    }
    for (int out = 1; out < frames && m_heldCount > 0; ++out) m_heldBytes -= m_held[--m_heldCount];
    ForgetHeld();
  }

  // The frames held gave no sound.
  void ForgetHeld() {
    m_undecoded += m_heldBytes;
    m_heldCount = 0;
    m_heldBytes = 0;
  }

  // A new stream starts (pause from stopped, new segment, end of a flush): the decoder of the one
  // before goes, and the next is made when data comes. A run meets several of these before its
  // first sample, and making a decoder clears a large state. Frames it held gave no sound.
  void ResetDecoder() {
    ForgetHeld();
    CloseDecoder();
    m_ready = true;
    m_samplesOut = 0;
    m_base = 0;
    m_haveBase = false;
  }
  hip_t Decoder() {
    if (!m_hip && m_ready) {
      m_hip = hip_decode_init();
      if (m_hip) {
        hip_set_errorf(m_hip, Silent);
        hip_set_debugf(m_hip, Silent);
        hip_set_msgf(m_hip, Silent);
      }
    }
    return m_hip;
  }
  void CloseDecoder() {
    if (m_hip) hip_decode_exit(m_hip);
    m_hip = nullptr;
  }

  CCritSec m_csFilter;
  CMp3InputPin m_input;
  CMp3OutputPin m_output;
  std::mutex m_decodeMutex;
  hip_t m_hip = nullptr;
  bool m_ready = false;  // paused at least once: a decoder may be made
  int16_t m_left[kMaxFrameSamples * 4] = {};
  int16_t m_right[kMaxFrameSamples * 4] = {};
  int64_t m_samplesOut = 0;
  REFERENCE_TIME m_base = 0;
  bool m_haveBase = false;
  // The byte counts of the last frames received since the last that gave sound, and the sum of
  // them; the bytes of frames that gave none, over the decoder's life.
  std::array<int64_t, 4> m_held{};
  size_t m_heldCount = 0;
  int64_t m_heldBytes = 0;
  int64_t m_undecoded = 0;
};

HRESULT CMp3InputPin::CheckMediaType(const CMediaType& type) {
  if (!(type.majortype == MEDIATYPE_Audio) || !(type.subtype == MEDIASUBTYPE_MP3)) return S_FALSE;
  const WAVEFORMATEX* wave = type.WaveFormat();
  if (!wave || wave->wFormatTag != WAVE_FORMAT_MPEGLAYER3) return S_FALSE;
  if (wave->nChannels < 1 || wave->nChannels > 2 || wave->nSamplesPerSec < 8000 ||
      wave->nSamplesPerSec > 48000) {
    return S_FALSE;
  }
  return S_OK;
}

HRESULT CMp3InputPin::CompleteConnect(CBasePin*) {
  return S_OK;
}

HRESULT CMp3InputPin::Receive(CMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  return m_decoder->Decode(sample);
}

HRESULT CMp3InputPin::EndOfStream() {
  HRESULT hr = CBaseInputPin::EndOfStream();
  if (hr != S_OK) return hr;
  return m_decoder->Output().DeliverEndOfStream();
}

HRESULT CMp3InputPin::BeginFlush() {
  CBaseInputPin::BeginFlush();
  return m_decoder->Output().IsConnected() ? m_decoder->Output().DeliverBeginFlush() : S_OK;
}

HRESULT CMp3InputPin::EndFlush() {
  m_decoder->Segment();
  CBaseInputPin::EndFlush();
  return m_decoder->Output().IsConnected() ? m_decoder->Output().DeliverEndFlush() : S_OK;
}

HRESULT CMp3InputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  m_decoder->Segment();
  return m_decoder->Output().IsConnected() ? m_decoder->Output().DeliverNewSegment(start, stop, rate) : S_OK;
}

}  // namespace

CBaseFilter* CreateMp3Decoder() {
  return new CMp3Decoder;
}

int64_t Mp3DecoderUndecodedBytes(CBaseFilter* filter) {
  auto* decoder = dynamic_cast<CMp3Decoder*>(filter);
  return decoder ? decoder->UndecodedBytes() : -1;
}
