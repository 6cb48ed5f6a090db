#pragma once
// The library's own renderers that end the decoding graphs: CstGrabber accepts PCM audio and shows
// every sample to a callback (IstGrabberCB); CNullRender accepts anything and discards it.
#include "platform/dshow/renderer.h"

// The grabber's callback. Its layout matches the system sample grabber's callback, and callback
// objects answer IID_ISampleGrabberCB.
class IstGrabberCB {
 public:
  virtual ~IstGrabberCB() = default;
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual HRESULT SampleCB(double sampleTime, CMediaSample* sample) = 0;
  virtual HRESULT BufferCB(double sampleTime, uint8_t* buffer, long length) = 0;
};

extern const IID IID_IstGrabber;
extern const CLSID CLSID_stGrabber;
extern const CLSID CLSID_NullRender;

class IstGrabber {
 public:
  virtual ~IstGrabber() = default;
  // The input connection's type (the caller frees its format block); VFW_E_NOT_CONNECTED before
  // the input pin is connected.
  virtual HRESULT GetConnectedMediaType(CMediaType* type) = 0;
  // Null removes the callback. Not reference counted: the caller keeps it alive.
  virtual HRESULT SetCallback(IstGrabberCB* callback) = 0;
};

// An allocator that can hand a pending media type to exactly one sample.
class CBaseVideoInputAllocator : public CMemAllocator {
 public:
  explicit CBaseVideoInputAllocator(HRESULT* result);
  HRESULT GetBuffer(CMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                    uint32_t flags) override;
  void SetPendingType(const CMediaType& type);

 private:
  std::mutex m_typeMutex;
  CMediaType m_pendingType;
};

class CstGrabber;

class CstGrabberPin : public CRendererInputPin {
 public:
  CstGrabberPin(CstGrabber* grabber, HRESULT* result, const char* name);
  ~CstGrabberPin() override;
  // The pin's own allocator, made on first use; one more reference each call.
  HRESULT GetAllocator(CMemAllocator** allocator) override;

 private:
  CBaseVideoInputAllocator* m_ownAllocator = nullptr;
};

class CstGrabber : public CBaseRenderer, public IstGrabber {
 public:
  CstGrabber(const char* objectName, HRESULT* result);
  ~CstGrabber() override;

  CBasePin* GetPin(int n) override;
  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT DoRenderSample(CMediaSample* sample) override;

  HRESULT GetConnectedMediaType(CMediaType* type) override;
  HRESULT SetCallback(IstGrabberCB* callback) override;

 private:
  CCritSec m_callbackLock;
  IstGrabberCB* m_callback = nullptr;
};

class CNullRender : public CBaseRenderer {
 public:
  CNullRender(const char* objectName, HRESULT* result);
  HRESULT CheckMediaType(const CMediaType&) override { return S_OK; }
  HRESULT DoRenderSample(CMediaSample*) override { return S_OK; }
};

// New filters with the first reference taken; E_OUTOFMEMORY when they cannot be made.
HRESULT CreateStGrabber(CstGrabber** grabber);
HRESULT CreateNullRender(CBaseFilter** filter);
