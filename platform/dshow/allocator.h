#pragma once
// Media samples and the memory allocator that pools them.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dshow/hresult.h"
#include "platform/dshow/media_type.h"
#include "platform/dshow/unknown.h"

class CMemAllocator;

struct ALLOCATOR_PROPERTIES {
  long cBuffers = 0;
  long cbBuffer = 0;
  long cbAlign = 1;
  long cbPrefix = 0;
};

// One buffer of an allocator. Taken with GetBuffer (one reference); the last Release returns it
// to its allocator.
class CMediaSample {
 public:
  uint32_t AddRef() { return ++m_refs; }
  uint32_t Release();

  HRESULT GetPointer(uint8_t** data);
  long GetSize() const { return static_cast<long>(m_buffer.size()); }
  long GetActualDataLength() const { return m_actual; }
  HRESULT SetActualDataLength(long length);
  // S_OK with both times, VFW_E_SAMPLE_TIME_NOT_SET (as E_FAIL here) when none are set.
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) const;
  HRESULT SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop);
  HRESULT SetMediaTime(const int64_t*, const int64_t*) { return S_OK; }
  bool IsDiscontinuity() const { return m_discontinuity; }
  bool IsSyncPoint() const { return m_syncPoint; }
  bool IsPreroll() const { return m_preroll; }
  void SetDiscontinuity(bool value) { m_discontinuity = value; }
  void SetSyncPoint(bool value) { m_syncPoint = value; }
  void SetPreroll(bool value) { m_preroll = value; }
  // A media type that travels with this sample (null when none).
  const CMediaType* GetMediaType() const { return m_type.get(); }
  void SetMediaType(const CMediaType* type);

 private:
  friend class CMemAllocator;
  CMemAllocator* m_allocator = nullptr;
  std::atomic<uint32_t> m_refs{0};
  std::vector<uint8_t> m_buffer;
  long m_actual = 0;
  bool m_hasTime = false;
  REFERENCE_TIME m_start = 0;
  REFERENCE_TIME m_stop = 0;
  bool m_discontinuity = false;
  bool m_syncPoint = false;
  bool m_preroll = false;
  std::unique_ptr<CMediaType> m_type;
};

// A pool of equal buffers. Properties can change only while decommitted; GetBuffer waits for a
// free buffer while committed and answers VFW_E_NOT_COMMITTED once decommitted.
class CMemAllocator : public CUnknown {
 public:
  CMemAllocator() = default;
  ~CMemAllocator() override;

  static constexpr long kMaxBufferBytes = 64 << 20;  // a request above this is refused
  static constexpr long kMaxBuffers = 64;

  HRESULT SetProperties(const ALLOCATOR_PROPERTIES& request, ALLOCATOR_PROPERTIES* actual);
  HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) const;
  HRESULT Commit();
  HRESULT Decommit();
  bool IsCommitted() const;
  virtual HRESULT GetBuffer(CMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                            uint32_t flags);

 private:
  friend class CMediaSample;
  void ReturnSample(CMediaSample* sample);

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  ALLOCATOR_PROPERTIES m_props;
  bool m_committed = false;
  std::vector<CMediaSample*> m_free;
  long m_outstanding = 0;
};
