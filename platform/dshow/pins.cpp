/*
 * Implements base pin behaviour: connection with media type negotiation, allocator choice, and the
 * streaming calls that go downstream. On the output side, Connect runs TryConnection.
 * TryConnection checks the peer and the type, records the connection, then calls the peer's
 * ReceiveConnection and this pin's CompleteConnect. For output pins, CompleteConnect chooses the
 * allocator, which the input pin then holds as well. Each pin keeps one reference on its allocator
 * and releases it in BreakConnect or its destructor. Connecting and disconnecting are refused
 * unless the filter is stopped.
 */
#include "platform/dshow/pins.h"

#include "platform/dshow/filter.h"

CBasePin::CBasePin(const char* name, CBaseFilter* filter, CCritSec* lock, HRESULT*, PIN_DIRECTION direction)
    : m_name(name ? name : ""), m_filter(filter), m_lock(lock), m_direction(direction) {}

CBasePin::~CBasePin() = default;

HRESULT CBasePin::ConnectionMediaType(CMediaType* type) const {
  if (!type) return E_POINTER;
  if (!m_connected) return VFW_E_NOT_CONNECTED;
  *type = m_mt;
  return S_OK;
}

HRESULT CBasePin::GetMediaType(int position, CMediaType*) {
  return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT CBasePin::SetMediaType(const CMediaType& type) {
  m_mt = type;
  return S_OK;
}

HRESULT CBasePin::CheckConnect(CBasePin* pin) {
  if (!pin) return E_POINTER;
  return pin->Direction() == m_direction ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::Connect(CBasePin* receivePin, const CMediaType* type) {
  if (!receivePin) return E_POINTER;
  CAutoLock lock(m_lock);
  if (m_connected) return VFW_E_ALREADY_CONNECTED;
  if (m_filter->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  // A given type is tried once, with no fallback to proposed types.
  if (type) return TryConnection(receivePin, *type);
  CBasePin* proposers[2] = {this, receivePin};
  for (CBasePin* proposer : proposers) {
    // Each side proposes at most 64 types, and any result other than S_OK ends its list. The first
    // type both pins accept wins, so this pin's own proposals come first.
    for (int i = 0; i < 64; ++i) {
      CMediaType candidate;
      HRESULT hr = proposer->GetMediaType(i, &candidate);
      if (hr != S_OK) break;
      if (SUCCEEDED(TryConnection(receivePin, candidate))) return S_OK;
    }
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT CBasePin::TryConnection(CBasePin* receivePin, const CMediaType& type) {
  HRESULT hr = CheckConnect(receivePin);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  // Only exactly S_OK accepts a type; S_FALSE counts as a refusal.
  if (CheckMediaType(type) != S_OK) {
    BreakConnect();
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  // The connection and type are recorded before the peer is asked, so CompleteConnect and
  // DecideBufferSize can read m_mt.
  m_connected = receivePin;
  SetMediaType(type);
  hr = receivePin->ReceiveConnection(this, type);
  if (SUCCEEDED(hr)) {
    hr = CompleteConnect(receivePin);
    if (SUCCEEDED(hr)) return S_OK;
    // The peer has already accepted, so its side is undone when this side's completion fails.
    receivePin->Disconnect();
  }
  m_connected = nullptr;
  BreakConnect();
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT CBasePin::ReceiveConnection(CBasePin* connector, const CMediaType& type) {
  if (!connector) return E_POINTER;
  CAutoLock lock(m_lock);
  if (m_connected) return VFW_E_ALREADY_CONNECTED;
  if (m_filter->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  HRESULT hr = CheckConnect(connector);
  // Runs the same checks as TryConnection. Any failure calls BreakConnect and leaves the pin
  // unconnected.
  if (SUCCEEDED(hr) && CheckMediaType(type) != S_OK) hr = VFW_E_TYPE_NOT_ACCEPTED;
  if (SUCCEEDED(hr)) {
    m_connected = connector;
    SetMediaType(type);
    hr = CompleteConnect(connector);
    if (SUCCEEDED(hr)) return S_OK;
    m_connected = nullptr;
  }
  BreakConnect();
  return hr;
}

HRESULT CBasePin::Disconnect() {
  CAutoLock lock(m_lock);
  if (!m_connected) return S_FALSE;
  if (m_filter->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  // BreakConnect runs while m_connected is still set. Its failure is returned, but the pin is
  // disconnected anyway.
  HRESULT hr = BreakConnect();
  m_connected = nullptr;
  return FAILED(hr) ? hr : S_OK;
}

CBaseOutputPin::CBaseOutputPin(const char*, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                               const char* name)
    : CBasePin(name, filter, lock, result, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() {
  if (m_allocator) m_allocator->Release();
}

HRESULT CBaseOutputPin::CompleteConnect(CBasePin* receivePin) {
  return DecideAllocator(receivePin);
}

HRESULT CBaseOutputPin::DecideAllocator(CBasePin* receivePin) {
  CMemAllocator* allocator = nullptr;
  // Tries the input pin's own allocator first. It comes back with a reference that this pin now
  // owns.
  HRESULT hr = receivePin->GetAllocator(&allocator);
  if (SUCCEEDED(hr) && allocator) {
    ALLOCATOR_PROPERTIES request;
    hr = DecideBufferSize(allocator, &request);
    if (SUCCEEDED(hr)) hr = receivePin->NotifyAllocator(allocator, false);
    if (SUCCEEDED(hr)) {
      if (m_allocator) m_allocator->Release();
      m_allocator = allocator;
      return S_OK;
    }
    // Drops that reference when the input pin's allocator is refused, then falls back to a new
    // one.
    allocator->Release();
  }
  // The fallback allocator starts with one reference, owned by this pin.
  allocator = new CMemAllocator;
  allocator->AddRef();
  ALLOCATOR_PROPERTIES request;
  hr = DecideBufferSize(allocator, &request);
  if (SUCCEEDED(hr)) {
    HRESULT notify = receivePin->NotifyAllocator(allocator, false);
    // Here a peer without NotifyAllocator (E_NOTIMPL, the CBasePin default) is tolerated. The
    // peer's own allocator path above does not tolerate it.
    if (FAILED(notify) && notify != E_NOTIMPL) hr = notify;
  }
  if (FAILED(hr)) {
    allocator->Release();
    return hr;
  }
  if (m_allocator) m_allocator->Release();
  m_allocator = allocator;
  return S_OK;
}

HRESULT CBaseOutputPin::BreakConnect() {
  if (m_allocator) {
    // Decommits before releasing, since the input pin may still hold its own reference.
    m_allocator->Decommit();
    m_allocator->Release();
    m_allocator = nullptr;
  }
  return S_OK;
}

// Commits buffers when the filter goes active. There is nothing to commit until a connection has
// chosen an allocator.
HRESULT CBaseOutputPin::Active() {
  if (!m_allocator) return VFW_E_NOT_CONNECTED;
  return m_allocator->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
  if (!m_allocator) return VFW_E_NOT_CONNECTED;
  return m_allocator->Decommit();
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(CMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                          uint32_t flags) {
  if (!m_allocator) return VFW_E_NOT_CONNECTED;
  return m_allocator->GetBuffer(sample, start, stop, flags);
}

HRESULT CBaseOutputPin::Deliver(CMediaSample* sample) {
  // The peer is read once, so the null check and the call use the same pointer.
  CBasePin* peer = m_connected;
  if (!peer) return VFW_E_NOT_CONNECTED;
  return peer->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
  CBasePin* peer = m_connected;
  return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
  CBasePin* peer = m_connected;
  return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
  CBasePin* peer = m_connected;
  return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  CBasePin* peer = m_connected;
  return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

CBaseInputPin::CBaseInputPin(const char*, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                             const char* name)
    : CBasePin(name, filter, lock, result, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  if (m_allocator) m_allocator->Release();
}

HRESULT CBaseInputPin::GetAllocator(CMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  if (!m_allocator) {
    // Created on first request. The pin keeps one reference, and a second goes to the caller, who
    // must release it.
    m_allocator = new CMemAllocator;
    m_allocator->AddRef();
  }
  m_allocator->AddRef();
  *allocator = m_allocator;
  return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(CMemAllocator* allocator, bool) {
  if (!allocator) return E_POINTER;
  // AddRef comes before releasing the old allocator, so passing the one already held cannot drop
  // its count to zero.
  allocator->AddRef();
  if (m_allocator) m_allocator->Release();
  m_allocator = allocator;
  return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
  if (m_allocator) {
    m_allocator->Release();
    m_allocator = nullptr;
  }
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  // Stopping clears end of stream and flushing, so the next run accepts samples again.
  m_atEndOfStream = false;
  m_flushing = false;
  return S_OK;
}

HRESULT CBaseInputPin::Receive(CMediaSample* sample) {
  if (!sample) return E_POINTER;
  // The flush check comes before the state checks, so samples dropped during a flush are reported
  // as S_FALSE, not as errors.
  if (m_flushing) return S_FALSE;
  if (m_filter->State() == State_Stopped) return VFW_E_WRONG_STATE;
  if (m_atEndOfStream) return VFW_E_SAMPLE_REJECTED_EOS;
  return S_OK;
}

HRESULT CBaseInputPin::EndOfStream() {
  if (m_flushing) return S_FALSE;
  if (m_filter->State() == State_Stopped) return VFW_E_WRONG_STATE;
  m_atEndOfStream = true;
  return S_OK;
}

HRESULT CBaseInputPin::BeginFlush() {
  m_flushing = true;
  return S_OK;
}

HRESULT CBaseInputPin::EndFlush() {
  m_flushing = false;
  // Ending a flush also clears end of stream, so data after a seek is accepted.
  m_atEndOfStream = false;
  return S_OK;
}
