// The WAVE parser.
#include <cstring>
#include <memory>

#include "platform/dshow/system_filters.h"

namespace {

const CLSID kWaveParserClsid = {0xD51BD5A1, 0x7548, 0x11CF, {0xA5, 0x20, 0x00, 0x80, 0xC7, 0x7E, 0xF5, 0x8A}};

// Reads a little-endian 32-bit value; p[3] is widened to uint32_t before the shift by 24, which on
// int could reach the sign bit.
uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// What the header gives.
struct WaveLayout {
  CMediaType type;
  int64_t dataStart = 0;
  int64_t dataEnd = 0;
  uint32_t bytesPerSecond = 0;
  long chunkBytes = 0;
};

// Walks the chunks after the 12-byte RIFF header, keeping the first fmt and the first data chunk,
// and stops once both are found or fewer than 8 bytes remain.
HRESULT ParseWave(IAsyncReader* reader, WaveLayout* layout) {
  int64_t total = 0;
  if (FAILED(reader->Length(&total, nullptr)) || total < 12) return E_FAIL;
  uint8_t head[12];
  if (reader->SyncRead(0, 12, head) != S_OK) return E_FAIL;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return E_FAIL;
  std::vector<uint8_t> fmt;
  bool haveData = false;
  int64_t offset = 12;
  while (offset + 8 <= total && (fmt.empty() || !haveData)) {
    uint8_t chunk[8];
    if (reader->SyncRead(offset, 8, chunk) != S_OK) return E_FAIL;
    uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && fmt.empty()) {
      if (size < 16) return E_FAIL;
      // At most 1024 bytes are read, padded with zeros to a whole WAVEFORMATEX, so a 16-byte fmt
      // chunk leaves cbSize and any later field zero.
      uint32_t kept = std::min<uint32_t>(size, 1024);
      fmt.resize(std::max<uint32_t>(kept, sizeof(WAVEFORMATEX)), 0);
      if (reader->SyncRead(offset + 8, static_cast<long>(kept), fmt.data()) != S_OK) return E_FAIL;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      haveData = true;
      layout->dataStart = offset + 8;
      // A declared size beyond the stream ends at the stream's end.
      layout->dataEnd = std::min<int64_t>(offset + 8 + int64_t(size), total);
    }
    // Odd chunk sizes are followed by a pad byte: a chunk of size 7 at offset 36 puts the next at
    // 36 + 8 + 7 + 1 = 52. The sum is 64-bit, so a size near 4 GiB does not wrap.
    offset += 8 + int64_t(size) + (size & 1);
  }
  if (fmt.empty() || !haveData) return E_FAIL;
  WAVEFORMATEX wave;
  std::memcpy(&wave, fmt.data(), sizeof wave);
  // These checks also keep bytesPerSecond and nBlockAlign nonzero for the divisions in the chunk
  // size, GetDuration and ThreadProc.
  if (wave.nChannels == 0 || wave.nChannels > 16 || wave.nSamplesPerSec == 0 ||
      wave.nSamplesPerSec > 1000000 || wave.nAvgBytesPerSec == 0 || wave.nBlockAlign == 0) {
    return E_FAIL;
  }
  if (wave.wFormatTag == WAVE_FORMAT_PCM) {
    if ((wave.wBitsPerSample != 8 && wave.wBitsPerSample != 16) ||
        wave.nBlockAlign != wave.nChannels * wave.wBitsPerSample / 8) {
      return E_FAIL;
    }
    // PCM plays at the rate times the block: a header's own byte rate is a claim, and a small one
    // would cut the data into samples of a frame each (a buffer, a delivery and a peak point for
    // every frame, tens of times the work and the memory of the file).
    wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
    fmt.resize(sizeof(WAVEFORMATEX));
    wave.cbSize = 0;
    std::memcpy(fmt.data(), &wave, sizeof wave);
  } else {
    // Extra bytes are capped at those actually read after the structure: a cbSize of 100 with 12
    // bytes read keeps 12.
    uint32_t extra = std::min<uint32_t>(wave.cbSize, static_cast<uint32_t>(fmt.size() - sizeof wave));
    fmt.resize(sizeof wave + extra);
    wave.cbSize = static_cast<uint16_t>(extra);
    std::memcpy(fmt.data(), &wave, sizeof wave);
  }
  layout->type.majortype = MEDIATYPE_Audio;
  layout->type.subtype = WaveSubtype(wave.wFormatTag);
  layout->type.formattype = FORMAT_WaveFormatEx;
  layout->type.format = fmt;
  layout->type.lSampleSize = wave.wFormatTag == WAVE_FORMAT_PCM ? wave.nBlockAlign : 1;
  layout->bytesPerSecond = wave.nAvgBytesPerSec;
  // About a tenth of a second per sample, at most 1 MiB, rounded down to whole blocks and never
  // under one block: 11025 Hz stereo 16-bit gives 44100 / 10 = 4410, rounded to 4408. Other
  // formats use fixed 4096-byte samples.
  long chunk = static_cast<long>(std::min<uint32_t>(wave.nAvgBytesPerSec / 10, 1 << 20));
  chunk = std::max<long>(chunk - chunk % wave.nBlockAlign, wave.nBlockAlign);
  layout->chunkBytes = wave.wFormatTag == WAVE_FORMAT_PCM ? chunk : 4096;
  return S_OK;
}

