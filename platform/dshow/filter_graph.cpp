/*
 * Keeps the graph's filters, each with one graph reference, and builds, runs and watches the
 * stream through them. Connect tries a direct link and, failing that, inserts filters from a
 * process-wide registry, recursing up to a fixed depth. State changes use an order where each
 * filter precedes those feeding it: Pause and Run go downstream first, and Stop goes the reverse
 * way. Run resets the completion tracking that NotifyEvent fills from filter threads under
 * m_eventMutex and that WaitForCompletion waits on.
 */
#include "platform/dshow/filter_graph.h"

#include <algorithm>
#include <chrono>

#include "platform/dshow/async_reader.h"
#include "platform/dshow/interfaces.h"
#include "platform/dshow/system_filters.h"

namespace {

struct Registered {
  std::string name;
  FilterFactory factory;
};

std::mutex& RegistryMutex() {
  // These are function-local statics, so the mutex and the registry are built on first use.
  static std::mutex mutex;
  return mutex;
}

std::vector<Registered>& Registry() {
  static std::vector<Registered> registry = {
      {"WAVE Parser", [] { return static_cast<CBaseFilter*>(CreateWaveParser()); }},
      {"MPEG Layer-3 Decoder", [] { return static_cast<CBaseFilter*>(CreateMp3Decoder()); }},
  };
  return registry;
}

// Returns a copy, so factories and nested connects run without the lock and are not disturbed by
// later registrations.
std::vector<Registered> RegisteredFilters() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  return Registry();
}

// ConnectVia inserts filters at depths 0, 1 and 2 and only tries a direct link at depth 3, so a
// chain gets at most three inserted filters.
constexpr int kMaxInsertDepth = 3;

}  // namespace

void RegisterFilterFactory(const std::string& name, FilterFactory factory) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const Registered& entry : Registry()) {
    // A repeated name is ignored, and the first factory under it stays.
    if (entry.name == name) return;
  }
  Registry().push_back({name, std::move(factory)});
}

CFilterGraph::CFilterGraph() = default;

CFilterGraph::~CFilterGraph() {
  // Every filter is stopped and every pin disconnected before any graph reference is dropped.
  Stop();
  for (CBaseFilter* filter : m_filters) {
    for (int i = 0; i < filter->GetPinCount(); ++i) {
      if (CBasePin* pin = filter->GetPin(i)) pin->Disconnect();
    }
  }
  for (CBaseFilter* filter : m_filters) {
    filter->JoinFilterGraph(nullptr, nullptr);
    filter->Release();
  }
}

HRESULT CFilterGraph::AddFilter(CBaseFilter* filter, const char* name) {
  if (!filter) return E_POINTER;
  // A filter already in the graph is refused, so AddFilter never takes a second graph reference on
  // it.
  if (std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end()) return E_INVALIDARG;
  filter->AddRef();
  m_filters.push_back(filter);
  filter->JoinFilterGraph(this, name);
  return S_OK;
}

HRESULT CFilterGraph::RemoveFilter(CBaseFilter* filter) {
  auto it = std::find(m_filters.begin(), m_filters.end(), filter);
  if (it == m_filters.end()) return VFW_E_NOT_FOUND;
  // The filter is stopped and unlinked on both sides before the graph lets go of it.
  filter->Stop();
  for (int i = 0; i < filter->GetPinCount(); ++i) {
    if (CBasePin* pin = filter->GetPin(i)) Disconnect(pin);
  }
  m_filters.erase(it);
  filter->JoinFilterGraph(nullptr, nullptr);
  filter->Release();
  return S_OK;
}

HRESULT CFilterGraph::AddSourceFilter(const std::string& path, const char* name, CBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  CFileSourceFilter* source = CFileSourceFilter::Create(path);
  if (!source) return VFW_E_NOT_FOUND;
  HRESULT hr = AddFilter(source, name ? name : path.c_str());
  if (FAILED(hr)) {
    // The filter was created with no reference taken; the AddRef/Release pair lets its own count
    // dispose of it.
    source->AddRef();
    source->Release();
    return hr;
  }
  // A second reference for the caller, besides the graph's.
  source->AddRef();
  *filter = source;
  return S_OK;
}

