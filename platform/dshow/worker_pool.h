#pragma once
// Threads kept for the workers of the filters. A graph starts a worker per source and per output
// pin that delivers on its own, and a reader of a movie with sounds builds a graph per sound: a
// thread made and ended each time costs more than the short work it does (its stack is mapped,
// touched and unmapped). A job handed to the pool runs on a thread that has finished an earlier
// job when one waits, otherwise on a new thread; a thread left idle for a while ends.
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// The end of one job, shared by the one who waits for it and the thread that runs it.
class CWorkerJobEnd {
 public:
  // Waits until the job has returned; at once when called from the job's own thread.
  void Wait();
  bool IsOnJobThread() const;

 private:
  friend class CWorkerPool;
  void Started();
  void Finished();

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::thread::id m_thread;
  bool m_finished = false;
};

class CWorkerPool {
 public:
  // The pool of this binary. In a shared library it is destroyed when the library is unloaded:
  // its waiting threads end and are joined first, so none is left in code that goes away.
  static CWorkerPool& Instance();

  static constexpr int kIdleSeconds = 20;

  CWorkerPool() = default;
  // Ends and joins the threads waiting for a job; a thread still at a job is left to finish it.
  ~CWorkerPool();
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  // Runs job on a pool thread; the answer tells when it has returned.
  std::shared_ptr<CWorkerJobEnd> Start(std::function<void()> job);

  // Threads waiting for a job now (for tests).
  size_t IdleThreads() const;

 private:
  struct Job {
    std::function<void()> work;
    std::shared_ptr<CWorkerJobEnd> end;
  };
  struct Worker {
    std::thread thread;
    bool idle = false;
    bool ended = false;
  };
  void Serve(Worker* self, Job job);
  void JoinEndedLocked();

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<Job> m_jobs;
  std::list<Worker> m_workers;
  size_t m_idle = 0;
  bool m_closing = false;
};
