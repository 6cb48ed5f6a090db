#pragma once
// Locks, events and the worker thread with a command handshake, as the filters use them.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/dshow/worker_pool.h"

// A recursive lock (a filter lock is taken again by the pins of the same filter).
class CCritSec {
 public:
  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }
  std::recursive_mutex& Native() { return m_mutex; }

 private:
  std::recursive_mutex m_mutex;
};

class CAutoLock {
 public:
  explicit CAutoLock(CCritSec* lock) : m_lock(lock) { m_lock->Lock(); }
  ~CAutoLock() { m_lock->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* m_lock;
};

// An event, manual or auto reset.
class CAMEvent {
 public:
  explicit CAMEvent(bool manualReset = false) : m_manual(manualReset) {}
  void Set();
  void Reset();
  // Waits up to timeoutMs (negative: without limit); true when signalled.
  bool Wait(int timeoutMs = -1);

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_manual;
  bool m_signalled = false;
};

// A worker thread that takes commands: the caller sends one with CallWorker and waits for the
// worker's Reply; the worker looks with CheckRequest or waits with GetRequest. ThreadProc runs on
// a thread of the worker pool (worker_pool.h), which is kept for the next worker when it returns.
class CAMThread {
 public:
  CAMThread() = default;
  virtual ~CAMThread();
  CAMThread(const CAMThread&) = delete;
  CAMThread& operator=(const CAMThread&) = delete;

  // Starts the thread; false when it already runs.
  bool Create();
  bool ThreadExists() const;
  // Sends a command and waits for the reply; -1 when no thread runs. The thread is joined when
  // it has ended after replying.
  int CallWorker(uint32_t command);
  // Waits until a ThreadProc that has ended (or is ending) has returned.
  void Close();

 protected:
  virtual uint32_t ThreadProc() = 0;
  uint32_t GetRequest();
  bool CheckRequest(uint32_t* command);
  // Waits until a command is waiting or Signal was called since the last wait (a signal is kept
  // until a wait takes it); true when a command is waiting.
  bool WaitRequestOrSignal();

 public:
  // Wakes the thread's WaitRequestOrSignal (from any thread).
  void Signal();

 protected:
  void Reply(int value);
  // Called by ThreadProc before its final reply: later CallWorker calls answer -1.
  void MarkEnding();

 private:
  std::shared_ptr<CWorkerJobEnd> m_end;  // of the last ThreadProc started, until Close
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::mutex m_callLock;  // one caller at a time
  std::optional<uint32_t> m_request;
  std::optional<int> m_reply;
  bool m_running = false;
  bool m_signalled = false;
};
