#pragma once
// Waveform peaks of a sound: for every block of N sample frames the largest excursion above and
// below the zero line, per channel. CAudioPeakGraph decodes a sound held in memory (a WAV file
// image or a bare MPEG audio stream) and reduces the PCM to a CWavePeaks buffer.
//
// Use (the sound object's BuildPeaks):
//   CAudioPeakGraph graph;
//   if (!graph.CreateGraph() || graph.Open(data, size) != 0) -> failure, keep the old peaks
//   check cancellation; graph.SetWorkContext(context);
//   CWavePeaks* peaks = nullptr; bool ok = graph.Run(&peaks);   // may throw CWorkCancel*
//   read GetFormatCode(), GetSampleRate(), GetBitRate(), GetBitsPerSample(), GetChannels(),
//   GetFrames().
// The data must stay valid and unchanged until the graph is destroyed.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win32/types.h"

class CWorkContext;

// The peak buffer. For 16-bit PCM the above array of a channel holds the largest positive sample
// of each block and the below array the largest magnitude of its negative samples (a block whose
// most negative sample is -32768 stores 32767). For 8-bit PCM the first array of a channel holds
// the largest depth below the middle value 128 and the second the largest height above it.
class ZX_EXPORT CWavePeaks {
 public:
  // Allocates two arrays of count entries for one channel, four for any other channel count, all
  // zero. When the byte size of an array does not fit 32 bits, or memory runs out, no array is
  // allocated: IsAllocated() answers false and count is 0.
  CWavePeaks(UINT count, UINT channels, UINT sampleRate, UINT samplesPerPoint);
  ~CWavePeaks();
  CWavePeaks(const CWavePeaks&) = delete;
  CWavePeaks& operator=(const CWavePeaks&) = delete;

  // A deep copy of header fields and arrays; null when the copy cannot be allocated.
  CWavePeaks* Clone() const;

  bool IsAllocated() const { return m_above1 != nullptr; }
  bool IsMono() const { return m_channels == 1; }

  UINT m_count;               // peak points in each array
  UINT m_channels;            // 1: two arrays (above1, below1); any other value: four
  UINT m_sampleRate;          // Hz of the decoded PCM
  UINT m_bytesPerSample = 0;  // 1 for 8-bit PCM, 2 for 16-bit; set by the peak graph
  UINT m_samplesPerPoint;     // sample frames summarised by one point
  int16_t* m_above1 = nullptr;
  int16_t* m_below1 = nullptr;
  int16_t* m_above2 = nullptr;  // null for mono
  int16_t* m_below2 = nullptr;  // null for mono
};

// Samples per point for a sample rate: 4 at 11025 Hz, 8 at 22050 Hz, 16 for every other rate.
UINT PeakSamplesPerPoint(UINT sampleRate);

// Reduces one buffer of interleaved PCM (1 or 2 bytes per sample, any channel count of which the
// first two are summarised) into points written from index on; blocks of samplesPerPoint frames,
// the last block holding what remains. Points beyond peaks.m_count are not written. Returns the
// new index (index + the number of blocks, whether written or not).
UINT ReducePeaks(CWavePeaks& peaks, UINT index, const BYTE* data, UINT length, UINT channels,
                 UINT bytesPerSample);

// The progress of a peak run: frames decoded map onto what was left of the context's range when the
// run started (its maximum less its position), in proportion to the sound's duration. Positions
// start from 0, so UpdatePos takes only those beyond the context's position.
class ZX_EXPORT CPeakProgress {
 public:
  // duration in 100-ns units; without a context, or with no duration or rate, every position is 0.
  CPeakProgress(const CWorkContext* context, int64_t duration, UINT sampleRate);
  // Never past what was left of the range, whatever the frames.
  int PositionAt(int64_t frames) const;

 private:
  double m_left = 0;  // of the range, when the run started
  double m_share = 0;
};

class CAudioPeakGraphImpl;

class ZX_EXPORT CAudioPeakGraph {
 public:
  CAudioPeakGraph();
  ~CAudioPeakGraph();
  CAudioPeakGraph(const CAudioPeakGraph&) = delete;
  CAudioPeakGraph& operator=(const CAudioPeakGraph&) = delete;

  // False when a graph already exists or the filter graph manager cannot be made.
  bool CreateGraph();
  // Builds the graph over the data: 0 on success; -2 when a filter cannot be created, added or
  // connected (data that is neither a WAVE file nor MPEG audio Layer III); -3 when there is no
  // graph or the decoded type is not PCM audio; -5 when the duration cannot be learned (the graph
  // cannot tell it, or tells a negative one). A duration of 0 opens: the peaks then reserve no
  // room ahead and grow with the buffers that come.
  int Open(const BYTE* data, int count);
  // Cancelling the context stops the run: the delivery path takes no buffer after the cancel, and
  // the polling thread stops the graph at its next poll.
  void SetWorkContext(CWorkContext* context);
  // Called on the delivery thread after each PCM buffer is reduced, with the frames so far: a
  // caller (a test) acts at a known point of the decoding.
  void SetBufferObserver(std::function<void(int64_t frames)> observer);
  // Runs the graph, polling every 5 ms, until it ends or the work context is cancelled. Stores a
  // new peak buffer through peaks (whatever the result; the old pointer is not freed). False
  // when the graph could not run or ended with an abort. Throws CWorkCancel* after cleaning up
  // when cancelled.
  bool Run(CWavePeaks** peaks);

  UINT GetFormatCode() const;       // 2 for MPEG audio (bare or in a WAVE file), 0 otherwise
  UINT GetSampleRate() const;       // Hz
  UINT GetBitRate() const;          // bits per second as the source reported it
  UINT GetBitsPerSample() const;    // of the decoded PCM
  UINT GetChannels() const;         // of the decoded PCM
  int64_t GetFrames() const;        // sample frames decoded, set when Run ends
  int64_t GetDuration() const;      // 100-ns units, known after Open
  int64_t GetSkippedBytes() const;  // MPEG audio bytes of no frame (Open), or of frames decoded to none (Run)

 private:
  std::unique_ptr<CAudioPeakGraphImpl> m_impl;
};
