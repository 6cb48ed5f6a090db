/*
 * Implements a renderer filter with a single input pin. The pin forwards type checks and samples
 * to the renderer and signals EC_COMPLETE at end of stream.
 */
#include "platform/dshow/renderer.h"

CRendererInputPin::CRendererInputPin(CBaseRenderer* renderer, HRESULT* result, const char* name)
    : CBaseInputPin(nullptr, renderer, renderer->FilterLock(), result, name), m_renderer(renderer) {}

HRESULT CRendererInputPin::CheckMediaType(const CMediaType& type) {
  return m_renderer->CheckMediaType(type);
}

HRESULT CRendererInputPin::Receive(CMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  // Only samples that pass the base checks with exactly S_OK are rendered; S_FALSE during a flush
  // is returned as is.
  return m_renderer->DoRenderSample(sample);
}

HRESULT CRendererInputPin::EndOfStream() {
  HRESULT hr = CBaseInputPin::EndOfStream();
  if (hr != S_OK) return hr;
  m_renderer->NotifyEvent(EC_COMPLETE);
  return S_OK;
}

CBaseRenderer::CBaseRenderer(const CLSID& clsid, const char* objectName, HRESULT* result)
    : CBaseFilter(objectName, &m_interfaceLock, clsid) {
  if (result) *result = S_OK;
}

CBaseRenderer::~CBaseRenderer() = default;

CBasePin* CBaseRenderer::GetPin(int n) {
  CAutoLock lock(&m_objectCreationLock);
  if (n != 0) return nullptr;
  // The pin is made on first request under the creation lock. A failure reported through hr leaves
  // it unset, so null is returned.
  if (!m_inputPin) {
    HRESULT hr = S_OK;
    m_inputPin = std::make_unique<CRendererInputPin>(this, &hr, "In");
    if (FAILED(hr)) m_inputPin.reset();
  }
  return m_inputPin.get();
}
