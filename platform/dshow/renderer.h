#pragma once
// The renderer base: one input pin; every sample received is rendered at once (the graphs run
// without a reference clock); end of stream tells the graph this renderer is done.
#include <memory>

#include "platform/dshow/filter.h"
#include "platform/dshow/pins.h"

class CBaseRenderer;

class CRendererInputPin : public CBaseInputPin {
 public:
  CRendererInputPin(CBaseRenderer* renderer, HRESULT* result, const char* name);

  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT Receive(CMediaSample* sample) override;
  HRESULT EndOfStream() override;

 protected:
  CBaseRenderer* m_renderer;
};

class CBaseRenderer : public CBaseFilter {
 public:
  CBaseRenderer(const CLSID& clsid, const char* objectName, HRESULT* result);
  ~CBaseRenderer() override;

  int GetPinCount() override { return 1; }
  // Makes the input pin "In" on first use.
  CBasePin* GetPin(int n) override;
  bool IsRenderer() const override { return true; }

  virtual HRESULT CheckMediaType(const CMediaType& type) = 0;
  virtual HRESULT DoRenderSample(CMediaSample* sample) = 0;

 protected:
  CCritSec m_interfaceLock;  // the filter lock
  CCritSec m_objectCreationLock;
  std::unique_ptr<CRendererInputPin> m_inputPin;
};
