#pragma once
// CAudioGraphDecoder: decodes a sound file, or a sound file image in memory (a WAV file or a bare
// MPEG audio stream), into interleaved 16-bit PCM that it hands block by block to a stage of the
// MP3 encoding chain (CFilterBase::Process). 8-bit PCM is widened to 16 bits on the way.
//
// Use (the sound object's ImportFile and ConvertData):
//   int ok = 1;  CAudioGraphDecoder decoder(&ok);  decoder.SetWorkContext(context);
//   if (!decoder.ProbeFile(path)) -> -2;  if (!decoder.HasAudio()) -> -3;
//   set up the encoder from GetChannels() and GetSampleRate();
//   if (!decoder.RunFile(path, encoder, nullptr, 1174)) -> -5;   // may throw CWorkCancel*
// The memory forms (ProbeMemory, RunMemory) work the same on bytes that stay valid and unchanged
// until the call returns; they report no progress position.
//
// A run polls its graph every 50 ms on the calling thread: RunFile reports progress through the
// work context (from its position towards its range maximum, in proportion to the decoded time),
// and both runs stop the graph and throw CWorkCancel* when the context is cancelled. The target's
// Process is called on a thread of the graph; the shared ok flag ends the run when a stage clears
// it.
#include <cstdint>
#include <memory>

#include "platform/win32/types.h"

class CWorkContext;
class CFilterBase;
class CAudioGraphDecoderImpl;
class CFilterGraph;
class CBaseFilter;

class ZX_EXPORT CAudioGraphDecoder {
 public:
  // ok: the flag shared with the encoding chain; the run goes on while it is non-zero.
  explicit CAudioGraphDecoder(int* ok);
  ~CAudioGraphDecoder();
  CAudioGraphDecoder(const CAudioGraphDecoder&) = delete;
  CAudioGraphDecoder& operator=(const CAudioGraphDecoder&) = delete;

  void SetWorkContext(CWorkContext* context);
  // Throws CWorkCancel* (through CWorkContext::ThrowCancel) when the context is cancelled.
  void CheckCancel();

  // Learn the format and duration: 1 on success, 0 when the file cannot be opened, no graph can be
  // built or it is an MPEG audio stream whose frames change format. A probe that reaches no PCM
  // audio otherwise answers 1 with HasAudio() false.
  int ProbeFile(const char* path);
  int ProbeMemory(const BYTE* data, long count);

  // Decode into target. The result is the ok flag at the end: 1 when every sample reached the
  // target, 0 when the graph aborted, a stage failed or the source cannot be read. window, when
  // not null, receives message (elapsed ms, duration ms) at each poll and 2 on cancellation.
  int RunFile(const char* path, CFilterBase* target, HWND window, UINT message);
  int RunMemory(const BYTE* data, long count, CFilterBase* target, HWND window, UINT message);

  // Puts a new grabber into a graph of the caller's in place of filter (ReplaceFilter of
  // graph_utils.h: the outputs that fed filter now feed the grabber, outputs left over end in null
  // renderers) and reads the format it was connected with into the getters below. When the graph
  // runs, the grabber hands its PCM (8-bit widened to 16) to target, which may be null. The graph
  // must be stopped; failures leave it as it was (see ReplaceFilter). The grabber calls into this
  // decoder until the next probe, run or InsertGrabber, or the decoder's end.
  HRESULT InsertGrabber(CFilterGraph* graph, CBaseFilter* filter, CFilterBase* target);

  int GetDuration() const;          // milliseconds
  bool HasAudio() const;            // the probe reached PCM audio
  UINT GetBitRate() const;          // bits per second of the decoded PCM
  UINT GetSampleRate() const;       // Hz of the decoded PCM
  UINT GetChannels() const;         // of the decoded PCM
  UINT GetBitsPerSample() const;    // of the decoded PCM before widening (8 or 16)
  int64_t GetSkippedBytes() const;  // MPEG audio bytes of no frame, and after a run of frames decoded to none

 private:
  std::unique_ptr<CAudioGraphDecoderImpl> m_impl;
};

// A duration in milliseconds as "h:mm:ss" of its whole seconds.
void FormatDuration(int milliseconds, char* text, size_t size);
