/*
 * Builds a filter graph over a sound file or an in-memory image and attaches a grabber whose
 * callback forwards each PCM block to a target stage. The graph is then either probed for format
 * and duration or run to its end. CAudioGraphDecoder forwards each call to CAudioGraphDecoderImpl,
 * which owns the graph, the memory chain and the callback. A file probe leaves format fields that
 * a later file run reuses. A run polls on the calling thread, while graph threads write the sample
 * time and may clear the shared ok flag.
 */
#include "sound/graph/decoding_graph.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dshow/filter_graph.h"
#include "platform/dshow/system_filters.h"
#include "platform/ui/posted_messages.h"
#include "sound/codec/filter_base.h"
#include "sound/graph/audio_splitter.h"
#include "sound/graph/audio_stream_parser.h"
#include "sound/graph/grabber_callback.h"
#include "sound/graph/graph_utils.h"
#include "sound/graph/memory_source_chain.h"
#include "sound/graph/mpeg_in_wave.h"
#include "sound/graph/sound_filters.h"
#include "sound/graph/st_grabber.h"
#include "swf/util/work_context.h"

namespace {

// Timeout of each WaitForCompletion in Run; it sets how often progress, cancellation and the
// window message are checked.
constexpr long kPollMs = 50;
// Sent to the window with zero parameters when the work context reports cancellation.
constexpr UINT kCancelNotice = 2;

}  // namespace

// Hands every PCM sample the grabber renders to the target stage, 8-bit samples widened to 16.
class CGrabberCB : public CGrabberCallback<IstGrabberCB> {
 public:
  explicit CGrabberCB(CAudioGraphDecoderImpl* decoder) : m_decoder(decoder) {}

  HRESULT BufferCB(double, uint8_t*, long) override { return 0; }

  HRESULT SampleCB(double sampleTime, CMediaSample* sample) override {
    uint8_t* data = nullptr;
    sample->GetPointer(&data);
    long length = sample->GetActualDataLength();
    // Seconds become milliseconds, which Run's polling loop reads atomically on another thread;
    // for example, 2.5 s becomes 2500.
    m_currentTime = static_cast<int>(sampleTime * 1000);
    m_record.data = data;
    m_record.byteCount = static_cast<uint32_t>(length);
    if (m_bitsPerSample == 8) {
      size_t needed = static_cast<size_t>(length) * 2;
      if (m_wide.size() < needed) m_wide.resize(needed);
      auto* out = reinterpret_cast<int16_t*>(m_wide.data());
      for (long i = 0; i < length; ++i) {
        // Unsigned 8-bit samples centred at 127 are scaled by 258 to span 16 bits: 0 gives -32766,
        // 127 gives 0, and 255 gives 33024, which the clamp cuts to 32767.
        int value = (static_cast<int>(data[i]) - 127) * 258;
        out[i] = static_cast<int16_t>(value > 32767 ? 32767 : value);
      }
      m_record.data = m_wide.data();
      m_record.byteCount = static_cast<uint32_t>(needed);
    }
    if (m_target) m_target->Process(m_record);
    return S_OK;
  }

  std::atomic<int> m_currentTime{0};
  uint32_t m_bitsPerSample = 0;
  CAudioGraphDecoderImpl* m_decoder;
  CFilterBase* m_target = nullptr;

 private:
  SoundBufferRecord m_record;
  std::vector<uint8_t> m_wide;
};

class CAudioGraphDecoderImpl {
 public:
  explicit CAudioGraphDecoderImpl(int* ok) : m_ok(ok) {}
  ~CAudioGraphDecoderImpl() { ReleaseGraph(); }

  // Throws through the context only when one is set and cancelled; without a context nothing
  // happens.
  void CheckCancel() {
    if (m_context && m_context->IsCancelled()) m_context->ThrowCancel();
  }

  // Any previous graph and its callback go first, and filter registration runs on every call
  // before the fresh graph is made; the result is always true.
  bool InitGraph() {
    ReleaseGraph();
    RegisterSoundFilters();
    m_graph = new CFilterGraph;
    return true;
  }

  // The graph stops before the callback that its threads call goes; a grabber inserted into a
  // caller's graph lets go of it first.
  void ReleaseGraph() {
    if (m_graph) m_graph->Stop();
    m_graph.Reset();
    m_chain.Release();
    if (m_inserted) m_inserted->SetCallback(nullptr);
    m_inserted.Reset();
    m_callback.reset();
  }

