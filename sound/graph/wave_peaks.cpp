/*
 * Decodes a sound held in memory through a filter graph and reduces its PCM to per-block peaks.
 * CAudioPeakGraph::Open builds a memory source chain (with a splitter for MPEG audio), the system
 * sample grabber restricted to PCM and a null renderer, then learns format and duration and
 * reserves the working buffer. Run plays the graph without a clock. On the delivery thread,
 * CSampleGrabberCB cuts every buffer into blocks through ForEachBlock and appends their peaks,
 * while the calling thread polls, reports progress through CPeakProgress and checks for
 * cancellation. After the graph stops, the points are copied into a new CWavePeaks.
 */
#include "sound/graph/wave_peaks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/dshow/filter_graph.h"
#include "platform/dshow/system_filters.h"
#include "sound/graph/audio_mem_filter.h"
#include "sound/graph/audio_splitter.h"
#include "sound/graph/grabber_callback.h"
#include "sound/graph/graph_utils.h"
#include "sound/graph/memory_source_chain.h"
#include "sound/graph/sound_filters.h"
#include "swf/util/work_context.h"

namespace {

// Run's wait per poll, in milliseconds: progress and cancellation are checked this often.
constexpr long kPeaksPollMs = 5;
// Points reserved ahead from the duration estimate at most; more grow on demand.
constexpr int64_t kMaxReservedPoints = 1 << 20;

// The second-channel pair stays 0 for mono input.
struct BlockPeaks {
  int16_t above1 = 0;
  int16_t below1 = 0;
  int16_t above2 = 0;
  int16_t below2 = 0;
};

// Cuts one buffer into blocks of samplesPerPoint frames (the last holding what remains) and
// calls emit with the peaks of each block.
template <class Emit>
void ForEachBlock(const BYTE* data, UINT length, UINT channels, UINT bytesPerSample, UINT samplesPerPoint,
                  Emit emit) {
  // Any other sample width, no channels, no block size or no data yields no blocks.
  if (!data || channels == 0 || samplesPerPoint == 0 || (bytesPerSample != 1 && bytesPerSample != 2)) return;
  UINT frameBytes = channels * bytesPerSample;
  // A trailing partial frame is ignored. For example, 1000 bytes of 16-bit stereo are 250 frames;
  // at 16 frames per point that makes 16 blocks, the last holding 10 frames.
  UINT frames = length / channels / bytesPerSample;
  for (UINT first = 0; first < frames; first += samplesPerPoint) {
    UINT last = std::min(frames, first + samplesPerPoint);
    int peak[2][2] = {{0, 0}, {0, 0}};  // [channel][0: above or depth, 1: below or height]
    for (UINT frame = first; frame < last; ++frame) {
      const BYTE* at = data + static_cast<size_t>(frame) * frameBytes;
      // Channels past the second are skipped by the frame stride.
      for (UINT c = 0; c < std::min<UINT>(channels, 2); ++c) {
        if (bytesPerSample == 2) {
          // Samples are read little-endian and signed; zero changes neither peak, so a silent
          // block stores 0 in both.
          int s = static_cast<int16_t>(at[2 * c] | at[2 * c + 1] << 8);
          if (s > 0) peak[c][0] = std::max(peak[c][0], s);
          if (s < 0) peak[c][1] = std::max(peak[c][1], -s);
        } else {
          // Reading the byte as signed yields depth and height: byte 16 gives a depth of 112, and
          // byte 192 gives v -64 and a height of 64.
          int v = static_cast<int8_t>(at[c]);
          if (v > 0) peak[c][0] = std::max(peak[c][0], 128 - v);
          if (v < 0) peak[c][1] = std::max(peak[c][1], v + 128);
        }
      }
    }
    auto clamp = [](int value) { return static_cast<int16_t>(std::min(value, 32767)); };
    emit(BlockPeaks{clamp(peak[0][0]), clamp(peak[0][1]), clamp(peak[1][0]), clamp(peak[1][1])});
  }
}

bool FitsArrayBytes(UINT count) {
  // At most 2,147,483,647 entries pass.
  return uint64_t(count) * sizeof(int16_t) <= 0xFFFFFFFFull;
}

}  // namespace