class CWaveParser;

// Pulls from the upstream IAsyncReader instead of receiving samples; the stream is parsed when the
// connection completes, and that creates the output pin.
class CWaveInputPin : public CBasePin {
 public:
  CWaveInputPin(CWaveParser* parser, CCritSec* lock);
  HRESULT CheckMediaType(const CMediaType& type) override {
    if (!(type.majortype == MEDIATYPE_Stream)) return S_FALSE;
    return type.subtype.IsNull() || type.subtype == MEDIASUBTYPE_WAVE ? S_OK : S_FALSE;
  }
  HRESULT CheckConnect(CBasePin* pin) override {
    HRESULT hr = CBasePin::CheckConnect(pin);
    if (FAILED(hr)) return hr;
    return pin->GetAsyncReader() ? S_OK : E_NOINTERFACE;
  }
  HRESULT CompleteConnect(CBasePin* pin) override;
  HRESULT BreakConnect() override;
  IAsyncReader* Reader() const { return m_reader; }

 private:
  CWaveParser* m_parser;
  IAsyncReader* m_reader = nullptr;
};

class CWaveOutputPin : public CBaseOutputPin {
 public:
  CWaveOutputPin(CBaseFilter* parser, CCritSec* lock, const WaveLayout& layout)
      : CBaseOutputPin(nullptr, parser, lock, nullptr, "Output"), m_layout(layout) {}
  HRESULT CheckMediaType(const CMediaType& type) override { return type == m_layout.type ? S_OK : S_FALSE; }
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = m_layout.type;
    return S_OK;
  }
  // Four buffers of one chunk each; an allocator granting less fails the connection, since
  // ThreadProc reads up to chunkBytes into every buffer.
  HRESULT DecideBufferSize(CMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    request->cBuffers = 4;
    request->cbBuffer = m_layout.chunkBytes;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = allocator->SetProperties(*request, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
  }
  const WaveLayout& Layout() const { return m_layout; }

 private:
  WaveLayout m_layout;
};

// Streams on its CAMThread: leaving Stopped through Pause starts the thread, which reads and
// delivers the data chunk, and Stop sends command 0 and waits for the thread's end.
class CWaveParser : public CBaseFilter, public CAMThread, public IMediaSeeking {
 public:
  CWaveParser() : CBaseFilter(nullptr, &m_csFilter, kWaveParserClsid), m_input(this, &m_csFilter) {}
  ~CWaveParser() override {
    if (ThreadExists()) CallWorker(0);
  }

  int GetPinCount() override { return m_output ? 2 : 1; }
  CBasePin* GetPin(int n) override {
    if (n == 0) return &m_input;
    return n == 1 ? m_output.get() : nullptr;
  }
  IMediaSeeking* GetMediaSeeking() override { return this; }

  HRESULT MakeOutput(IAsyncReader* reader) {
    WaveLayout layout;
    HRESULT hr = ParseWave(reader, &layout);
    if (FAILED(hr)) return hr;
    m_output = std::make_unique<CWaveOutputPin>(this, &m_csFilter, layout);
    return S_OK;
  }
  void DropOutput() {
    // Both ends of the output's connection are broken; the pin and its layout stay until the next
    // parse replaces them.
    if (m_output && m_output->ConnectedTo()) {
      m_output->ConnectedTo()->Disconnect();
      m_output->Disconnect();
    }
  }

  HRESULT Pause() override {
    CAutoLock lock(&m_csFilter);
    bool wasStopped = m_state == State_Stopped;
    HRESULT hr = CBaseFilter::Pause();
    if (FAILED(hr)) return hr;
    if (wasStopped && m_output && m_output->IsConnected()) Create();
    return S_OK;
  }
  HRESULT Stop() override {
    CAutoLock lock(&m_csFilter);
    // Command 0 makes ThreadProc leave its delivery loop, reply and end; Close then waits for it
    // to return, so a later Pause can start it again.
    if (ThreadExists()) CallWorker(0);
    Close();
    return CBaseFilter::Stop();
  }

