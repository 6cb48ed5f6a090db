#include "sound/graph/graph_utils.h"

#include "sound/graph/st_grabber.h"

HRESULT GetUnconnectedPins(CBaseFilter* filter, PIN_DIRECTION direction, std::vector<CBasePin*>* pins) {
  if (!filter || !pins) return E_POINTER;
  for (int i = 0; i < filter->GetPinCount(); ++i) {
    CBasePin* pin = filter->GetPin(i);
    if (pin && pin->Direction() == direction && !pin->IsConnected()) pins->push_back(pin);
  }
  return S_OK;
}

CBasePin* FindOutputPin(CBaseFilter* filter, bool connected) {
  if (!filter) return nullptr;
  for (int i = 0; i < filter->GetPinCount(); ++i) {
    CBasePin* pin = filter->GetPin(i);
    if (pin && pin->Direction() == PINDIR_OUTPUT && pin->IsConnected() == connected) return pin;
  }
  return nullptr;
}

HRESULT ConnectFilters(CFilterGraph* graph, CBaseFilter* source, CBaseFilter* destination) {
  if (!graph || !source || !destination) return E_POINTER;
  std::vector<CBasePin*> outputs;
  std::vector<CBasePin*> inputs;
  GetUnconnectedPins(source, PINDIR_OUTPUT, &outputs);
  GetUnconnectedPins(destination, PINDIR_INPUT, &inputs);
  for (CBasePin* out : outputs) {
    for (CBasePin* in : inputs) {
      HRESULT hr = graph->Connect(out, in);
      if (hr == S_OK || hr == VFW_S_PARTIAL_RENDER) return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT ConnectToFilter(CFilterGraph* graph, CBaseFilter* destination) {
  if (!graph || !destination) return E_POINTER;
  for (CBaseFilter* filter : graph->EnumFilters()) {
    if (filter != destination && ConnectFilters(graph, filter, destination) == S_OK) return S_OK;
  }
  return E_FAIL;
}

HRESULT AddNullRenderer(CFilterGraph* graph, CBasePin** pin) {
  if (!graph || !pin) return E_FAIL;
  *pin = nullptr;
  CBaseFilter* renderer = nullptr;
  if (FAILED(CreateNullRender(&renderer))) return E_FAIL;
  HRESULT hr = graph->AddFilter(renderer, nullptr);
  if (SUCCEEDED(hr)) *pin = renderer->GetPin(0);
  renderer->Release();  // the graph keeps its own reference
  return SUCCEEDED(hr) && *pin ? S_OK : E_FAIL;
}

HRESULT RenderUnconnectedOutputs(CFilterGraph* graph) {
  if (!graph) return E_POINTER;
  std::vector<CBasePin*> outputs;
  for (CBaseFilter* filter : graph->EnumFilters()) GetUnconnectedPins(filter, PINDIR_OUTPUT, &outputs);
  for (CBasePin* out : outputs) {
    CBasePin* in = nullptr;
    if (FAILED(AddNullRenderer(graph, &in))) return E_FAIL;
    HRESULT hr = graph->Connect(out, in);
    if (hr != S_OK && hr != VFW_S_PARTIAL_RENDER) return E_FAIL;
  }
  return S_OK;
}