CWavePeaks::CWavePeaks(UINT count, UINT channels, UINT sampleRate, UINT samplesPerPoint)
    : m_count(count), m_channels(channels), m_sampleRate(sampleRate), m_samplesPerPoint(samplesPerPoint) {
  if (!FitsArrayBytes(count)) {
    m_count = 0;
    return;
  }
  // Mono leaves above2 and below2 null; the writers test m_above2 before writing the second pair.
  int arrays = channels == 1 ? 2 : 4;
  int16_t** slots[4] = {&m_above1, &m_below1, &m_above2, &m_below2};
  size_t entries = count == 0 ? 1 : count;  // an empty buffer still has its arrays
  for (int i = 0; i < arrays; ++i) {
    // Zeroed by the allocator: a large array is fresh pages that cost nothing until written,
    // where filling it here would touch every page of it.
    *slots[i] = static_cast<int16_t*>(std::calloc(entries, sizeof(int16_t)));
    // Every slot is freed, null ones included, so no partial buffer survives.
    if (!*slots[i]) {
      for (int16_t** slot : slots) {
        std::free(*slot);
        *slot = nullptr;
      }
      m_count = 0;
      return;
    }
  }
}

CWavePeaks::~CWavePeaks() {
  std::free(m_above1);
  std::free(m_below1);
  std::free(m_above2);
  std::free(m_below2);
}

CWavePeaks* CWavePeaks::Clone() const {
  auto* copy = new (std::nothrow) CWavePeaks(m_count, m_channels, m_sampleRate, m_samplesPerPoint);
  if (!copy) return nullptr;
  // A source without arrays gives a copy without arrays; only a copy that fails where the source
  // succeeded is discarded.
  if (!copy->IsAllocated() && IsAllocated()) {
    delete copy;
    return nullptr;
  }
  copy->m_bytesPerSample = m_bytesPerSample;
  // When the source has no arrays, its pointers are null and nothing is copied.
  size_t bytes = size_t(m_count) * sizeof(int16_t);
  if (m_above1) std::memcpy(copy->m_above1, m_above1, bytes);
  if (m_below1) std::memcpy(copy->m_below1, m_below1, bytes);
  if (m_above2) std::memcpy(copy->m_above2, m_above2, bytes);
  if (m_below2) std::memcpy(copy->m_below2, m_below2, bytes);
  return copy;
}

CPeakProgress::CPeakProgress(const CWorkContext* context, int64_t duration, UINT sampleRate) {
  if (context && duration > 0 && sampleRate > 0) {
    m_left = double(context->GetRangeMax() - context->GetPos());
    // m_share is the number of positions per decoded frame. With 1000 left and a 10-second
    // duration (100,000,000) at 44100 Hz, 441,000 frames reach 1000.
    m_share = m_left * 10000000.0 / double(duration) / double(sampleRate);
  }
}

int CPeakProgress::PositionAt(int64_t frames) const {
  // The duration is what the file states: frames past it hold at the end of what was left.
  return static_cast<int>(std::min(double(frames) * m_share, m_left));
}

// These give one point rate: 11025/4, 22050/8 and 44100/16 are each 2756.25 points per second.
UINT PeakSamplesPerPoint(UINT sampleRate) {
  if (sampleRate == 11025) return 4;
  if (sampleRate == 22050) return 8;
  return 16;
}

UINT ReducePeaks(CWavePeaks& peaks, UINT index, const BYTE* data, UINT length, UINT channels,
                 UINT bytesPerSample) {
  // Every block advances index; writes happen only below m_count into an allocated buffer, and to
  // the second pair only when it exists.
  ForEachBlock(data, length, channels, bytesPerSample, peaks.m_samplesPerPoint, [&](const BlockPeaks& block) {
    if (index < peaks.m_count && peaks.IsAllocated()) {
      peaks.m_above1[index] = block.above1;
      peaks.m_below1[index] = block.below1;
      if (peaks.m_above2) {
        peaks.m_above2[index] = block.above2;
        peaks.m_below2[index] = block.below2;
      }
    }
    ++index;
  });
  return index;
}

