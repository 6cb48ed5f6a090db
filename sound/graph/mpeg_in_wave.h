#pragma once
// MPEG audio kept in a RIFF WAVE file (format tag 0x55). Its frames are read as a bare stream's
// are, by the audio splitter: the stream's format is the frames' own, not the header's claim, and
// frames that change format are refused, so a WAVE file and the same frames in an .mp3 file give
// one answer on every road.
#include <cstdint>

#include "platform/dshow/filter_graph.h"
#include "platform/dshow/interfaces.h"

// The bytes of a WAVE file's data chunk: start .. end, cut at the end of the stream.
struct WaveDataSpan {
  int64_t start = 0;
  int64_t end = 0;
};

// Whether the reader's stream is a WAVE file whose first "fmt " chunk says MPEG audio (tag 0x55)
// and which has a "data" chunk; span is then the first data chunk. The chunks are walked as the
// WAVE parser walks them (each padded to an even length). False for any other stream, a reader
// that fails, or null.
bool FindMpegInWave(IAsyncReader* reader, WaveDataSpan* span);

// For a source filter whose output stream is such a file: adds an audio splitter to the graph and
// connects the source to it. S_FALSE when the stream is no such file (nothing is added), S_OK when
// the splitter took the stream, else the reason the splitter refused it (kMpegFramesChangeFormat
// for frames that change format, E_FAIL for data that holds no frames).
HRESULT SplitMpegInWave(CFilterGraph* graph, CBaseFilter* source);
