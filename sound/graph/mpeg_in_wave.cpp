/*
 * Recognises a RIFF WAVE file whose format tag marks MPEG Layer III audio, and hands its stream to
 * an audio splitter. FindMpegInWave reads the 12-byte RIFF header, then walks the chunk headers
 * through the reader, recording the first format tag and the byte span of the first data chunk.
 * SplitMpegInWave runs that check on the source's output pin and, on a match, adds a splitter and
 * connects the source directly to it.
 */
#include "sound/graph/mpeg_in_wave.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sound/graph/audio_splitter.h"
#include "sound/graph/audio_stream_parser.h"
#include "sound/graph/graph_utils.h"
#include "sound/graph/little_endian.h"

namespace {

constexpr uint16_t kMpegLayer3Tag = 0x55;

}  // namespace

bool FindMpegInWave(IAsyncReader* reader, WaveDataSpan* span) {
  int64_t total = 0;
  uint8_t head[12];
  if (!reader || !span || FAILED(reader->Length(&total, nullptr)) || total < 12 ||
      reader->SyncRead(0, 12, head) != S_OK) {
    return false;
  }
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  bool mpeg = false;
  bool haveData = false;
  // The walk stops at the end of the stream or as soon as both a format chunk and a data chunk
  // have been seen; later duplicates are ignored.
  for (int64_t offset = 12; offset + 8 <= total && (!haveFormat || !haveData);) {
    uint8_t chunk[10];
    if (reader->SyncRead(offset, 8, chunk) != S_OK) return false;
    const uint32_t size = ReadLe32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      // The format tag is the first two bytes of the chunk body, so a shorter body or a truncated
      // stream fails the whole check.
      if (size < 2 || offset + 10 > total || reader->SyncRead(offset + 8, 2, chunk + 8) != S_OK) return false;
      haveFormat = true;
      mpeg = ReadLe16(chunk + 8) == kMpegLayer3Tag;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      haveData = true;
      span->start = offset + 8;
      // The end is clamped to the stream length, so a data chunk whose declared size runs past the
      // file ends where the file ends.
      span->end = std::min<int64_t>(offset + 8 + int64_t(size), total);
    }
    // A 'fmt ' chunk of size 18 at offset 12 puts the next header at 38; an odd size of 7 at 12
    // puts it at 28.
    offset += 8 + int64_t(size) + (size & 1);
  }
  return haveFormat && mpeg && haveData;
}

HRESULT SplitMpegInWave(CFilterGraph* graph, CBaseFilter* source) {
  if (!graph || !source) return E_POINTER;
  CBasePin* output = FindOutputPin(source, false);
  IAsyncReader* reader = output ? output->GetAsyncReader() : nullptr;
  WaveDataSpan span;
  // S_FALSE tells 'not such a file' apart from a failure, and nothing has been added to the graph
  // yet.
  if (!FindMpegInWave(reader, &span)) return S_FALSE;
  HRESULT hr = S_OK;
  auto* splitter = new (std::nothrow) CAudioSplitter(CLSID_AudioSplitter, &hr);
  if (!splitter) return E_OUTOFMEMORY;
  splitter->AddRef();
  if (SUCCEEDED(hr)) hr = graph->AddFilter(splitter, "AudioSplitter");
  if (SUCCEEDED(hr) && FAILED(graph->ConnectDirect(output, splitter->GetPin(0), nullptr))) {
    // When the direct connection fails, the stream parser is asked why; a failure code it reports
    // becomes the result, otherwise E_FAIL.
    const HRESULT why = CAudioStreamParser::Check(reader);
    hr = FAILED(why) ? why : E_FAIL;
  }
  splitter->Release();  // the graph keeps its own reference
  return hr;
}