// The system grabber's callback: reduces every PCM buffer to peaks.
class CSampleGrabberCB : public CGrabberCallback<ISampleGrabberCB> {
 public:
  HRESULT SampleCB(double, CMediaSample*) override { return 0; }

  HRESULT BufferCB(double, uint8_t* buffer, long length) override {
    // Buffers are ignored until the channel count and sample width are known.
    if (length <= 0 || m_channels == 0 || m_bytesPerSample == 0) return 0;
    // After a cancel nothing more is taken: the peaks handed out are those gathered until then,
    // whatever the graph still delivers before the polling thread stops it.
    if (m_context && m_context->IsCancelled()) return 0;
    // m_frames is atomic because the polling thread reads it for progress; the points and m_index
    // are read only after the graph stops.
    m_frames += static_cast<UINT>(length) / m_channels / m_bytesPerSample;
    ForEachBlock(buffer, static_cast<UINT>(length), m_channels, m_bytesPerSample, m_samplesPerPoint,
                 [&](const BlockPeaks& block) {
                   m_points.push_back(block);
                   ++m_index;
                 });
    if (m_observer) m_observer(static_cast<int64_t>(m_frames.load()));
    return 0;
  }

  // Resets the working buffer before a run; the reserve is clamped so a wrong duration cannot
  // reserve without bound.
  void Open(UINT bytesPerSample, UINT samplesPerPoint, int64_t reserve) {
    m_bytesPerSample = bytesPerSample;
    m_samplesPerPoint = samplesPerPoint;
    m_index = 0;
    m_points.clear();
    m_points.reserve(static_cast<size_t>(std::clamp<int64_t>(reserve, 0, kMaxReservedPoints)));
  }

  std::atomic<UINT> m_frames{0};
  // Replaced by the decoded channel count in the peak graph's Open.
  UINT m_channels = 2;
  UINT m_bytesPerSample = 0;
  UINT m_index = 0;
  UINT m_samplesPerPoint = 16;
  std::vector<BlockPeaks> m_points;  // the working buffer
  CWorkContext* m_context = nullptr;
  std::function<void(int64_t)> m_observer;
};

class CAudioPeakGraphImpl {
 public:
  ~CAudioPeakGraphImpl() { ReleaseAll(); }

  // Stopping first means no delivery thread still writes the callback's buffer when the graph is
  // dropped; the grabber pointers are cleared without release.
  void ReleaseAll() {
    if (m_graph) m_graph->Stop();
    m_graph.Reset();
    m_chain.Release();
    m_grabber = nullptr;
    m_grabberControl = nullptr;
  }

  bool CreateGraph() {
    if (m_graph) return false;
    RegisterSoundFilters();
    m_graph = new CFilterGraph;
    m_graph->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    return true;
  }

  bool AddGrabber() {
    SampleGrabberHandle handle = CreateSampleGrabber();
    if (!handle.filter) return false;
    m_grabber = handle.filter;
    m_grabberControl = handle.control;
    if (FAILED(m_graph->AddFilter(m_grabber, "Grabber"))) {
      // Taking and dropping a reference disposes of the grabber that the graph refused.
      m_grabber->AddRef();
      m_grabber->Release();
      m_grabber = nullptr;
      return false;
    }
    CMediaType accepted;
    accepted.majortype = MEDIATYPE_Audio;
    accepted.subtype = MEDIASUBTYPE_PCM;
    // The grabber then accepts only PCM audio, so connecting to it needs a chain that decodes to
    // PCM.
    m_grabberControl->SetMediaType(&accepted);
    return true;
  }

  // The grabber behind the chain's output, with the peak callback set.
  bool ConnectGrabber() {
    if (!AddGrabber()) return false;
    if (ConnectFilters(m_graph.get(), m_chain.Output(), m_grabber) != S_OK) return false;
    // Mode 1 selects BufferCB, so the callback receives raw buffers.
    m_grabberControl->SetCallback(&m_callback, 1);
    return true;
  }

