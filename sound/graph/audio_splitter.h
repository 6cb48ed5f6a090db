#pragma once
// CAudioSplitter: a parser filter that turns a bare MPEG audio stream, pulled through IAsyncReader
// on its input pin "Input", into timestamped compressed frames delivered by its output pin
// "OutPin" (MPEG Layer III in a wave format with tag 0x55). A worker thread reads frames and
// queues them on the output pin; the pin delivers them on its own thread. Seeking in reference
// time moves the read position in proportion to the estimated duration.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/dshow/filter.h"
#include "platform/dshow/interfaces.h"
#include "sound/graph/audio_splitter_output_pin.h"
#include "sound/graph/audio_stream_parser.h"

struct SplitterStreamInfo {
  uint32_t hasTagDuration = 0;  // the stream began with a VBR information frame
  uint32_t bitRate = 0;         // bits per second of the first frame
  uint32_t sampleRate = 0;      // Hz
  uint32_t channels = 0;        // 1 or 2
  int64_t tagDuration = 0;      // 100-ns units, from the VBR information frame, else 0
  int64_t skippedBytes = 0;     // bytes of the stream no frame holds (CAudioStreamParser::GetSkippedBytes)
};

extern const CLSID CLSID_AudioSplitter;

class CAudioSplitter;

class CAudioSplitterInputPin : public CBasePin {
 public:
  CAudioSplitterInputPin(CAudioSplitter* splitter, CCritSec* lock, HRESULT* result);

  HRESULT CheckMediaType(const CMediaType&) override { return S_OK; }
  HRESULT CheckConnect(CBasePin* pin) override;
  HRESULT CompleteConnect(CBasePin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT EndOfStream() override { return E_NOTIMPL; }
  HRESULT BeginFlush() override { return E_UNEXPECTED; }
  HRESULT EndFlush() override { return E_UNEXPECTED; }

  // E_POINTER for null, VFW_E_NOT_CONNECTED when no reader is held.
  HRESULT GetReader(IAsyncReader** reader);

 private:
  CAudioSplitter* m_splitter;
  IAsyncReader* m_reader = nullptr;
};

class CAudioSplitter : public CBaseFilter, public CAMThread, public IMediaSeeking {
 public:
  CAudioSplitter(const CLSID& clsid, HRESULT* result);
  ~CAudioSplitter() override;

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  IMediaSeeking* GetMediaSeeking() override { return this; }

  // Called by the input pin with the connection's direction.
  HRESULT CompleteConnect(PIN_DIRECTION direction, CBasePin* pin);
  HRESULT BreakConnect(PIN_DIRECTION direction, CBasePin* pin);

  // A seek on behalf of a requester (the filter itself or its output pin): the same seek asked
  // through both is carried out once.
  HRESULT SetPositionsFrom(const void* requester, int64_t* current, uint32_t currentFlags, int64_t* stop,
                           uint32_t stopFlags);

  const SplitterStreamInfo& StreamInfo() const { return m_streamInfo; }
  CAudioSplitterOutputPin* OutputPin() const { return m_outputPin.get(); }
  CAudioStreamParser* Parser() const { return m_parser.get(); }

  // IMediaSeeking (reference time only).
  HRESULT GetCapabilities(uint32_t* capabilities) override;
  HRESULT CheckCapabilities(uint32_t* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(int64_t* duration) override;
  HRESULT GetStopPosition(int64_t* stop) override;
  HRESULT GetCurrentPosition(int64_t* current) override;
  HRESULT ConvertTimeFormat(int64_t* target, const GUID* targetFormat, int64_t source,
                            const GUID* sourceFormat) override;
  HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop, uint32_t stopFlags) override;
  HRESULT GetPositions(int64_t* current, int64_t* stop) override;
  HRESULT GetAvailable(int64_t* earliest, int64_t* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(int64_t* preroll) override;

 protected:
  uint32_t ThreadProc() override;

 private:
  static constexpr uint32_t kCommandExit = 0;
  static constexpr uint32_t kCommandSeek = 1;
  static constexpr uint32_t kNoCommand = 0xFFFFFFFF;

  HRESULT CreateOutputPin();
  HRESULT RemoveOutputPin();
  void BeginFlushOutput();
  void EndFlushOutput();
  void PositionParser(int64_t time);
  void DeliverFrames();
  HRESULT QueueFrame(std::unique_ptr<AudioPacket> packet);

  CCritSec m_csFilter;
  CMediaType m_outputType;
  IAsyncReader* m_reader = nullptr;
  std::unique_ptr<CAudioStreamParser> m_parser;
  int64_t m_duration = 0;
  std::atomic<int64_t> m_segmentStart{0};  // written by the worker, read by seeking calls
  std::atomic<int64_t> m_stopPosition{0};
  std::atomic<int64_t> m_currentPosition{0};
  int64_t m_pendingStart = 0;
  int64_t m_pendingStop = 0;
  std::atomic<double> m_rate{1.0};
  CAMEvent m_flushDone{false};
  std::atomic<bool> m_flushing{false};
  std::unique_ptr<CAudioSplitterOutputPin> m_outputPin;
  std::unique_ptr<CAudioSplitterInputPin> m_inputPin;
  int64_t m_lastSeekStart = kNoTime;
  int64_t m_lastSeekStop = kNoTime;
  std::vector<const void*> m_seekRequesters;
  SplitterStreamInfo m_streamInfo;
};
