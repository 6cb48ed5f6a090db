#pragma once
// The system's filters that the sound graphs rely on: the WAVE parser and the MP3 decoder (which
// intelligent connect inserts), the sample grabber and the null renderer. Each Create function
// answers a new filter with no reference taken.
#include "platform/dshow/filter.h"
#include "platform/dshow/interfaces.h"
#include "platform/dshow/media_type.h"

// Parses a RIFF WAVE stream pulled from an IAsyncReader and pushes its "data" chunk in timed
// samples of the stream's format (PCM, or MPEG audio for format tag 0x55).
CBaseFilter* CreateWaveParser();
// Decodes MPEG audio (format tag 0x55 in a wave format) to 16-bit PCM of the same channels and
// rate; frames that do not decode are skipped.
CBaseFilter* CreateMp3Decoder();
// For an MP3 decoder, the bytes of the frames it received that gave no samples (a frame it still
// holds, waiting for the next, included); -1 for any other filter.
int64_t Mp3DecoderUndecodedBytes(CBaseFilter* filter);
// Accepts every type and discards every sample.
CBaseFilter* CreateNullRenderer();

// The system sample grabber: passes samples from its input to its output unchanged and shows each
// to a callback on the delivering thread.
class ISampleGrabber {
 public:
  virtual ~ISampleGrabber() = default;
  // The type the input accepts; null GUIDs match anything.
  virtual HRESULT SetMediaType(const CMediaType* type) = 0;
  // VFW_E_NOT_CONNECTED before the input is connected.
  virtual HRESULT GetConnectedMediaType(CMediaType* type) = 0;
  // kind 0: SampleCB, kind 1: BufferCB; null removes the callback. Not reference counted: the
  // caller keeps the callback alive while the graph runs.
  virtual HRESULT SetCallback(ISampleGrabberCB* callback, long kind) = 0;
};

// The grabber as a filter and its ISampleGrabber.
struct SampleGrabberHandle {
  CBaseFilter* filter = nullptr;
  ISampleGrabber* control = nullptr;
};
SampleGrabberHandle CreateSampleGrabber();
