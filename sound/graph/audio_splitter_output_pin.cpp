/*
 * Queues compressed audio packets between the splitter's worker and the output pin's own delivery
 * thread. The worker calls QueuePacket, which blocks while queued bytes exceed kMaxQueuedBytes.
 * The pin thread, created on Active when connected, takes packets in order and delivers them as
 * samples; a null packet stands for end of stream. m_deliveryResult is shared by both threads: a
 * flush or a failed delivery makes it other than S_OK, and QueuePacket then returns it at once.
 * m_resume pauses the delivery thread from the start of a flush to its end. Seeking calls are
 * passed on to the splitter.
 */
#include "sound/graph/audio_splitter_output_pin.h"

#include <cstring>

#include "sound/graph/audio_splitter.h"

void AudioPacketQueue::Add(std::unique_ptr<AudioPacket> packet) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An end-of-stream slot is null and adds no bytes.
  if (packet) m_bytes += static_cast<int64_t>(packet->GetSize());
  m_slots.push_back(std::move(packet));
}

bool AudioPacketQueue::RemoveHead(std::unique_ptr<AudioPacket>* slot, size_t* slotsBefore) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    *slotsBefore = m_slots.size();
    if (m_slots.empty()) return false;
    *slot = std::move(m_slots.front());
    m_slots.pop_front();
    if (*slot) m_bytes -= static_cast<int64_t>((*slot)->GetSize());
  }
  m_room.notify_all();
  return true;
}

void AudioPacketQueue::Clear() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes = 0;
    m_slots.clear();
  }
  m_room.notify_all();
}

void AudioPacketQueue::WaitForRoom(int64_t limit, const std::function<bool()>& keepWaiting) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The limit is tested before a packet is added, so the queue can pass it by one packet. Any
  // caller that changes what keepWaiting reads must wake the waiters.
  m_room.wait(lock, [&] { return m_bytes <= limit || !keepWaiting(); });
}

void AudioPacketQueue::WakeWaiters() {
  { std::lock_guard<std::mutex> lock(m_mutex); }  // a waiter between its test and its wait is woken
  m_room.notify_all();
}

size_t AudioPacketQueue::GetCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_slots.size();
}

int64_t AudioPacketQueue::GetBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bytes;
}

CAudioSplitterOutputPin::CAudioSplitterOutputPin(const CMediaType& offered, const char* name,
                                                 CAudioSplitter* filter, CCritSec* lock, HRESULT* result,
                                                 uint32_t bufferCount)
    : CBaseOutputPin(nullptr, filter, lock, result, name),
      m_splitter(filter),
      m_offered(offered),
      m_bufferCount(bufferCount < 2 ? 1 : bufferCount) {}

CAudioSplitterOutputPin::~CAudioSplitterOutputPin() {
  if (ThreadExists()) {
    // A thread paused in m_resume.Wait by an unfinished flush must reach the exit command.
    m_resume.Set();
    CallWorker(0);
  }
  Close();
}

HRESULT CAudioSplitterOutputPin::CheckMediaType(const CMediaType& type) {
  // Only the exact type the splitter offered is accepted.
  return type == m_offered ? S_OK : E_INVALIDARG;
}

HRESULT CAudioSplitterOutputPin::GetMediaType(int position, CMediaType* type) {
  CAutoLock lock(m_lock);
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  if (!type) return E_POINTER;
  *type = m_offered;
  return S_OK;
}

