/*
 * A parser filter for compressed audio. The input pin accepts only a peer that offers an async
 * reader. When it connects, CreateOutputPin builds a CAudioStreamParser on that reader, records
 * its stream facts and makes the output pin with the parser's media type. Going from Stopped to
 * Paused starts the worker thread. The worker positions the parser, announces a segment, reads
 * frames and queues them on the output pin, then waits for a seek or exit command. Seeks and Stop
 * flush downstream around the command they send, and m_flushDone keeps the worker from delivering
 * until that flush has ended.
 */
#include "sound/graph/audio_splitter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

const CLSID CLSID_AudioSplitter = {
    0x8DEA707A, 0x80B8, 0x4972, {0x80, 0x1C, 0x25, 0xFD, 0xF8, 0x25, 0xCE, 0xA0}};

namespace {

// CanGetCurrentPos is left out, matching GetCurrentPosition returning E_NOTIMPL.
constexpr uint32_t kCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                                   AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetStopPos |
                                   AM_SEEKING_CanGetDuration;  // 0x37
// The number of bytes one ReadFrame call searches for a frame header.
constexpr int64_t kFrameSearchWindow = 8192;

}  // namespace

CAudioSplitterInputPin::CAudioSplitterInputPin(CAudioSplitter* splitter, CCritSec* lock, HRESULT* result)
    : CBasePin("Input", splitter, lock, result, PINDIR_INPUT), m_splitter(splitter) {}

HRESULT CAudioSplitterInputPin::CheckConnect(CBasePin* pin) {
  HRESULT hr = CBasePin::CheckConnect(pin);
  if (FAILED(hr)) return hr;
  return pin->GetAsyncReader() ? S_OK : E_NOINTERFACE;
}

HRESULT CAudioSplitterInputPin::CompleteConnect(CBasePin* pin) {
  HRESULT hr = CBasePin::CompleteConnect(pin);
  if (FAILED(hr)) return hr;
  if (!pin) return E_POINTER;
  // The reader is kept only while the splitter accepts the connection. It is cleared on failure,
  // so GetReader then reports not connected.
  m_reader = pin->GetAsyncReader();
  if (!m_reader) return E_NOINTERFACE;
  hr = m_splitter->CompleteConnect(PINDIR_INPUT, this);
  if (FAILED(hr)) m_reader = nullptr;
  return hr;
}

HRESULT CAudioSplitterInputPin::BreakConnect() {
  HRESULT hr = CBasePin::BreakConnect();
  if (FAILED(hr)) return hr;
  hr = m_splitter->BreakConnect(PINDIR_INPUT, this);
  if (FAILED(hr)) return hr;
  // If the splitter refuses, for example because it is not stopped, the reader is kept and the
  // connection stays in use.
  m_reader = nullptr;
  return S_OK;
}

HRESULT CAudioSplitterInputPin::GetReader(IAsyncReader** reader) {
  if (!reader) return E_POINTER;
  *reader = m_reader;
  return m_reader ? S_OK : VFW_E_NOT_CONNECTED;
}

CAudioSplitter::CAudioSplitter(const CLSID& clsid, HRESULT* result)
    : CBaseFilter(nullptr, &m_csFilter, clsid) {
  HRESULT hr = S_OK;
  m_inputPin = std::make_unique<CAudioSplitterInputPin>(this, &m_csFilter, &hr);
  if (result) *result = hr;
}

CAudioSplitter::~CAudioSplitter() {
  CAutoLock lock(&m_csFilter);
  if (ThreadExists()) {
    // The worker may be blocked on m_flushDone at the top of its loop. Setting the event lets it
    // reach the check that sees the exit command.
    m_flushDone.Set();
    CallWorker(kCommandExit);
  }
  Close();
  m_outputPin.reset();
  m_inputPin.reset();
}

int CAudioSplitter::GetPinCount() {
  // Stays 2 after the input disconnects, because RemoveOutputPin disconnects the output pin but
  // keeps the object.
  return m_outputPin ? 2 : 1;
}

CBasePin* CAudioSplitter::GetPin(int n) {
  CAutoLock lock(&m_csFilter);
  if (n == 0) return m_inputPin.get();
  if (n == 1) return m_outputPin.get();
  return nullptr;
}