  int Open(const BYTE* data, int count) {
    if (!m_graph) return -3;
    if (!BuildMemorySourceChain(m_graph.get(), data, count, &m_chain)) return -2;
    // Without a splitter, the source reports its own format; with one, the splitter's stream info
    // supplies rate, bit rate, skipped bytes and possibly a tag duration.
    if (!m_chain.splitter) {
      if (!ConnectGrabber()) return -2;
      const AudioSourceInfo& info = m_chain.source->m_info;
      m_formatCode = 0;  // samples: MPEG audio in a WAVE file has a splitter
      m_bitRate = info.bitRate;
      m_sampleRate = info.sampleRate;
      m_channels = info.channels;
    } else {
      const SplitterStreamInfo& stream = m_chain.splitter->StreamInfo();
      m_formatCode = 2;
      m_bitRate = stream.bitRate;
      m_sampleRate = stream.sampleRate;
      m_channels = stream.channels;
      m_skippedBytes = stream.skippedBytes;
      // A VBR frame without a frame count gives no duration; the graph is asked instead.
      if (stream.hasTagDuration == 1 && stream.tagDuration > 0) {
        m_durationKnown = true;
        m_duration = stream.tagDuration;
      }
      if (!ConnectGrabber()) return -2;
    }
    CBaseFilter* nullRenderer = CreateNullRenderer();
    if (!nullRenderer) return -2;
    if (FAILED(m_graph->AddFilter(nullRenderer, "NullRender"))) {
      nullRenderer->AddRef();
      nullRenderer->Release();
      return -2;
    }
    if (ConnectFilters(m_graph.get(), m_grabber, nullRenderer) != S_OK) return -2;
    // With no reference clock, samples are rendered as they arrive, so decoding runs as fast as it
    // can.
    m_graph->SetSyncSource(nullptr);

    CMediaType type;
    // The grabber's connected type is the decoded PCM; its channel count replaces the source's and
    // sets the callback's frame size.
    if (FAILED(m_grabberControl->GetConnectedMediaType(&type)) || !IsPcmAudioType(type)) return -3;
    const WAVEFORMATEX* wave = type.WaveFormat();
    if (!wave || wave->nChannels == 0) return -3;
    m_bitsPerSample = wave->wBitsPerSample;
    m_channels = wave->nChannels;
    m_callback.m_channels = m_channels;
    // Any width other than 8 bits is reduced as 16-bit.
    UINT bytesPerSample = m_bitsPerSample == 8 ? 1 : 2;

    if (!m_durationKnown && FAILED(m_graph->GetDuration(&m_duration))) return -5;
    if (m_duration < 0) return -5;
    UINT samplesPerPoint = PeakSamplesPerPoint(m_sampleRate);
    int64_t capacity = 0;
    if (m_sampleRate > 0) {
      // Twice the implied point count, computed in 128 bits so that duration times rate cannot
      // overflow. For 10 s at 44100 Hz and 16 per point this gives 27,562, so 55,124 are reserved.
      capacity = static_cast<int64_t>(
          (static_cast<__int128>(m_duration) * m_sampleRate / (int64_t(samplesPerPoint) * 10000000)) * 2);
    }
    m_samplesPerPoint = samplesPerPoint;
    m_callback.Open(bytesPerSample, samplesPerPoint, capacity);
    m_capacity = capacity;
    return 0;
  }

