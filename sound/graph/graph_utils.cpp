/*
 * Helpers here find a filter's pins by direction and connection state, connect filters through the
 * graph's intelligent connect, end dangling outputs in null renderers, and swap one filter for
 * another in a stopped graph. ReplaceFilter builds on the others: it gathers the outputs feeding
 * the old filter, moves them to the replacement and renders whatever is left unconnected.
 * ReplaceWithNullRenderer uses it with a fresh null renderer.
 */
#include "sound/graph/graph_utils.h"

#include <algorithm>
#include <utility>

#include "sound/graph/st_grabber.h"

// Appends without clearing, so the results of several filters gather in one vector.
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
      // A partial render counts as success and is reported as S_OK.
      if (hr == S_OK || hr == VFW_S_PARTIAL_RENDER) return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT ConnectToFilter(CFilterGraph* graph, CBaseFilter* destination) {
  if (!graph || !destination) return E_POINTER;
  for (CBaseFilter* filter : graph->EnumFilters()) {
    // The first filter in enumeration order that connects wins; the destination is skipped so it
    // is never connected to itself.
    if (filter != destination && ConnectFilters(graph, filter, destination) == S_OK) return S_OK;
  }
  return E_FAIL;
}

HRESULT AddNullRenderer(CFilterGraph* graph, CBasePin** pin) {
  // Null arguments answer E_FAIL here, not E_POINTER.
  if (!graph || !pin) return E_FAIL;
  *pin = nullptr;
  CBaseFilter* renderer = nullptr;
  if (FAILED(CreateNullRender(&renderer))) return E_FAIL;
  HRESULT hr = graph->AddFilter(renderer, nullptr);
  // The pin is borrowed from the renderer; when AddFilter fails, the Release below destroys the
  // renderer and the pin stays null.
  if (SUCCEEDED(hr)) *pin = renderer->GetPin(0);
  renderer->Release();  // the graph keeps its own reference
  return SUCCEEDED(hr) && *pin ? S_OK : E_FAIL;
}

HRESULT RenderUnconnectedOutputs(CFilterGraph* graph) {
  if (!graph) return E_POINTER;
  std::vector<CBasePin*> outputs;
  // All outputs are collected before any renderer is added; a later failure stops the loop and
  // leaves earlier renderers in place.
  for (CBaseFilter* filter : graph->EnumFilters()) GetUnconnectedPins(filter, PINDIR_OUTPUT, &outputs);
  for (CBasePin* out : outputs) {
    CBasePin* in = nullptr;
    if (FAILED(AddNullRenderer(graph, &in))) return E_FAIL;
    HRESULT hr = graph->Connect(out, in);
    if (hr != S_OK && hr != VFW_S_PARTIAL_RENDER) return E_FAIL;
  }
  return S_OK;
}

HRESULT GetConnectedInputPeers(CBaseFilter* filter, std::vector<CBasePin*>* peers) {
  if (!filter || !peers) return E_POINTER;
  size_t before = peers->size();
  for (int i = 0; i < filter->GetPinCount(); ++i) {
    CBasePin* pin = filter->GetPin(i);
    if (pin && pin->Direction() == PINDIR_INPUT && pin->ConnectedTo()) peers->push_back(pin->ConnectedTo());
  }
  // Compared with the size on entry, so peers already in the vector do not count.
  return peers->size() > before ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT ConnectPinsToFilter(CFilterGraph* graph, const std::vector<CBasePin*>& pins, CBaseFilter* filter) {
  if (!graph || !filter) return E_POINTER;
  size_t connected = 0;
  for (CBasePin* out : pins) {
    std::vector<CBasePin*> inputs;
    // Asked again for each pin, because the previous connection has taken an input.
    GetUnconnectedPins(filter, PINDIR_INPUT, &inputs);
    for (CBasePin* in : inputs) {
      HRESULT hr = graph->Connect(out, in);
      if (hr == S_OK || hr == VFW_S_PARTIAL_RENDER) {
        ++connected;
        break;
      }
    }
  }
  if (connected == 0) return E_FAIL;
  return connected == pins.size() ? S_OK : VFW_S_PARTIAL_RENDER;
}

HRESULT ReplaceFilter(CFilterGraph* graph, CBaseFilter* filter, CBaseFilter* replacement) {
  if (!graph || !filter || !replacement) return E_POINTER;
  if (graph->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  std::vector<CBaseFilter*> filters = graph->EnumFilters();
  if (std::find(filters.begin(), filters.end(), filter) == filters.end()) return VFW_E_NOT_FOUND;
  std::vector<CBasePin*> peers;
  HRESULT hr = GetConnectedInputPeers(filter, &peers);
  if (FAILED(hr)) return hr;

  // Each moved output with the input it fed, to put the graph back when nothing connects.
  std::vector<std::pair<CBasePin*, CBasePin*>> links;
  // Recorded before the disconnects below break these links.
  for (CBasePin* peer : peers) links.emplace_back(peer, peer->ConnectedTo());
  CComPtr<CBaseFilter> kept(filter);  // the graph may hold the only other reference
  hr = graph->AddFilter(replacement, nullptr);
  if (FAILED(hr)) return hr;
  for (CBasePin* peer : peers) graph->Disconnect(peer);
  if (FAILED(ConnectPinsToFilter(graph, peers, replacement))) {
    graph->RemoveFilter(replacement);
    for (auto& [out, in] : links) {
      // Only outputs still free are reconnected, directly and with no media type, to the input
      // they fed.
      if (!out->IsConnected()) graph->ConnectDirect(out, in, nullptr);
    }
    return VFW_E_CANNOT_CONNECT;
  }
  graph->RemoveFilter(filter);
  // Runs after the old filter leaves, so outputs that connected nowhere and the replacement's own
  // outputs end in null renderers. Neither its failure nor a partial move changes the S_OK answer.
  RenderUnconnectedOutputs(graph);
  return S_OK;
}

HRESULT ReplaceWithNullRenderer(CFilterGraph* graph, CBaseFilter* filter) {
  if (!graph || !filter) return E_POINTER;
  CBaseFilter* renderer = nullptr;
  if (FAILED(CreateNullRender(&renderer))) return E_FAIL;
  HRESULT hr = ReplaceFilter(graph, filter, renderer);
  renderer->Release();  // the graph keeps its own reference when the replacement took place
  return hr;
}