HRESULT CAudioSplitter::Stop() {
  CAutoLock lock(&m_csFilter);
  // Flushing a stopped splitter would leave the downstream pins flushing with no end.
  bool running = m_state != State_Stopped;
  // A flush begun first empties the output queue and makes QueuePacket return S_FALSE. A worker
  // blocked waiting for queue room then returns and can take the exit command. The flush is ended
  // after the thread is closed.
  if (m_outputPin && running) BeginFlushOutput();
  if (ThreadExists()) {
    m_flushDone.Set();
    CallWorker(kCommandExit);
  }
  Close();
  if (m_outputPin && running) EndFlushOutput();
  HRESULT hr = CBaseFilter::Stop();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CAudioSplitter::Pause() {
  CAutoLock lock(&m_csFilter);
  FILTER_STATE before = m_state;
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr)) return hr;
  // The worker is started only on the way out of Stopped. Pausing from Running keeps the thread it
  // already has.
  if (before == State_Stopped) Create();
  return S_OK;
}

HRESULT CAudioSplitter::Run(REFERENCE_TIME start) {
  CAutoLock lock(&m_csFilter);
  HRESULT hr = CBaseFilter::Run(start);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CAudioSplitter::CompleteConnect(PIN_DIRECTION direction, CBasePin* pin) {
  if (!pin) return E_POINTER;
  if (direction == PINDIR_INPUT) return CreateOutputPin();
  return direction == PINDIR_OUTPUT ? S_OK : E_UNEXPECTED;
}

HRESULT CAudioSplitter::BreakConnect(PIN_DIRECTION direction, CBasePin* pin) {
  if (!pin) return E_POINTER;
  if (direction == PINDIR_INPUT) return RemoveOutputPin();
  return direction == PINDIR_OUTPUT ? S_OK : E_UNEXPECTED;
}

HRESULT CAudioSplitter::CreateOutputPin() {
  IAsyncReader* reader = nullptr;
  HRESULT hr = m_inputPin->GetReader(&reader);
  if (FAILED(hr)) return hr;
  // The old parser is released first. If the new one cannot be built, m_parser stays null, and the
  // worker then only answers commands.
  m_parser.reset();
  hr = E_FAIL;
  auto parser = std::unique_ptr<CAudioStreamParser>(new (std::nothrow) CAudioStreamParser(reader, &hr));
  if (!parser) return E_OUTOFMEMORY;
  if (FAILED(hr)) return hr;
  m_parser = std::move(parser);
  m_streamInfo.hasTagDuration = m_parser->HasTag();
  m_streamInfo.bitRate = m_parser->GetBitRate();
  m_streamInfo.sampleRate = m_parser->GetSampleRate();
  m_streamInfo.channels = m_parser->GetChannels();
  m_streamInfo.tagDuration = m_parser->GetTagDuration();
  m_streamInfo.skippedBytes = m_parser->GetSkippedBytes();
  m_outputType = m_parser->GetMediaType();
  // A previous output pin (from an earlier input connection) is disconnected and replaced.
  if (m_outputPin && m_outputPin->ConnectedTo()) {
    m_outputPin->ConnectedTo()->Disconnect();
    m_outputPin->Disconnect();
  }
  hr = S_OK;
  // A buffer count of 0 makes the pin ask for a single buffer.
  m_outputPin = std::make_unique<CAudioSplitterOutputPin>(m_outputType, "OutPin", this, &m_csFilter, &hr, 0);
  m_currentPosition = 0;
  m_pendingStart = 0;
  // A new input starts at 0, with the stop position and duration both at the parser's estimate.
  m_duration = m_pendingStop = m_parser->GetEstimatedDuration();
  m_stopPosition = m_duration;
  m_reader = reader;
  return m_outputPin ? S_OK : E_FAIL;
}

HRESULT CAudioSplitter::RemoveOutputPin() {
  if (!m_outputPin) return S_OK;
  // The duration is cleared even when the state check below refuses the removal.
  m_duration = 0;
  CAutoLock lock(&m_csFilter);
  if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
  if (CBasePin* peer = m_outputPin->ConnectedTo()) peer->Disconnect();
  m_outputPin->Disconnect();
  m_reader = nullptr;
  return S_OK;
}

void CAudioSplitter::BeginFlushOutput() {
  m_flushing = true;
  m_outputPin->DeliverBeginFlush();
}

void CAudioSplitter::EndFlushOutput() {
  m_outputPin->DeliverEndFlush();
  m_flushing = false;
  // Releases a worker that is waiting at m_flushDone before delivering its next segment.
  m_flushDone.Set();
}

HRESULT CAudioSplitter::SetPositionsFrom(const void* requester, int64_t* current, uint32_t currentFlags,
                                         int64_t* stop, uint32_t stopFlags) {
  CAutoLock lock(&m_csFilter);
  // An absolute current position replaces the old one; any other nonzero mode adds to it. An
  // incremental stop counts from the new current position. For example, with current 10 s and stop
  // 60 s, an absolute current of 20 s and an incremental stop of 5 s give 20 s and 25 s.
  uint32_t currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
  uint32_t stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
  if ((!current && !stop) || (currentMode == 0 && stopMode == 0)) return S_OK;
  int64_t newCurrent = m_currentPosition;
  int64_t newStop = m_stopPosition;
  if (current) {
    if (currentMode == AM_SEEKING_AbsolutePositioning) {
      newCurrent = *current;
    } else if (currentMode != 0) {
      newCurrent += *current;
    }
  }
  if (stop) {
    if (stopMode == AM_SEEKING_AbsolutePositioning) {
      newStop = *stop;
    } else if (stopMode == AM_SEEKING_RelativePositioning) {
      newStop += *stop;
    } else if (stopMode == AM_SEEKING_IncrementalPositioning) {
      newStop = newCurrent + *stop;
    }
  }
  if (newCurrent == m_currentPosition && newStop == m_stopPosition) return S_OK;
  // The same target as the last seek, from a requester not yet listed, is recorded and not carried
  // out again. This lets a seek that reaches both the filter and its output pin run once. The same
  // requester asking again seeks again.
  if (newCurrent == m_lastSeekStart && newStop == m_lastSeekStop &&
      std::find(m_seekRequesters.begin(), m_seekRequesters.end(), requester) == m_seekRequesters.end()) {
    m_seekRequesters.push_back(requester);
    return S_OK;
  }
  m_lastSeekStart = newCurrent;
  m_lastSeekStop = newStop;
  m_seekRequesters.assign(1, requester);
  m_currentPosition = newCurrent;
  m_pendingStart = newCurrent;
  m_pendingStop = newStop;
  // Without a worker, the pending values are only stored, and the worker applies them when it
  // starts. With one, the flush makes a worker stuck in QueuePacket give up. CallWorker returns
  // once the worker has repositioned the parser, and EndFlushOutput then lets it deliver the new
  // segment.
  if (ThreadExists()) {
    if (m_outputPin) BeginFlushOutput();
    CallWorker(kCommandSeek);
    if (m_outputPin) EndFlushOutput();
  }
  return S_OK;
}

void CAudioSplitter::PositionParser(int64_t time) {
  int64_t start = m_parser->GetDataStart();
  int64_t end = m_parser->GetDataEnd();
  int64_t duration = m_parser->GetEstimatedDuration();
  // The byte offset is proportional to time. With data from 1000 to 101000 and a 100 s duration,
  // 25 s maps to 1000 + 0.25 x 100000 = 26000. A time at or below 0, or an unknown duration,
  // starts at the data start with segment time 0.
  if (time > 0 && duration > 0) {
    m_parser->SetPosition(start +
                          static_cast<int64_t>(double(time) * 1.0 / double(duration) * double(end - start)));
    m_segmentStart = time;
  } else {
    m_parser->SetPosition(start);
    m_segmentStart = 0;
  }
}

uint32_t CAudioSplitter::ThreadProc() {
  // Without a parser, the thread has nothing to read and only acknowledges commands until exit.
  if (!m_parser) {
    for (;;) {
      if (GetRequest() == kCommandExit) break;
      Reply(0);
    }
    MarkEnding();
    Reply(0);
    return 0;
  }
  // The event is set so that the first pass does not block.
  m_flushDone.Set();
  m_flushing = false;
  uint32_t command = kNoCommand;
  while (command != kCommandExit) {
    m_segmentStart = m_pendingStart;
    m_stopPosition = m_pendingStop;
    PositionParser(m_segmentStart.load());
    // The reply comes only after the parser has been repositioned. The first pass has no command
    // to answer.
    if (command != kNoCommand) Reply(0);
    // Waits until the seeking caller's EndFlushOutput, or Stop or the destructor, sets the event.
    // Without this wait, the new segment could reach a downstream that is still flushing.
    m_flushDone.Wait();
    if (CheckRequest(&command) && command == kCommandExit) break;
    if (m_outputPin && m_outputPin->IsConnected()) {
      m_outputPin->DeliverNewSegment(m_segmentStart.load(), m_stopPosition.load(), m_rate.load());
    }
    DeliverFrames();
    // End of stream is queued only when the frames ran out without a pending command. After a seek
    // flush, the next segment follows instead.
    if (!CheckRequest(nullptr) && m_outputPin) m_outputPin->QueueEndOfStream();
    // After end of stream, the worker idles here until a seek or exit arrives.
    command = GetRequest();
  }
  MarkEnding();
  Reply(0);
  return 0;
}

void CAudioSplitter::DeliverFrames() {
  int64_t time = m_segmentStart.load();
  HRESULT last = S_OK;
  while (SUCCEEDED(last) && !CheckRequest(nullptr)) {
    // Stops once 9 or fewer bytes remain before the data end.
    if (m_parser->GetPosition() >= m_parser->GetDataEnd() - 9) break;
    int32_t frameLength = 0;
    int64_t frameDuration = 0;
    // No frame in this window: the parser has moved past it, the next try searches the next one.
    if (!m_parser->ReadFrame(&frameLength, &frameDuration, kFrameSearchWindow)) continue;
    auto packet = std::make_unique<AudioPacket>();
    packet->bytes.resize(static_cast<size_t>(frameLength));
    // A frame cut off by the end of the stream is not delivered.
    if (m_parser->ReadData(packet->bytes.data(), frameLength) != S_OK) break;
    // Times grow by each frame's duration from the segment start, not from byte positions. With
    // frames of 1152 samples at 44100 Hz, each adds about 261224 units.
    packet->start = time;
    packet->stop = time + frameDuration;
    packet->syncPoint = true;
    last = QueueFrame(std::move(packet));
    time += frameDuration;
  }
}

// S_FALSE is a success code, so with no connected output DeliverFrames keeps reading frames and
// each is dropped.
HRESULT CAudioSplitter::QueueFrame(std::unique_ptr<AudioPacket> packet) {
  if (!m_outputPin || !m_outputPin->IsConnected()) return S_FALSE;
  if (packet->start != kNoTime) {
    // The current position keeps the absolute time. The packet is made relative to the segment
    // start already announced, so a packet at 5.5 s in a segment from 5 s is sent as 0.5 s.
    m_currentPosition = packet->start;
    packet->start -= m_segmentStart;
    packet->stop -= m_segmentStart;
  }
  return m_outputPin->QueuePacket(std::move(packet));
}

HRESULT CAudioSplitter::GetCapabilities(uint32_t* capabilities) {
  if (!capabilities) return E_POINTER;
  *capabilities = kCapabilities;
  return S_OK;
}

HRESULT CAudioSplitter::CheckCapabilities(uint32_t* capabilities) {
  if (!capabilities) return E_POINTER;
  // For example, asking 0x3F (which adds CanGetCurrentPos) gives S_FALSE, and asking 0x08 alone
  // gives E_FAIL.
  if (*capabilities == 0) return S_OK;
  uint32_t supported = *capabilities & kCapabilities;
  if (supported == 0) return E_FAIL;
  return supported == *capabilities ? S_OK : S_FALSE;
}

HRESULT CAudioSplitter::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT CAudioSplitter::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT CAudioSplitter::GetTimeFormat(GUID* format) {
  return QueryPreferredFormat(format);
}
HRESULT CAudioSplitter::IsUsingTimeFormat(const GUID* format) {
  return IsFormatSupported(format);
}

HRESULT CAudioSplitter::SetTimeFormat(const GUID* format) {
  // A null format gives E_INVALIDARG, not E_POINTER.
  return format && *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT CAudioSplitter::GetDuration(int64_t* duration) {
  if (!duration) return E_POINTER;
  if (!m_parser) return VFW_E_NOT_CONNECTED;
  *duration = m_parser->GetEstimatedDuration();
  return S_OK;
}

HRESULT CAudioSplitter::GetStopPosition(int64_t* stop) {
  // Reports the estimated duration, not the stop position set by a seek; GetPositions gives that.
  return GetDuration(stop);
}
HRESULT CAudioSplitter::GetCurrentPosition(int64_t*) {
  return E_NOTIMPL;
}
HRESULT CAudioSplitter::ConvertTimeFormat(int64_t*, const GUID*, int64_t, const GUID*) {
  return E_NOTIMPL;
}

HRESULT CAudioSplitter::SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                                     uint32_t stopFlags) {
  // The filter names itself as requester, so the same seek passed by its output pin is not
  // repeated.
  return SetPositionsFrom(this, current, currentFlags, stop, stopFlags);
}

HRESULT CAudioSplitter::GetPositions(int64_t* current, int64_t* stop) {
  // Read without the filter lock; both values are atomics.
  if (current) *current = m_currentPosition;
  if (stop) *stop = m_stopPosition;
  return S_OK;
}

HRESULT CAudioSplitter::GetAvailable(int64_t* earliest, int64_t* latest) {
  if (earliest) *earliest = 0;
  return latest ? GetDuration(latest) : S_OK;
}

HRESULT CAudioSplitter::SetRate(double rate) {
  if (!(rate > 0) || std::isnan(rate)) return E_INVALIDARG;
  // Applied by the output pin, which divides sample times by the rate at delivery, and carried in
  // the next new segment.
  m_rate = rate;
  return S_OK;
}

HRESULT CAudioSplitter::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = m_rate.load();
  return S_OK;
}

HRESULT CAudioSplitter::GetPreroll(int64_t* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}