  bool Run(CWavePeaks** peaks) {
    if (!m_graph) return false;
    if (FAILED(m_graph->Run())) return false;
    const CPeakProgress progress(m_context, m_duration, m_sampleRate);
    bool result = true;
    for (;;) {
      long code = 0;
      HRESULT hr = m_graph->WaitForCompletion(kPeaksPollMs, &code);
      // S_OK means the graph finished; an abort event code still fails the run.
      if (hr == S_OK) {
        if (code == EC_USERABORT || code == EC_ERRORABORT) result = false;
        break;
      }
      // E_ABORT is a timeout with the graph still running; any other answer fails the run.
      if (hr != E_ABORT) {
        result = false;
        break;
      }
      if (m_context) {
        m_context->UpdatePos(progress.PositionAt(m_callback.m_frames.load()), true);
        if (m_context->IsCancelled()) {
          m_graph->Stop();
          result = false;
          break;
        }
      }
    }
    m_graph->Stop();  // no delivery thread writes the working buffer any more
    // Read after Stop, the frame total is final.
    m_frames = m_callback.m_frames.load();
    // Frames the walk took that the decoder turned into no sound hold none either.
    for (CBaseFilter* filter : m_graph->EnumFilters()) {
      const int64_t undecoded = Mp3DecoderUndecodedBytes(filter);
      if (undecoded > 0) m_skippedBytes += undecoded;
    }
    // m_index counts the appended points, so every index copied exists in m_points.
    UINT count = m_callback.m_index;
    auto* made = new (std::nothrow) CWavePeaks(count, m_channels, m_sampleRate, m_samplesPerPoint);
    if (made && made->IsAllocated()) {
      made->m_bytesPerSample = m_callback.m_bytesPerSample;
      for (UINT i = 0; i < count; ++i) {
        const BlockPeaks& point = m_callback.m_points[i];
        made->m_above1[i] = point.above1;
        made->m_below1[i] = point.below1;
        if (made->m_above2) {
          made->m_above2[i] = point.above2;
          made->m_below2[i] = point.below2;
        }
      }
    } else if (made) {
      made->m_bytesPerSample = m_callback.m_bytesPerSample;
      result = false;
    }
    // Stored before cleanup and the cancel check, so the caller owns the buffer even when
    // ThrowIfCancelled throws.
    if (peaks) *peaks = made;
    ReleaseAll();
    ThrowIfCancelled();
    return result;
  }

  void ThrowIfCancelled() {
    if (m_context && m_context->IsCancelled()) m_context->ThrowCancel();
  }

  CComPtr<CFilterGraph> m_graph;
  MemorySourceChain m_chain;
  CBaseFilter* m_grabber = nullptr;  // held by the graph
  ISampleGrabber* m_grabberControl = nullptr;
  CSampleGrabberCB m_callback;
  // 0 for PCM from a WAVE source, 2 for MPEG audio through the splitter.
  UINT m_formatCode = 0;
  UINT m_sampleRate = 0;
  UINT m_bitRate = 0;
  UINT m_bitsPerSample = 0;
  UINT m_channels = 0;
  bool m_durationKnown = false;
  // 100-ns units, from the splitter's tag or from the graph.
  int64_t m_duration = 0;
  int64_t m_frames = 0;
  int64_t m_skippedBytes = 0;
  int64_t m_capacity = 0;
  UINT m_samplesPerPoint = 16;
  CWorkContext* m_context = nullptr;
};

CAudioPeakGraph::CAudioPeakGraph() : m_impl(std::make_unique<CAudioPeakGraphImpl>()) {}
CAudioPeakGraph::~CAudioPeakGraph() = default;
bool CAudioPeakGraph::CreateGraph() {
  return m_impl->CreateGraph();
}
int CAudioPeakGraph::Open(const BYTE* data, int count) {
  return m_impl->Open(data, count);
}
void CAudioPeakGraph::SetWorkContext(CWorkContext* context) {
  // The same context drives the polling loop's progress and cancel checks and the delivery
  // thread's refusal of buffers after a cancel.
  m_impl->m_context = context;
  m_impl->m_callback.m_context = context;
}
void CAudioPeakGraph::SetBufferObserver(std::function<void(int64_t)> observer) {
  m_impl->m_callback.m_observer = std::move(observer);
}
bool CAudioPeakGraph::Run(CWavePeaks** peaks) {
  return m_impl->Run(peaks);
}
UINT CAudioPeakGraph::GetFormatCode() const {
  return m_impl->m_formatCode;
}
UINT CAudioPeakGraph::GetSampleRate() const {
  return m_impl->m_sampleRate;
}
UINT CAudioPeakGraph::GetBitRate() const {
  return m_impl->m_bitRate;
}
UINT CAudioPeakGraph::GetBitsPerSample() const {
  return m_impl->m_bitsPerSample;
}
UINT CAudioPeakGraph::GetChannels() const {
  return m_impl->m_channels;
}
int64_t CAudioPeakGraph::GetFrames() const {
  return m_impl->m_frames;
}
int64_t CAudioPeakGraph::GetSkippedBytes() const {
  return m_impl->m_skippedBytes;
}
int64_t CAudioPeakGraph::GetDuration() const {
  return m_impl->m_duration;
}
