/*
 * Runs jobs on reusable threads. Start either queues a job for a thread that is waiting or makes a
 * new thread whose Serve loop runs that job first. Serve runs a job, marks itself idle, tells the
 * job's CWorkerJobEnd it has finished, then waits up to kIdleSeconds for a queued job before it
 * ends. The pool's mutex guards the queue, the worker list, the idle count and the closing flag.
 * Threads that have ended are joined by the next Start or by the destructor.
 */
#include "platform/dshow/worker_pool.h"

#include <chrono>

void CWorkerJobEnd::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Waiting on the job's own thread could never return, since Finished runs only after the job has
  // returned.
  if (m_thread == std::this_thread::get_id()) return;
  m_cv.wait(lock, [this] { return m_finished; });
}

bool CWorkerJobEnd::IsOnJobThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_thread == std::this_thread::get_id();
}

void CWorkerJobEnd::Started() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_thread = std::this_thread::get_id();
}

void CWorkerJobEnd::Finished() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_thread = std::thread::id();
  m_finished = true;
  m_cv.notify_all();
}

CWorkerPool& CWorkerPool::Instance() {
  static CWorkerPool pool;
  return pool;
}

CWorkerPool::~CWorkerPool() {
  std::list<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
    m_cv.notify_all();
    workers.swap(m_workers);
  }
  for (Worker& worker : workers) {
    if (worker.idle || worker.ended) {
      worker.thread.join();
    } else {
      worker.thread.detach();
    }
  }
}

void CWorkerPool::JoinEndedLocked() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (it->ended) {
      it->thread.join();  // it has left its last lock: only its return remains
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

std::shared_ptr<CWorkerJobEnd> CWorkerPool::Start(std::function<void()> job) {
  auto end = std::make_shared<CWorkerJobEnd>();
  std::lock_guard<std::mutex> lock(m_mutex);
  JoinEndedLocked();
  // A job is queued only while fewer jobs wait than there are idle threads. With one idle thread
  // and one job already queued, 1 < 1 fails and a new thread is made.
  if (m_jobs.size() < m_idle) {
    m_jobs.push_back(Job{std::move(job), end});
    m_cv.notify_one();
    return end;
  }
  // A std::list keeps each Worker at its address while others are added or erased, so the self
  // pointer handed to Serve stays valid.
  Worker& worker = m_workers.emplace_back();
  worker.thread = std::thread(
      [this, self = &worker, first = Job{std::move(job), end}]() mutable { Serve(self, std::move(first)); });
  return end;
}

size_t CWorkerPool::IdleThreads() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_idle;
}

void CWorkerPool::Serve(Worker* self, Job job) {
  for (;;) {
    job.end->Started();
    job.work();
    job.work = nullptr;  // what the job holds goes before the one waiting hears of its end
    {
      // Counted as idle before the end is told: a worker started right after it finds this thread.
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_idle;
      self->idle = true;
    }
    job.end->Finished();
    job.end.reset();
    std::unique_lock<std::mutex> lock(m_mutex);
    // With a predicate, wait_for returns the predicate's value, so false means kIdleSeconds passed
    // with no job queued and no close.
    const bool got = m_cv.wait_for(lock, std::chrono::seconds(kIdleSeconds),
                                   [this] { return !m_jobs.empty() || m_closing; });
    --m_idle;
    self->idle = false;
    if (!got || m_closing) {
      self->ended = true;
      return;
    }
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
  }
}