  void ClearFormat() {
    m_duration = 0;
    m_hasAudio = false;
    m_bitRate = m_sampleRate = m_channels = m_bitsPerSample = 0;
    m_skippedBytes = 0;
  }

  // The format fields and the callback's sample width are set only when the type query succeeds
  // with an audio type that has a wave format. Otherwise the fields keep their earlier values and
  // samples pass on unconverted. The callback is made and attached either way.
  void SetupGrabber(CstGrabber* grabber, CFilterBase* target) {
    CMediaType type;
    m_result = grabber->GetConnectedMediaType(&type);
    m_callback = std::make_unique<CGrabberCB>(this);
    const WAVEFORMATEX* wave = type.WaveFormat();
    if (SUCCEEDED(m_result) && type.majortype == MEDIATYPE_Audio && wave) {
      m_hasAudio = true;
      // Average bytes per second times 8; 44100 Hz stereo 16-bit PCM has 176400 bytes per second,
      // giving 1411200.
      m_bitRate = wave->nAvgBytesPerSec * 8;
      m_sampleRate = wave->nSamplesPerSec;
      m_channels = wave->nChannels;
      m_bitsPerSample = wave->wBitsPerSample;
      m_callback->m_bitsPerSample = wave->wBitsPerSample;
    }
    m_callback->m_target = target;
    grabber->SetCallback(m_callback.get());
    type.FreeFormat();
  }

  // Adds a grabber and connects it to whatever the graph offers; true when connected.
  bool AddGrabber(CComPtr<CstGrabber>* holder) {
    CstGrabber* grabber = nullptr;
    if (FAILED(CreateStGrabber(&grabber))) return false;
    *holder = grabber;
    // The holder has taken its own reference, so dropping the creation reference leaves the holder
    // owning the grabber.
    grabber->Release();
    if (FAILED(m_graph->AddFilter(grabber, nullptr))) return false;
    return ConnectToFilter(m_graph.get(), grabber) == S_OK;
  }

  HRESULT InsertGrabber(CFilterGraph* graph, CBaseFilter* filter, CFilterBase* target) {
    if (!graph || !filter) return E_POINTER;
    CstGrabber* grabber = nullptr;
    if (FAILED(CreateStGrabber(&grabber))) return E_OUTOFMEMORY;
    CComPtr<CstGrabber> holder(grabber);
    grabber->Release();
    // The caller's graph is changed first; when ReplaceFilter fails, the decoder's own graph,
    // format and callback stay as they were.
    HRESULT hr = ReplaceFilter(graph, filter, grabber);
    if (FAILED(hr)) return hr;
    ReleaseGraph();
    ClearFormat();
    SetupGrabber(grabber, target);
    // Kept so ReleaseGraph can detach the callback from this grabber before destroying the
    // callback.
    m_inserted = holder;
    // The answer of reading the connected media type, not of the replacement, which has already
    // succeeded here.
    return m_result;
  }

  void MeasureDuration() {
    int64_t duration = 0;
    if (SUCCEEDED(m_graph->GetDuration(&duration))) {
      // The graph reports 100-nanosecond units: 35,000,000 is 3.5 s and becomes 3500 ms. On
      // failure the previous duration stays.
      m_duration = static_cast<int>(duration / 10000000.0 * 1000);
    }
  }

  int Probe(const char* path, const BYTE* data, long count) {
    CheckCancel();
    if (!InitGraph()) return 0;
    if (path) {
      CBaseFilter* source = nullptr;
      if (FAILED(m_graph->AddSourceFilter(path ? path : "", nullptr, &source))) return 0;
      source->Release();
      ClearFormat();
      if (FAILED(SplitMpegInWave(m_graph.get(), source))) {
        ReleaseGraph();
        return 0;
      }
    } else {
      ClearFormat();
      if (!BuildMemorySourceChain(m_graph.get(), data, count, &m_chain)) {
        ReleaseGraph();
        return 0;
      }
    }
    CComPtr<CstGrabber> grabber;
    // Without a connected grabber no format is read, and m_hasAudio stays false from ClearFormat.
    if (AddGrabber(&grabber)) SetupGrabber(grabber.get(), nullptr);
    // Only an audio-less probe looks for a format-changing MPEG stream; that case fails, while
    // other audio-less sources answer 1 with HasAudio false.
    if (!m_hasAudio && SourceChangesFormat()) {
      ReleaseGraph();
      return 0;
    }
    RenderUnconnectedOutputs(m_graph.get());
    MeasureDuration();
    m_skippedBytes = SplitterSkippedBytes();
    ReleaseGraph();
    return 1;
  }