HRESULT CAudioSplitterOutputPin::DecideBufferSize(CMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  request->cBuffers = static_cast<long>(m_bufferCount);
  // One buffer of the connected type's sample size, at least 1. Frames that do not fit are handled
  // by DeliverPacket growing the buffers.
  request->cbBuffer = m_mt.lSampleSize >= 2 ? static_cast<long>(m_mt.lSampleSize) : 1;
  ALLOCATOR_PROPERTIES actual;
  HRESULT hr = allocator->SetProperties(*request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CAudioSplitterOutputPin::Active() {
  CAutoLock lock(m_lock);
  // Without a thread, QueuePacket returns S_FALSE and the splitter drops its frames.
  if (IsConnected()) Create();
  return CBaseOutputPin::Active();
}

HRESULT CAudioSplitterOutputPin::Inactive() {
  CAutoLock lock(m_lock);
  if (ThreadExists()) {
    m_resume.Set();  // a thread paused by an unfinished flush must see the exit command
    CallWorker(0);
  }
  Close();
  return CBaseOutputPin::Inactive();
}

HRESULT CAudioSplitterOutputPin::QueuePacket(std::unique_ptr<AudioPacket> packet) {
  if (!ThreadExists()) return S_FALSE;
  // Waits for room unless delivery has stopped or the thread is gone. It then returns S_FALSE
  // during a flush, or the error of a failed delivery.
  m_queue.WaitForRoom(kMaxQueuedBytes, [this] { return m_deliveryResult.load() == S_OK && ThreadExists(); });
  HRESULT result = m_deliveryResult.load();
  if (result != S_OK) return result;
  m_queue.Add(std::move(packet));
  Signal();
  return S_OK;
}

HRESULT CAudioSplitterOutputPin::QueueEndOfStream() {
  return QueuePacket(nullptr);
}

uint32_t CAudioSplitterOutputPin::ThreadProc() {
  // The state from an earlier run or flush is reset for this thread.
  m_deliveryResult = S_OK;
  m_flushing = false;
  m_flushEnded = false;
  m_resume.Set();
  for (;;) {
    // Packets left behind by a refused delivery are dropped without waiting for the next signal.
    if (m_queue.GetCount() == 0 ? WaitRequestOrSignal() : CheckRequest(nullptr)) break;
    for (;;) {
      std::unique_ptr<AudioPacket> slot;
      size_t slotsBefore = 0;
      if (!m_queue.RemoveHead(&slot, &slotsBefore)) break;
      if (m_deliveryResult.load() == S_OK) {
        // Cleared before each delivery, so a failure is kept only if no flush ended during that
        // delivery.
        m_flushEnded = false;
        HRESULT hr = slot ? DeliverPacket(*slot) : DeliverEndOfStream();
        // Holds the next packet back while a flush is under way: DeliverBeginFlush resets the
        // event and DeliverEndFlush sets it.
        m_resume.Wait();
        // A result of S_FALSE also stops delivery, but only a failure is reported to the graph.
        if (hr != S_OK && !m_flushEnded) {
          m_deliveryResult = hr;
          // A refused sample ends the stream: the graph is told, so that its run does not wait
          // for a completion that cannot come.
          if (FAILED(hr)) m_filter->NotifyEvent(EC_ERRORABORT, hr);
          m_queue.WakeWaiters();
          break;
        }
      }
      // The slot just taken was the last, so the thread goes back to waiting for a signal or
      // request.
      if (slotsBefore <= 1) break;
    }
  }
  MarkEnding();
  // Wakes a producer blocked in WaitForRoom so that it rechecks its condition.
  m_queue.WakeWaiters();
  Reply(0);
  return 0;
}

HRESULT CAudioSplitterOutputPin::DeliverPacket(const AudioPacket& packet) {
  long n = static_cast<long>(packet.GetSize());
  if (n == 0) return S_OK;
  REFERENCE_TIME start = packet.start;
  REFERENCE_TIME stop = packet.stop;
  double rate = 1.0;
  // Times are divided by the rate: at rate 2, a packet at 1 s is stamped 0.5 s.
  if (start != kNoTime && SUCCEEDED(m_splitter->GetRate(&rate)) && rate > 0) {
    start = static_cast<REFERENCE_TIME>(start / rate);
    stop = static_cast<REFERENCE_TIME>(stop / rate);
  }
  CMediaSample* sample = nullptr;
  HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  if (sample->GetSize() < n) {
    sample->Release();
    ALLOCATOR_PROPERTIES props;
    hr = m_allocator->GetProperties(&props);
    if (FAILED(hr)) return hr;
    // The buffers grow to 1.5 times the frame: a 1000-byte frame gives 1500. A downstream flush is
    // sent before decommitting when there are two or more buffers.
    props.cbBuffer = n * 3 / 2;
    if (props.cBuffers >= 2) {
      CBaseOutputPin::DeliverBeginFlush();
      CBaseOutputPin::DeliverEndFlush();
    }
    m_allocator->Decommit();
    ALLOCATOR_PROPERTIES actual;
    hr = m_allocator->SetProperties(props, &actual);
    if (FAILED(hr)) return hr;
    hr = m_allocator->Commit();
    if (FAILED(hr)) return hr;
    hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
  }
  uint8_t* data = nullptr;
  hr = sample->GetPointer(&data);
  if (FAILED(hr) || !data) {
    sample->Release();
    return FAILED(hr) ? hr : E_POINTER;
  }
  std::memcpy(data, packet.bytes.data(), static_cast<size_t>(n));
  sample->SetActualDataLength(n);
  if (start != kNoTime) {
    sample->SetTime(&start, &stop);
  } else {
    sample->SetTime(nullptr, nullptr);
  }
  sample->SetMediaTime(nullptr, nullptr);
  sample->SetDiscontinuity(packet.discontinuity);
  sample->SetSyncPoint(packet.syncPoint);
  // Only a sample with a time before 0 is marked as preroll.
  sample->SetPreroll(start != kNoTime && start < 0);
  hr = Deliver(sample);
  sample->Release();
  return hr;
}

HRESULT CAudioSplitterOutputPin::DeliverBeginFlush() {
  // Resetting first pauses the delivery thread after its current delivery. S_FALSE makes queueing
  // stop, and Clear wakes a blocked producer.
  m_resume.Reset();
  m_flushEnded = false;
  m_flushing = true;
  m_deliveryResult = S_FALSE;
  m_queue.Clear();
  HRESULT hr = S_OK;
  if (IsConnected()) {
    hr = CBaseOutputPin::DeliverBeginFlush();
    // If downstream refuses the flush, the thread is let go again. The queue result stays S_FALSE
    // until the flush ends.
    if (hr != S_OK) m_resume.Set();
  }
  return hr;
}

HRESULT CAudioSplitterOutputPin::DeliverEndFlush() {
  if (!ThreadExists()) return S_FALSE;
  HRESULT hr = S_OK;
  if (IsConnected()) hr = CBaseOutputPin::DeliverEndFlush();
  m_deliveryResult = S_OK;
  m_flushing = false;
  // Tells the delivery thread that a failure from the delivery made during this flush does not end
  // the stream.
  m_flushEnded = true;
  m_resume.Set();
  return hr;
}

HRESULT CAudioSplitterOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // No segment is announced during a flush or without a delivery thread.
  if (m_flushing || !ThreadExists()) return S_FALSE;
  return CBaseOutputPin::DeliverNewSegment(start, stop, rate);
}

IMediaSeeking* CAudioSplitterOutputPin::FilterSeeking() const {
  return m_splitter;
}

HRESULT CAudioSplitterOutputPin::GetCapabilities(uint32_t* c) {
  return FilterSeeking()->GetCapabilities(c);
}
HRESULT CAudioSplitterOutputPin::CheckCapabilities(uint32_t* c) {
  return FilterSeeking()->CheckCapabilities(c);
}
HRESULT CAudioSplitterOutputPin::IsFormatSupported(const GUID* f) {
  return FilterSeeking()->IsFormatSupported(f);
}
HRESULT CAudioSplitterOutputPin::QueryPreferredFormat(GUID* f) {
  return FilterSeeking()->QueryPreferredFormat(f);
}
HRESULT CAudioSplitterOutputPin::GetTimeFormat(GUID* f) {
  return FilterSeeking()->GetTimeFormat(f);
}
HRESULT CAudioSplitterOutputPin::IsUsingTimeFormat(const GUID* f) {
  return FilterSeeking()->IsUsingTimeFormat(f);
}
HRESULT CAudioSplitterOutputPin::SetTimeFormat(const GUID* f) {
  return FilterSeeking()->SetTimeFormat(f);
}
HRESULT CAudioSplitterOutputPin::GetDuration(int64_t* d) {
  return FilterSeeking()->GetDuration(d);
}
HRESULT CAudioSplitterOutputPin::GetStopPosition(int64_t* s) {
  return FilterSeeking()->GetStopPosition(s);
}
HRESULT CAudioSplitterOutputPin::GetCurrentPosition(int64_t* c) {
  return FilterSeeking()->GetCurrentPosition(c);
}
HRESULT CAudioSplitterOutputPin::ConvertTimeFormat(int64_t* target, const GUID* targetFormat, int64_t source,
                                                   const GUID* sourceFormat) {
  return FilterSeeking()->ConvertTimeFormat(target, targetFormat, source, sourceFormat);
}
HRESULT CAudioSplitterOutputPin::SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                                              uint32_t stopFlags) {
  // The pin names itself as requester, so the same seek also asked of the filter runs only once.
  // Every other seeking call is passed to the filter unchanged.
  return m_splitter->SetPositionsFrom(this, current, currentFlags, stop, stopFlags);
}
HRESULT CAudioSplitterOutputPin::GetPositions(int64_t* c, int64_t* s) {
  return FilterSeeking()->GetPositions(c, s);
}
HRESULT CAudioSplitterOutputPin::GetAvailable(int64_t* e, int64_t* l) {
  return FilterSeeking()->GetAvailable(e, l);
}
HRESULT CAudioSplitterOutputPin::SetRate(double r) {
  return FilterSeeking()->SetRate(r);
}
HRESULT CAudioSplitterOutputPin::GetRate(double* r) {
  return FilterSeeking()->GetRate(r);
}
HRESULT CAudioSplitterOutputPin::GetPreroll(int64_t* p) {
  return FilterSeeking()->GetPreroll(p);
}
