/*
 * Pools fixed-size byte buffers and hands them out as reference-counted samples. SetProperties
 * fixes the count and size while decommitted with no sample out. Commit builds the buffers, and
 * GetBuffer blocks until one is free, clears its per-use state and returns it with one reference.
 * The sample's last Release sends it back through ReturnSample, which pools or deletes it and
 * drops the allocator reference the sample held. One mutex guards the allocator, and a condition
 * variable wakes waiting GetBuffer calls on each return and on Decommit.
 */
#include "platform/dshow/allocator.h"

uint32_t CMediaSample::Release() {
  // The count after the decrement decides: reaching 0 hands the sample to ReturnSample, which may
  // delete it, so only the local copy is used afterwards.
  uint32_t left = --m_refs;
  if (left == 0) m_allocator->ReturnSample(this);
  return left;
}

HRESULT CMediaSample::GetPointer(uint8_t** data) {
  if (!data) return E_POINTER;
  *data = m_buffer.data();
  return S_OK;
}

HRESULT CMediaSample::SetActualDataLength(long length) {
  // Valid lengths run from 0 to the buffer size: with a 4096-byte buffer, 4096 is accepted and
  // 4097 gets E_INVALIDARG.
  if (length < 0 || length > GetSize()) return E_INVALIDARG;
  m_actual = length;
  return S_OK;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) const {
  if (!m_hasTime) return E_FAIL;
  if (start) *start = m_start;
  if (stop) *stop = m_stop;
  return S_OK;
}

HRESULT CMediaSample::SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop) {
  // A null start clears the time, and GetTime then fails; a start of 100 with a null stop stores
  // 100 for both.
  m_hasTime = start != nullptr;
  m_start = start ? *start : 0;
  m_stop = stop ? *stop : m_start;
  return S_OK;
}

void CMediaSample::SetMediaType(const CMediaType* type) {
  m_type = type ? std::make_unique<CMediaType>(*type) : nullptr;
}

CMemAllocator::~CMemAllocator() {
  for (CMediaSample* sample : m_free) delete sample;
}

HRESULT CMemAllocator::SetProperties(const ALLOCATOR_PROPERTIES& request, ALLOCATOR_PROPERTIES* actual) {
  if (!actual) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_committed) return VFW_E_ALREADY_COMMITTED;
  if (m_outstanding > 0) return VFW_E_WRONG_STATE;
  // Both count and size must be positive, and a request above kMaxBuffers buffers or
  // kMaxBufferBytes bytes is refused as out of memory.
  if (request.cBuffers <= 0 || request.cbBuffer <= 0) return VFW_E_SIZENOTSET;
  if (request.cbBuffer > kMaxBufferBytes || request.cBuffers > kMaxBuffers) return E_OUTOFMEMORY;
  m_props = request;
  // Alignment and prefix are not honoured, so the answer reports 1 and 0 whatever was asked.
  m_props.cbAlign = 1;
  m_props.cbPrefix = 0;
  *actual = m_props;
  return S_OK;
}

HRESULT CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) const {
  if (!props) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_mutex);
  *props = m_props;
  return S_OK;
}

HRESULT CMemAllocator::Commit() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_committed) return S_OK;
  if (m_props.cBuffers <= 0) return VFW_E_SIZENOTSET;
  // Any pooled samples are dropped first, so every pooled buffer has the current cbBuffer size.
  for (CMediaSample* sample : m_free) delete sample;
  m_free.clear();
  try {
    for (long i = 0; i < m_props.cBuffers; ++i) {
      auto sample = std::make_unique<CMediaSample>();
      sample->m_allocator = this;
      sample->m_buffer.resize(static_cast<size_t>(m_props.cbBuffer));
      m_free.push_back(sample.release());
    }
  } catch (const std::bad_alloc&) {
    // A failed allocation frees the samples made so far and leaves the allocator decommitted.
    for (CMediaSample* sample : m_free) delete sample;
    m_free.clear();
    return E_OUTOFMEMORY;
  }
  m_committed = true;
  return S_OK;
}

HRESULT CMemAllocator::Decommit() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_committed = false;
  for (CMediaSample* sample : m_free) delete sample;
  m_free.clear();
  m_cv.notify_all();
  return S_OK;
}

bool CMemAllocator::IsCommitted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_committed;
}

HRESULT CMemAllocator::GetBuffer(CMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, uint32_t) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  std::unique_lock<std::mutex> lock(m_mutex);
  // Blocks while committed with an empty pool; ReturnSample and Decommit wake it.
  m_cv.wait(lock, [this] { return !m_committed || !m_free.empty(); });
  if (!m_committed) return VFW_E_NOT_COMMITTED;
  CMediaSample* taken = m_free.back();
  m_free.pop_back();
  ++m_outstanding;
  AddRef();  // a sample in use keeps its allocator alive
  // A reused sample starts with one reference and no length, time, flags or type left from its
  // last use.
  taken->m_refs = 1;
  taken->m_actual = 0;
  taken->m_hasTime = false;
  taken->m_discontinuity = taken->m_syncPoint = taken->m_preroll = false;
  taken->m_type.reset();
  *sample = taken;
  return S_OK;
}

void CMemAllocator::ReturnSample(CMediaSample* sample) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_outstanding;
    // A sample is pooled again only while committed and still of the size cbBuffer names;
    // otherwise it is freed, which is how buffers out during Decommit are let go.
    if (m_committed && static_cast<long>(sample->m_buffer.size()) == m_props.cbBuffer) {
      m_free.push_back(sample);
    } else {
      delete sample;
    }
    m_cv.notify_all();
  }
  // Drops the reference GetBuffer took, after the lock is released, since this may be the last
  // reference to the allocator.
  Release();
}