  // What the graph's MPEG audio splitter found no frame in; 0 without one.
  int64_t SplitterSkippedBytes() {
    for (CBaseFilter* filter : m_graph->EnumFilters()) {
      if (const auto* splitter = dynamic_cast<const CAudioSplitter*>(filter))
        return splitter->StreamInfo().skippedBytes;
    }
    return 0;
  }

  // What the graph's MP3 decoder received and turned into no sound; 0 without one.
  int64_t UndecodedBytes() {
    int64_t bytes = 0;
    for (CBaseFilter* filter : m_graph->EnumFilters())
      bytes += std::max<int64_t>(0, Mp3DecoderUndecodedBytes(filter));
    return bytes;
  }

  // Whether the graph's source is an MPEG audio stream that the splitter refused because its frames
  // do not keep one format: such a file cannot be probed, which is not the same as holding no audio.
  bool SourceChangesFormat() {
    for (CBaseFilter* filter : m_graph->EnumFilters()) {
      for (int i = 0; i < filter->GetPinCount(); ++i) {
        CBasePin* pin = filter->GetPin(i);
        IAsyncReader* reader = pin && pin->Direction() == PINDIR_OUTPUT ? pin->GetAsyncReader() : nullptr;
        if (reader && CAudioStreamParser::Check(reader) == kMpegFramesChangeFormat) return true;
      }
    }
    return false;
  }

  int Run(const char* path, const BYTE* data, long count, CFilterBase* target, HWND window, UINT message) {
    ReleaseGraph();
    InitGraph();
    bool fromFile = path != nullptr;
    // The file branch does not clear the format, so the probe's duration and HasAudio stay and are
    // used below.
    if (fromFile) {
      CBaseFilter* source = nullptr;
      if (FAILED(m_graph->AddSourceFilter(path, nullptr, &source))) return Fail();
      source->Release();
      if (FAILED(SplitMpegInWave(m_graph.get(), source))) return Fail();
    } else {
      ClearFormat();
      if (!BuildMemorySourceChain(m_graph.get(), data, count, &m_chain)) return Fail();
    }
    CComPtr<CstGrabber> grabber;
    // A null target means no grabber is made at all, and the run fails below.
    bool connected = target && AddGrabber(&grabber);
    // For a file, the callback is attached even when the grabber did not connect; a memory run
    // sets it up only when connected.
    if (grabber && (fromFile || connected)) SetupGrabber(grabber.get(), target);
    // A grabber that reached no audio would leave the graph running with nothing to end it.
    if (!connected || !m_hasAudio) return Fail();
    RenderUnconnectedOutputs(m_graph.get());
    // A file run keeps a nonzero duration from its probe; otherwise the graph is asked.
    if (m_duration == 0) MeasureDuration();
    m_graph->SetSyncSource(nullptr);
    if (FAILED(m_graph->Run())) return Fail();

    double share = 0;
    if (m_context && fromFile && m_duration > 0) {
      // Progress units per decoded millisecond: a range maximum of 1000, a position of 400 and a
      // 60000 ms duration give 0.01, so at 30000 ms elapsed UpdatePos receives 300.
      share = double(m_context->GetRangeMax() - m_context->GetPos()) / m_duration;
    }
    // The loop also ends when a target stage clears the shared flag on its own thread.
    while (Ok()) {
      long code = 0;
      HRESULT hr = m_graph->WaitForCompletion(kPollMs, &code);
      if (hr == S_OK) {
        if (code == EC_USERABORT || code == EC_ERRORABORT) ClearOk();
        break;
      }
      if (hr != E_ABORT) {  // the graph is no longer running
        ClearOk();
        break;
      }
      int elapsed = m_callback ? m_callback->m_currentTime.load() : 0;
      bool cancelled = false;
      if (m_context) {
        if (fromFile) m_context->UpdatePos(static_cast<int>(elapsed * share), true);
        cancelled = m_context->IsCancelled();
      }
      // The window hears of the cancel before the graph stops; Run itself throws only after the
      // graph is released, through CheckCancel at the end.
      if (cancelled) {
        if (window) SendMessage(window, kCancelNotice, 0, 0);
        m_graph->Stop();
        ClearOk();
      } else if (window) {
        SendMessage(window, message, static_cast<WPARAM>(fromFile ? elapsed : 0),
                    static_cast<LPARAM>(m_duration));
      }
      PumpMessages();
    }
    // Both counts read the graph's filters, so they must be taken before ReleaseGraph.
    m_skippedBytes = SplitterSkippedBytes() + UndecodedBytes();
    ReleaseGraph();
    CheckCancel();
    return Ok();
  }

