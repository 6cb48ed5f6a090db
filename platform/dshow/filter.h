#pragma once
// The filter base: pins, state (stopped, paused, running), the graph it belongs to.
#include <string>

#include "platform/dshow/guid.h"
#include "platform/dshow/hresult.h"
#include "platform/dshow/pins.h"
#include "platform/dshow/sync.h"
#include "platform/dshow/unknown.h"

class CFilterGraph;
class IMediaSeeking;

enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

class CBaseFilter : public CUnknown {
 public:
  CBaseFilter(const char* objectName, CCritSec* lock, const CLSID& clsid);
  ~CBaseFilter() override = default;

  virtual int GetPinCount() = 0;
  // Null past the last pin.
  virtual CBasePin* GetPin(int n) = 0;

  virtual HRESULT Stop();
  virtual HRESULT Pause();
  virtual HRESULT Run(REFERENCE_TIME start);
  FILTER_STATE State() const { return m_state; }
  HRESULT GetClassID(CLSID* clsid) const;

  // Called by the graph when the filter is added (graph and name) or removed (null).
  virtual void JoinFilterGraph(CFilterGraph* graph, const char* name);
  CFilterGraph* Graph() const { return m_graph; }
  const std::string& FilterName() const { return m_filterName; }
  // Passes an event (EC_COMPLETE, EC_ERRORABORT, ...) to the graph.
  void NotifyEvent(long code, intptr_t param1 = 0, intptr_t param2 = 0);

  // The filter's seeking interface; null when it has none.
  virtual IMediaSeeking* GetMediaSeeking() { return nullptr; }
  // A renderer ends a stream: the graph completes when every renderer has seen end of stream.
  virtual bool IsRenderer() const { return false; }
  CCritSec* FilterLock() const { return m_lock; }

 protected:
  CCritSec* m_lock;
  CLSID m_clsid;
  std::atomic<FILTER_STATE> m_state{State_Stopped};
  CFilterGraph* m_graph = nullptr;
  std::string m_filterName;
};
