#pragma once
// The filter graph manager: holds filters, connects pins (directly, or through the registered
// system filters when the two pins have no type in common), runs, stops, reports completion and
// the stream's duration. Graph calls come from one thread, the graph's owner.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/dshow/filter.h"
#include "platform/dshow/unknown.h"

// Makes a new filter (no reference taken), or null.
using FilterFactory = std::function<CBaseFilter*()>;

// The filters intelligent connect may insert, in the order they are tried. The WAVE parser and
// the MP3 decoder are registered from the start; libraries add their own parsers.
void RegisterFilterFactory(const std::string& name, FilterFactory factory);

class CFilterGraph : public CUnknown {
 public:
  CFilterGraph();
  ~CFilterGraph() override;

  // Adds a filter (one reference taken) under a name; E_POINTER for null.
  HRESULT AddFilter(CBaseFilter* filter, const char* name);
  HRESULT RemoveFilter(CBaseFilter* filter);
  std::vector<CBaseFilter*> EnumFilters() const { return m_filters; }
  // A file source for the path; VFW_E_NOT_FOUND when the file cannot be opened.
  HRESULT AddSourceFilter(const std::string& path, const char* name, CBaseFilter** filter);

  // Connects two pins directly, with the given type or any type they agree on.
  HRESULT ConnectDirect(CBasePin* out, CBasePin* in, const CMediaType* type);
  // Connects two pins, inserting registered filters between them when needed.
  HRESULT Connect(CBasePin* out, CBasePin* in);
  // Breaks both sides of a pin's connection.
  HRESULT Disconnect(CBasePin* pin);

  // IMediaControl.
  HRESULT Run();
  HRESULT Pause();
  HRESULT Stop();
  FILTER_STATE State() const { return m_state; }

  // IMediaEvent: S_OK with the event code once the graph has completed (EC_COMPLETE) or aborted
  // (EC_USERABORT, EC_ERRORABORT); E_ABORT when timeoutMs passes first.
  HRESULT WaitForCompletion(long timeoutMs, long* eventCode);
  // Events from filters (any thread).
  void NotifyEvent(long code, intptr_t param1, intptr_t param2, CBaseFilter* sender);

  // IMediaSeeking of the graph: the longest duration its filters report.
  HRESULT SetTimeFormat(const GUID* format);
  HRESULT GetDuration(int64_t* duration);
  // IMediaFilter: the graphs here always run without a clock; null is the only value accepted.
  HRESULT SetSyncSource(void* clock) { return clock ? E_NOTIMPL : S_OK; }

 private:
  HRESULT ConnectVia(CBasePin* out, CBasePin* in, int depth);
  std::vector<CBaseFilter*> DownstreamFirst() const;

  std::vector<CBaseFilter*> m_filters;  // one reference each
  FILTER_STATE m_state = State_Stopped;
  std::mutex m_eventMutex;
  std::condition_variable m_eventCv;
  std::set<CBaseFilter*> m_finished;
  size_t m_renderers = 0;
  bool m_completed = false;
  long m_completionCode = 0;
};
