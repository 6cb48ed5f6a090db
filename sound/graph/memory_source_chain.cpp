/*
 * Builds a memory source in a graph and, for MPEG data, an audio splitter behind it, keeping a
 * reference of its own on each so they live until Release. It also runs the stream parser over
 * bytes in memory through a small reader. Three entry points share that walk and differ only in
 * what they copy out of the parser.
 */
#include "sound/graph/memory_source_chain.h"

#include <new>

#include "sound/graph/audio_mem_filter.h"
#include "sound/graph/audio_splitter.h"
#include "sound/graph/audio_stream_parser.h"
#include "sound/graph/graph_utils.h"

CBaseFilter* MemorySourceChain::Output() const {
  if (splitter) return splitter;
  return source;
}

// The pointers are cleared after release, so a second call does nothing.
void MemorySourceChain::Release() {
  if (source) source->Release();
  if (splitter) splitter->Release();
  source = nullptr;
  splitter = nullptr;
}

bool BuildMemorySourceChain(CFilterGraph* graph, const uint8_t* data, int64_t count,
                            MemorySourceChain* chain) {
  HRESULT hr = S_OK;
  chain->source = new (std::nothrow) CAudioMemFilter(&hr);
  if (!chain->source) return false;
  // The chain's reference is taken before AddFilter, so Release balances it even when adding
  // fails.
  chain->source->AddRef();
  if (FAILED(hr) || FAILED(graph->AddFilter(chain->source, "AudioMemSource"))) return false;
  chain->source->SetData(data, count, 2);
  // Only a WAVE file that is not MPEG audio goes without a splitter.
  if (chain->source->m_info.isWave == 1 && chain->source->m_info.isMp3 == 0) return true;
  chain->splitter = new (std::nothrow) CAudioSplitter(CLSID_AudioSplitter, &hr);
  if (!chain->splitter) return false;
  chain->splitter->AddRef();
  if (FAILED(hr) || FAILED(graph->AddFilter(chain->splitter, "AudioSplitter"))) return false;
  // The connection result is not checked; Output still answers the splitter.
  ConnectFilters(graph, chain->source, chain->splitter);
  return true;
}

namespace {

// The bytes in memory served as the memory source's output pin serves them, with no filter made:
// a walk over a short stream makes nothing of its own.
class CMemoryBytesReader final : public IAsyncReader {
 public:
  // Null data is served as an empty stream.
  CMemoryBytesReader(const uint8_t* data, int64_t count) { m_stream.Init(data, data ? count : 0); }
  HRESULT Length(int64_t* total, int64_t* available) override {
    const int64_t size = m_stream.Size();
    if (total) *total = size;
    if (available) *available = size;
    return S_OK;
  }
  HRESULT SyncRead(int64_t position, long length, uint8_t* buffer) override {
    if (!buffer && length > 0) return E_POINTER;
    const long got = m_stream.Read(position, length, buffer);
    if (got < 0) return E_FAIL;
    // A short read answers S_FALSE, and a failed one E_FAIL.
    return got == length ? S_OK : S_FALSE;
  }

 private:
  CMemStream m_stream;
};

// Walks the data with the stream parser (no duration estimate) and, when it takes the stream, runs
// use over the parser and the frames from the data start on; the parser's answer.
template <typename Use>
HRESULT WalkMpegStreamInMemory(const uint8_t* data, int64_t count, Use use) {
  CMemoryBytesReader reader(data, count);
  HRESULT hr = E_FAIL;
  const CAudioStreamParser parser(&reader, &hr, false, data);
  if (hr == S_OK) {
    const std::vector<MpegFrameSpan>& frames = parser.GetFrames();
    // Frames before the data start are left out of what use receives.
    use(parser, FirstFrameFrom(frames, parser.GetDataStart()), frames.end());
  }
  return hr;
}

}  // namespace

HRESULT CheckMpegStreamInMemory(const uint8_t* data, int64_t count) {
  // Only the parser's answer; nothing is copied out.
  return WalkMpegStreamInMemory(data, count, [](const CAudioStreamParser&, auto, auto) {});
}

HRESULT ReadMpegStreamInMemory(const uint8_t* data, int64_t count, MpegStreamInMemory* stream) {
  *stream = MpegStreamInMemory{};
  return WalkMpegStreamInMemory(data, count, [&](const CAudioStreamParser& parser, auto first, auto end) {
    stream->sampleRate = parser.GetSampleRate();
    stream->channels = parser.GetChannels();
    stream->frames.assign(first, end);
  });
}

HRESULT SummarizeMpegStreamInMemory(const uint8_t* data, int64_t count, MpegStreamSummary* summary) {
  *summary = MpegStreamSummary{};
  return WalkMpegStreamInMemory(data, count, [&](const CAudioStreamParser& parser, auto first, auto end) {
    summary->sampleRate = parser.GetSampleRate();
    summary->channels = parser.GetChannels();
    summary->frameCount = static_cast<uint64_t>(end - first);
    // Without frames, first keeps its zeroed defaults.
    if (first != end) summary->first = *first;
  });
}