HRESULT CFilterGraph::ConnectDirect(CBasePin* out, CBasePin* in, const CMediaType* type) {
  if (!out || !in) return E_POINTER;
  // Connections change only while the graph is stopped.
  if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
  if (out->Direction() != PINDIR_OUTPUT || in->Direction() != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
  return out->Connect(in, type);
}

HRESULT CFilterGraph::Connect(CBasePin* out, CBasePin* in) {
  return ConnectVia(out, in, 0);
}

HRESULT CFilterGraph::ConnectVia(CBasePin* out, CBasePin* in, int depth) {
  HRESULT hr = ConnectDirect(out, in, nullptr);
  // Inserting a filter cannot cure these outcomes, and the depth limit ends the search.
  if (SUCCEEDED(hr) || hr == E_POINTER || hr == VFW_E_NOT_STOPPED || hr == VFW_E_INVALID_DIRECTION ||
      hr == VFW_E_ALREADY_CONNECTED || depth >= kMaxInsertDepth) {
    return hr;
  }
  for (const Registered& entry : RegisteredFilters()) {
    // Each registered filter is tried in turn: its first input takes out, then its unconnected
    // outputs are linked on toward in, possibly through more inserted filters.
    CBaseFilter* inserted = entry.factory();
    if (!inserted) continue;
    if (FAILED(AddFilter(inserted, entry.name.c_str()))) {
      inserted->AddRef();
      inserted->Release();
      continue;
    }
    bool connected = false;
    CBasePin* insertedIn = nullptr;
    for (int i = 0; i < inserted->GetPinCount(); ++i) {
      CBasePin* pin = inserted->GetPin(i);
      if (pin && pin->Direction() == PINDIR_INPUT) {
        insertedIn = pin;
        break;
      }
    }
    if (insertedIn && SUCCEEDED(ConnectDirect(out, insertedIn, nullptr))) {
      // Output pins may appear only once the input is connected.
      for (int i = 0; i < inserted->GetPinCount() && !connected; ++i) {
        CBasePin* pin = inserted->GetPin(i);
        if (pin && pin->Direction() == PINDIR_OUTPUT && !pin->IsConnected()) {
          connected = SUCCEEDED(ConnectVia(pin, in, depth + 1));
        }
      }
    }
    if (connected) return S_OK;
    // A candidate that did not complete the chain is unlinked and dropped before the next is
    // tried.
    RemoveFilter(inserted);
  }
  return VFW_E_CANNOT_CONNECT;
}

HRESULT CFilterGraph::Disconnect(CBasePin* pin) {
  if (!pin) return E_POINTER;
  // The peer is read first so that its side can be broken as well.
  CBasePin* peer = pin->ConnectedTo();
  HRESULT hr = pin->Disconnect();
  if (peer && SUCCEEDED(hr)) peer->Disconnect();
  return hr;
}

std::vector<CBaseFilter*> CFilterGraph::DownstreamFirst() const {
  std::vector<CBaseFilter*> order;
  std::vector<CBaseFilter*> left = m_filters;
  // Each pass moves out every filter whose connected outputs lead only to filters already ordered
  // or outside the graph. For a source, parser and renderer in a chain, the passes yield the
  // renderer, then the parser, then the source.
  while (!left.empty()) {
    bool progressed = false;
    for (auto it = left.begin(); it != left.end();) {
      CBaseFilter* filter = *it;
      bool ready = true;
      for (int i = 0; i < filter->GetPinCount() && ready; ++i) {
        CBasePin* pin = filter->GetPin(i);
        if (pin && pin->Direction() == PINDIR_OUTPUT && pin->ConnectedTo()) {
          CBaseFilter* next = pin->ConnectedTo()->Filter();
          ready = std::find(order.begin(), order.end(), next) != order.end() ||
                  std::find(left.begin(), left.end(), next) == left.end();
        }
      }
      if (ready) {
        order.push_back(filter);
        it = left.erase(it);
        progressed = true;
      } else {
        ++it;
      }
    }
    if (!progressed) {  // a cycle cannot be built by Connect; take the rest as they are
      order.insert(order.end(), left.begin(), left.end());
      break;
    }
  }
  return order;
}

HRESULT CFilterGraph::Pause() {
  // Downstream filters pause before those feeding them, and any failure stops the whole graph.
  for (CBaseFilter* filter : DownstreamFirst()) {
    HRESULT hr = filter->Pause();
    if (FAILED(hr)) {
      Stop();
      return hr;
    }
  }
  m_state = State_Paused;
  return S_OK;
}

HRESULT CFilterGraph::Run() {
  if (m_state == State_Running) return S_OK;
  {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_finished.clear();
    m_completed = false;
    m_completionCode = 0;
    // Counts renderers whose first pin is connected; each must report EC_COMPLETE before the graph
    // completes.
    m_renderers = 0;
    for (CBaseFilter* filter : m_filters) {
      CBasePin* pin = filter->IsRenderer() ? filter->GetPin(0) : nullptr;
      if (pin && pin->IsConnected()) ++m_renderers;
    }
    // With no renderer there is nothing to wait for, so the run counts as complete at once.
    if (m_renderers == 0) {
      m_completed = true;
      m_completionCode = EC_COMPLETE;
    }
  }
  if (m_state == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  for (CBaseFilter* filter : DownstreamFirst()) {
    HRESULT hr = filter->Run(0);
    if (FAILED(hr)) {
      Stop();
      return hr;
    }
  }
  m_state = State_Running;
  return S_OK;
}

HRESULT CFilterGraph::Stop() {
  std::vector<CBaseFilter*> order = DownstreamFirst();
  HRESULT result = S_OK;
  // Runs in the reverse of DownstreamFirst, so sources stop before the filters they feed. All
  // filters are stopped, and the first failure is returned.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    HRESULT hr = (*it)->Stop();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  m_state = State_Stopped;
  return result;
}

void CFilterGraph::NotifyEvent(long code, intptr_t, intptr_t, CBaseFilter* sender) {
  std::lock_guard<std::mutex> lock(m_eventMutex);
  // Only the first completing event counts; later ones are ignored until Run resets the state.
  if (m_completed) return;
  if (code == EC_COMPLETE) {
    // The set counts each renderer once: with two renderers, a repeated EC_COMPLETE from the first
    // still leaves the graph one short.
    if (sender) m_finished.insert(sender);
    if (m_finished.size() < m_renderers) return;
  } else if (code != EC_USERABORT && code != EC_ERRORABORT) {
    return;
  }
  m_completed = true;
  m_completionCode = code;
  m_eventCv.notify_all();
}

HRESULT CFilterGraph::WaitForCompletion(long timeoutMs, long* eventCode) {
  if (!eventCode) return E_POINTER;
  *eventCode = 0;
  std::unique_lock<std::mutex> lock(m_eventMutex);
  // Waiting is refused unless the graph is running or has already completed.
  if (m_state != State_Running && !m_completed) return VFW_E_WRONG_STATE;
  // A negative timeout is treated as 0, which checks once without waiting.
  if (!m_eventCv.wait_for(lock, std::chrono::milliseconds(std::max(0L, timeoutMs)),
                          [this] { return m_completed; })) {
    return E_ABORT;
  }
  *eventCode = m_completionCode;
  return S_OK;
}

HRESULT CFilterGraph::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT CFilterGraph::GetDuration(int64_t* duration) {
  if (!duration) return E_POINTER;
  *duration = 0;
  bool found = false;
  for (CBaseFilter* filter : m_filters) {
    IMediaSeeking* seeking = filter->GetMediaSeeking();
    int64_t value = 0;
    if (seeking && SUCCEEDED(seeking->GetDuration(&value))) {
      *duration = found ? std::max(*duration, value) : value;
      found = true;
    }
  }
  // E_NOTIMPL is returned when no filter reports a duration.
  return found ? S_OK : E_NOTIMPL;
}
