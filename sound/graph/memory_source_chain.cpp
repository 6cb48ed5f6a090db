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
  chain->source->AddRef();
  if (FAILED(hr) || FAILED(graph->AddFilter(chain->source, "AudioMemSource"))) return false;
  chain->source->SetData(data, count, 2);
  if (chain->source->m_info.isWave == 1 && chain->source->m_info.isMp3 == 0) return true;
  chain->splitter = new (std::nothrow) CAudioSplitter(CLSID_AudioSplitter, &hr);
  if (!chain->splitter) return false;
  chain->splitter->AddRef();
  if (FAILED(hr) || FAILED(graph->AddFilter(chain->splitter, "AudioSplitter"))) return false;
  ConnectFilters(graph, chain->source, chain->splitter);
  return true;
}

namespace {

// Runs use over a stream parser made (without its duration estimate) over a memory source of the
// data; the parser's answer, or E_OUTOFMEMORY when no source can be made.
template <typename Use>
HRESULT ParseMpegStreamInMemory(const uint8_t* data, int64_t count, Use use) {
  HRESULT hr = S_OK;
  auto* source = new (std::nothrow) CAudioMemFilter(&hr);
  if (!source) return E_OUTOFMEMORY;
  source->AddRef();
  if (SUCCEEDED(hr)) {
    source->SetData(data, count, 0);
    hr = use(source->GetPin(0)->GetAsyncReader());
  }
  source->Release();
  return hr;
}

}  // namespace

HRESULT CheckMpegStreamInMemory(const uint8_t* data, int64_t count) {
  return ParseMpegStreamInMemory(data, count,
                                 [](IAsyncReader* reader) { return CAudioStreamParser::Check(reader); });
}

HRESULT ReadMpegStreamInMemory(const uint8_t* data, int64_t count, MpegStreamInMemory* stream) {
  *stream = MpegStreamInMemory{};
  return ParseMpegStreamInMemory(data, count, [stream](IAsyncReader* reader) {
    HRESULT hr = E_FAIL;
    const CAudioStreamParser parser(reader, &hr, false);
    if (hr != S_OK) return hr;
    stream->sampleRate = parser.GetSampleRate();
    stream->channels = parser.GetChannels();
    const std::vector<MpegFrameSpan>& frames = parser.GetFrames();
    stream->frames.assign(FirstFrameFrom(frames, parser.GetDataStart()), frames.end());
    return hr;
  });
}