  // Clearing the shared flag makes the failure visible to the encoding chain as well as to the
  // caller.
  int Fail() {
    ClearOk();
    ReleaseGraph();
    return 0;
  }

  // The library's threads have no message queue of their own: posted messages travel through the
  // platform's sink to the UI thread, so there is nothing waiting here to dispatch.
  void PumpMessages() {}

  // The flag is shared with the encoding chain, which clears it on a delivery thread.
  int Ok() const { return std::atomic_ref<int>(*m_ok).load(); }
  void ClearOk() { std::atomic_ref<int>(*m_ok).store(0); }

  int* m_ok;
  CWorkContext* m_context = nullptr;
  int m_duration = 0;
  bool m_hasAudio = false;
  UINT m_bitRate = 0;
  UINT m_sampleRate = 0;
  UINT m_channels = 0;
  UINT m_bitsPerSample = 0;
  int64_t m_skippedBytes = 0;
  HRESULT m_result = S_OK;
  CComPtr<CFilterGraph> m_graph;
  MemorySourceChain m_chain;  // memory runs only
  std::unique_ptr<CGrabberCB> m_callback;
  CComPtr<CstGrabber> m_inserted;  // InsertGrabber's, which calls m_callback
};

CAudioGraphDecoder::CAudioGraphDecoder(int* ok) : m_impl(std::make_unique<CAudioGraphDecoderImpl>(ok)) {}
CAudioGraphDecoder::~CAudioGraphDecoder() = default;

void CAudioGraphDecoder::SetWorkContext(CWorkContext* context) {
  m_impl->m_context = context;
}
void CAudioGraphDecoder::CheckCancel() {
  m_impl->CheckCancel();
}
int CAudioGraphDecoder::ProbeFile(const char* path) {
  return path ? m_impl->Probe(path, nullptr, 0) : 0;
}
int CAudioGraphDecoder::ProbeMemory(const BYTE* data, long count) {
  return m_impl->Probe(nullptr, data, count);
}

int CAudioGraphDecoder::RunFile(const char* path, CFilterBase* target, HWND window, UINT message) {
  // A null path still clears the shared flag and releases any graph.
  if (!path) return m_impl->Fail();
  return m_impl->Run(path, nullptr, 0, target, window, message);
}

int CAudioGraphDecoder::RunMemory(const BYTE* data, long count, CFilterBase* target, HWND window,
                                  UINT message) {
  return m_impl->Run(nullptr, data, count, target, window, message);
}

HRESULT CAudioGraphDecoder::InsertGrabber(CFilterGraph* graph, CBaseFilter* filter, CFilterBase* target) {
  return m_impl->InsertGrabber(graph, filter, target);
}

int CAudioGraphDecoder::GetDuration() const {
  return m_impl->m_duration;
}
bool CAudioGraphDecoder::HasAudio() const {
  return m_impl->m_hasAudio;
}
int64_t CAudioGraphDecoder::GetSkippedBytes() const {
  return m_impl->m_skippedBytes;
}
UINT CAudioGraphDecoder::GetBitRate() const {
  return m_impl->m_bitRate;
}
UINT CAudioGraphDecoder::GetSampleRate() const {
  return m_impl->m_sampleRate;
}
UINT CAudioGraphDecoder::GetChannels() const {
  return m_impl->m_channels;
}
UINT CAudioGraphDecoder::GetBitsPerSample() const {
  return m_impl->m_bitsPerSample;
}

void FormatDuration(int milliseconds, char* text, size_t size) {
  if (!text || size == 0) return;
  // Whole seconds only, with hours not wrapped: 3725000 ms is 3725 s, written "1:02:05"; snprintf
  // cuts the text to size.
  int seconds = milliseconds / 1000;
  std::snprintf(text, size, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}
