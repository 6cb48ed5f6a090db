/*
 * Carries out the base filter's state changes by walking its pins. Pause activates connected pins
 * when leaving Stopped, and Run pauses first if needed and then runs them. Stop deactivates them.
 * JoinFilterGraph records the graph, and NotifyEvent forwards to that graph with the filter as
 * sender.
 */
#include "platform/dshow/filter.h"

#include "platform/dshow/filter_graph.h"

CBaseFilter::CBaseFilter(const char*, CCritSec* lock, const CLSID& clsid) : m_lock(lock), m_clsid(clsid) {}

HRESULT CBaseFilter::GetClassID(CLSID* clsid) const {
  if (!clsid) return E_POINTER;
  *clsid = m_clsid;
  return S_OK;
}

HRESULT CBaseFilter::Stop() {
  CAutoLock lock(m_lock);
  HRESULT result = S_OK;
  // Pins are made inactive only when leaving Paused or Running. Every connected pin is tried, the
  // first failure is kept, and the state becomes Stopped regardless.
  if (m_state != State_Stopped) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Inactive();
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      }
    }
  }
  m_state = State_Stopped;
  return result;
}

HRESULT CBaseFilter::Pause() {
  CAutoLock lock(m_lock);
  if (m_state == State_Stopped) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Active();
        // The first failing pin aborts with the state left unchanged.
        if (FAILED(hr)) return hr;
      }
    }
  }
  m_state = State_Paused;
  return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(m_lock);
  if (m_state == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  if (m_state != State_Running) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Run(start);
        if (FAILED(hr)) return hr;
      }
    }
  }
  m_state = State_Running;
  return S_OK;
}

void CBaseFilter::JoinFilterGraph(CFilterGraph* graph, const char* name) {
  CAutoLock lock(m_lock);
  m_graph = graph;
  m_filterName = name ? name : "";
}

void CBaseFilter::NotifyEvent(long code, intptr_t param1, intptr_t param2) {
  CFilterGraph* graph = m_graph;
  // Nothing is sent while the filter belongs to no graph.
  if (graph) graph->NotifyEvent(code, param1, param2, this);
}
