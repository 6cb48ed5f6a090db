#pragma once
// Pins: connection with media type negotiation, allocators, and the streaming calls that pass
// samples, end of stream, flushes and new segments downstream.
#include <string>

#include "platform/dshow/allocator.h"
#include "platform/dshow/hresult.h"
#include "platform/dshow/media_type.h"
#include "platform/dshow/sync.h"

class CBaseFilter;
class IAsyncReader;
class IMediaSeeking;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

class CBasePin {
 public:
  CBasePin(const char* name, CBaseFilter* filter, CCritSec* lock, HRESULT* result, PIN_DIRECTION direction);
  virtual ~CBasePin();
  CBasePin(const CBasePin&) = delete;
  CBasePin& operator=(const CBasePin&) = delete;

  const std::string& Name() const { return m_name; }
  PIN_DIRECTION Direction() const { return m_direction; }
  CBaseFilter* Filter() const { return m_filter; }
  CBasePin* ConnectedTo() const { return m_connected; }
  bool IsConnected() const { return m_connected != nullptr; }
  // A copy of the connection's type; VFW_E_NOT_CONNECTED when not connected.
  HRESULT ConnectionMediaType(CMediaType* type) const;
  const CMediaType& CurrentMediaType() const { return m_mt; }

  // Connects this output pin to an input pin: with the given type, else with the types this pin
  // proposes, then those the other pin proposes.
  virtual HRESULT Connect(CBasePin* receivePin, const CMediaType* type);
  // The input side of Connect.
  virtual HRESULT ReceiveConnection(CBasePin* connector, const CMediaType& type);
  // Breaks this side of a connection: S_FALSE when not connected.
  virtual HRESULT Disconnect();

  virtual HRESULT CheckMediaType(const CMediaType& type) = 0;
  // VFW_S_NO_MORE_ITEMS past the last type; the base proposes none.
  virtual HRESULT GetMediaType(int position, CMediaType* type);
  virtual HRESULT SetMediaType(const CMediaType& type);
  virtual HRESULT CheckConnect(CBasePin* pin);
  virtual HRESULT BreakConnect() { return S_OK; }
  virtual HRESULT CompleteConnect(CBasePin*) { return S_OK; }
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }
  virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }

  // Streaming calls an upstream pin makes on this (input) pin.
  virtual HRESULT EndOfStream() { return E_UNEXPECTED; }
  virtual HRESULT BeginFlush() { return E_UNEXPECTED; }
  virtual HRESULT EndFlush() { return E_UNEXPECTED; }
  virtual HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }
  virtual HRESULT Receive(CMediaSample*) { return E_NOTIMPL; }
  virtual HRESULT GetAllocator(CMemAllocator**) { return E_NOTIMPL; }
  virtual HRESULT NotifyAllocator(CMemAllocator*, bool) { return E_NOTIMPL; }

  // Interfaces a pin may offer beyond IPin; null when it does not.
  virtual IAsyncReader* GetAsyncReader() { return nullptr; }
  virtual IMediaSeeking* GetMediaSeeking() { return nullptr; }

 protected:
  HRESULT TryConnection(CBasePin* receivePin, const CMediaType& type);

  std::string m_name;
  CBaseFilter* m_filter;
  CCritSec* m_lock;
  PIN_DIRECTION m_direction;
  CBasePin* m_connected = nullptr;
  CMediaType m_mt;
};

// An output pin that pushes samples into an input pin through an allocator.
class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                 const char* name);
  ~CBaseOutputPin() override;

  HRESULT CompleteConnect(CBasePin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  virtual HRESULT DecideBufferSize(CMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
  virtual HRESULT DecideAllocator(CBasePin* receivePin);
  HRESULT GetDeliveryBuffer(CMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                            uint32_t flags);
  HRESULT Deliver(CMediaSample* sample);
  virtual HRESULT DeliverEndOfStream();
  virtual HRESULT DeliverBeginFlush();
  virtual HRESULT DeliverEndFlush();
  virtual HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
  CMemAllocator* Allocator() const { return m_allocator; }

 protected:
  CMemAllocator* m_allocator = nullptr;  // one reference held
};

// An input pin that receives pushed samples.
class CBaseInputPin : public CBasePin {
 public:
  CBaseInputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                const char* name);
  ~CBaseInputPin() override;

  HRESULT GetAllocator(CMemAllocator** allocator) override;
  HRESULT NotifyAllocator(CMemAllocator* allocator, bool readOnly) override;
  HRESULT BreakConnect() override;
  HRESULT Inactive() override;
  // The checks every Receive makes first: S_FALSE while flushing, VFW_E_WRONG_STATE when the
  // filter is stopped, VFW_E_SAMPLE_REJECTED_EOS after end of stream.
  HRESULT Receive(CMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  bool IsFlushing() const { return m_flushing; }

 protected:
  CMemAllocator* m_allocator = nullptr;  // one reference held
  std::atomic<bool> m_flushing{false};
  std::atomic<bool> m_atEndOfStream{false};
};