  // Seeking: the duration only.
  HRESULT GetCapabilities(uint32_t* c) override {
    return c ? (*c = AM_SEEKING_CanGetDuration, S_OK) : E_POINTER;
  }
  HRESULT CheckCapabilities(uint32_t*) override { return E_NOTIMPL; }
  HRESULT IsFormatSupported(const GUID* f) override {
    return f && *f == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
  }
  HRESULT QueryPreferredFormat(GUID* f) override {
    return f ? (*f = TIME_FORMAT_MEDIA_TIME, S_OK) : E_POINTER;
  }
  HRESULT GetTimeFormat(GUID* f) override { return QueryPreferredFormat(f); }
  HRESULT IsUsingTimeFormat(const GUID* f) override { return IsFormatSupported(f); }
  HRESULT SetTimeFormat(const GUID* f) override { return IsFormatSupported(f) == S_OK ? S_OK : E_INVALIDARG; }
  HRESULT GetDuration(int64_t* d) override {
    if (!d) return E_POINTER;
    if (!m_output) return VFW_E_NOT_CONNECTED;
    const WaveLayout& layout = m_output->Layout();
    *d = static_cast<int64_t>(double(layout.dataEnd - layout.dataStart) * 10000000.0 / layout.bytesPerSecond);
    return S_OK;
  }
  HRESULT GetStopPosition(int64_t* s) override { return GetDuration(s); }
  HRESULT GetCurrentPosition(int64_t*) override { return E_NOTIMPL; }
  HRESULT ConvertTimeFormat(int64_t*, const GUID*, int64_t, const GUID*) override { return E_NOTIMPL; }
  HRESULT SetPositions(int64_t*, uint32_t, int64_t*, uint32_t) override { return E_NOTIMPL; }
  HRESULT GetPositions(int64_t*, int64_t*) override { return E_NOTIMPL; }
  HRESULT GetAvailable(int64_t*, int64_t*) override { return E_NOTIMPL; }
  HRESULT SetRate(double) override { return E_NOTIMPL; }
  HRESULT GetRate(double* r) override { return r ? (*r = 1.0, S_OK) : E_POINTER; }
  HRESULT GetPreroll(int64_t* p) override { return p ? (*p = 0, S_OK) : E_POINTER; }

 protected:
  uint32_t ThreadProc() override {
    const WaveLayout& layout = m_output->Layout();
    IAsyncReader* reader = m_input.Reader();
    HRESULT hr = S_OK;
    // A waiting command ends the loop before the next sample: the request stays set until Reply,
    // so CheckRequest sees it.
    for (int64_t offset = layout.dataStart; offset < layout.dataEnd && !CheckRequest(nullptr);) {
      // The last sample holds what is left: 8100 data bytes in 1600-byte chunks make five full
      // samples and a sixth of 100.
      long count = static_cast<long>(std::min<int64_t>(layout.chunkBytes, layout.dataEnd - offset));
      CMediaSample* sample = nullptr;
      hr = m_output->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
      if (FAILED(hr)) break;
      uint8_t* data = nullptr;
      sample->GetPointer(&data);
      hr = reader->SyncRead(offset, count, data);
      if (hr == S_OK) {
        sample->SetActualDataLength(count);
        // At 16000 bytes per second the second 1600-byte sample spans 1000000 to 2000000, 0.1 to
        // 0.2 s.
        REFERENCE_TIME start =
            static_cast<REFERENCE_TIME>(double(offset - layout.dataStart) * 1e7 / layout.bytesPerSecond);
        REFERENCE_TIME stop = static_cast<REFERENCE_TIME>(double(offset + count - layout.dataStart) * 1e7 /
                                                          layout.bytesPerSecond);
        sample->SetTime(&start, &stop);
        sample->SetSyncPoint(true);
        sample->SetDiscontinuity(offset == layout.dataStart);
        hr = m_output->Deliver(sample);
      } else {
        hr = E_FAIL;
      }
      sample->Release();
      if (hr != S_OK) break;
      offset += count;
    }
    // A run ended by a command reports nothing; otherwise a failure becomes EC_ERRORABORT and a
    // finished run sends end of stream downstream.
    if (!CheckRequest(nullptr)) {
      if (FAILED(hr)) {
        NotifyEvent(EC_ERRORABORT, hr);
      } else {
        m_output->DeliverEndOfStream();
      }
    }
    // After streaming the thread stays, answering 0 to any other command, until a 0 arrives.
    for (;;) {
      uint32_t command = GetRequest();
      if (command == 0) break;
      Reply(0);
    }
    MarkEnding();
    Reply(0);
    return 0;
  }

 private:
  CCritSec m_csFilter;
  CWaveInputPin m_input;
  std::unique_ptr<CWaveOutputPin> m_output;
};

CWaveInputPin::CWaveInputPin(CWaveParser* parser, CCritSec* lock)
    : CBasePin("input pin", parser, lock, nullptr, PINDIR_INPUT), m_parser(parser) {}

// A parse failure forgets the reader and fails the connection, and no output pin is made.
HRESULT CWaveInputPin::CompleteConnect(CBasePin* pin) {
  m_reader = pin->GetAsyncReader();
  if (!m_reader) return E_NOINTERFACE;
  HRESULT hr = m_parser->MakeOutput(m_reader);
  if (FAILED(hr)) m_reader = nullptr;
  return hr;
}

HRESULT CWaveInputPin::BreakConnect() {
  m_parser->DropOutput();
  m_reader = nullptr;
  return S_OK;
}

}  // namespace

CBaseFilter* CreateWaveParser() {
  return new CWaveParser;
}
