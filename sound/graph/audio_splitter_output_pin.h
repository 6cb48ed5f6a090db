#pragma once
// The audio splitter's output pin "OutPin": the splitter's worker queues one AudioPacket per
// compressed frame; the pin's delivery thread sleeps until a packet or a command arrives (no
// polling), takes the packets out in order and delivers each in a media sample downstream, growing the
// allocator's buffers to fit. It carries end of stream, flushes and new segments downstream and forwards its
// IMediaSeeking to the splitter.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dshow/interfaces.h"
#include "platform/dshow/pins.h"
#include "platform/dshow/sync.h"

class CAudioSplitter;

// One compressed frame with its times.
class AudioPacket {
 public:
  virtual ~AudioPacket() = default;
  virtual size_t GetSize() const { return bytes.size(); }

  std::vector<uint8_t> bytes;
  bool discontinuity = false;
  bool syncPoint = false;
  REFERENCE_TIME start = kNoTime;  // kNoTime: the sample carries no times
  REFERENCE_TIME stop = kNoTime;
};

// Packets waiting for delivery; a null slot is the end-of-stream mark. A producer over the byte
// limit waits for room on a condition, woken by each removal.
class AudioPacketQueue {
 public:
  void Add(std::unique_ptr<AudioPacket> packet);
  // Takes the first slot out; false when the queue is empty. slotsBefore: the slot count before.
  bool RemoveHead(std::unique_ptr<AudioPacket>* slot, size_t* slotsBefore);
  void Clear();
  size_t GetCount() const;
  int64_t GetBytes() const;
  // Waits while more than limit bytes are queued and keepWaiting() answers true; whoever changes
  // what keepWaiting reads calls WakeWaiters afterwards.
  void WaitForRoom(int64_t limit, const std::function<bool()>& keepWaiting);
  void WakeWaiters();

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_room;
  std::deque<std::unique_ptr<AudioPacket>> m_slots;
  int64_t m_bytes = 0;
};

class CAudioSplitterOutputPin : public CBaseOutputPin, public CAMThread, public IMediaSeeking {
 public:
  // The producer waits while more than this many bytes are queued.
  static constexpr int64_t kMaxQueuedBytes = 8 << 20;

  CAudioSplitterOutputPin(const CMediaType& offered, const char* name, CAudioSplitter* filter, CCritSec* lock,
                          HRESULT* result, uint32_t bufferCount);
  ~CAudioSplitterOutputPin() override;

  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT DecideBufferSize(CMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Active() override;
  HRESULT Inactive() override;
  HRESULT DeliverBeginFlush() override;
  HRESULT DeliverEndFlush() override;
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  IMediaSeeking* GetMediaSeeking() override { return this; }

  // Called by the splitter's worker. Ownership of the packet passes to the pin.
  HRESULT QueuePacket(std::unique_ptr<AudioPacket> packet);
  HRESULT QueueEndOfStream();
  HRESULT DeliveryResult() const { return m_deliveryResult.load(); }

  // IMediaSeeking, forwarded to the splitter (SetPositions names this pin as the requester).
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
  HRESULT DeliverPacket(const AudioPacket& packet);
  IMediaSeeking* FilterSeeking() const;

  CAudioSplitter* m_splitter;
  CMediaType m_offered;
  uint32_t m_bufferCount;
  AudioPacketQueue m_queue;
  std::atomic<HRESULT> m_deliveryResult{S_OK};
  std::atomic<bool> m_flushing{false};
  std::atomic<bool> m_flushEnded{false};
  CAMEvent m_resume{true};
};
