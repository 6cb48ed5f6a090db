#pragma once
// The front of a graph over a sound file image in memory: a memory source serving the bytes and,
// when they are MPEG audio (a bare stream, or kept in a WAVE file), an audio splitter connected
// behind it.
// The decoding graph and the peak graph both start from this chain and add their grabber behind
// Output().
#include <cstdint>
#include <vector>

#include "platform/dshow/filter_graph.h"
#include "sound/graph/audio_stream_parser.h"

class CAudioMemFilter;
class CAudioSplitter;

struct MemorySourceChain {
  // Each filter made holds one reference of the chain's own besides the graph's; Release drops
  // them. Either may be null after a failed build.
  CAudioMemFilter* source = nullptr;
  CAudioSplitter* splitter = nullptr;  // null for a WAVE file of samples

  // The filter whose output carries the sound: the splitter, or the source of a WAVE file of samples.
  CBaseFilter* Output() const;
  void Release();
};

// Builds the chain in graph over data (borrowed: valid and unchanged until the chain is released).
// False when a filter cannot be created or added to the graph; what was made stays in chain for
// Release. A splitter that does not connect (data that is no MPEG audio) is no failure here: the
// graph finds out when it connects what follows.
bool BuildMemorySourceChain(CFilterGraph* graph, const uint8_t* data, int64_t count,
                            MemorySourceChain* chain);

// The stream parser's answer (CAudioStreamParser::Check) for a bare MPEG audio stream in memory:
// S_OK, E_FAIL, kMpegFramesChangeFormat, ... The walk looks at the bytes where they are.
HRESULT CheckMpegStreamInMemory(const uint8_t* data, int64_t count);

// What the stream parser takes of a bare MPEG audio stream in memory: the frames the decoding graph
// decodes, in order, and the format they share.
struct MpegStreamInMemory {
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  std::vector<MpegFrameSpan> frames;
};
// The same answer as CheckMpegStreamInMemory; on S_OK, stream holds the frames from the data start on
// (past a VBR information frame).
HRESULT ReadMpegStreamInMemory(const uint8_t* data, int64_t count, MpegStreamInMemory* stream);

// What a format needs of the same stream, without a list of its frames: their count, the first of
// them, and the format they share.
struct MpegStreamSummary {
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  uint64_t frameCount = 0;
  MpegFrameSpan first;  // offset and length 0 without frames
};
// The same answer as ReadMpegStreamInMemory; on S_OK, summary holds what stream would.
HRESULT SummarizeMpegStreamInMemory(const uint8_t* data, int64_t count, MpegStreamSummary* summary);
