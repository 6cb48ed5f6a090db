#include "platform/dshow/worker_pool.h"

#include <chrono>

void CWorkerJobEnd::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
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
  // Never destroyed: threads still waiting for a job at exit hold on to it.
  static CWorkerPool* pool = new CWorkerPool;
  return *pool;
}

std::shared_ptr<CWorkerJobEnd> CWorkerPool::Start(std::function<void()> job) {
  auto end = std::make_shared<CWorkerJobEnd>();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_jobs.size() < m_idle) {
      m_jobs.push_back(Job{std::move(job), end});
      m_cv.notify_one();
      return end;
    }
  }
  std::thread([this, first = Job{std::move(job), end}]() mutable { Serve(std::move(first)); }).detach();
  return end;
}

size_t CWorkerPool::IdleThreads() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_idle;
}

void CWorkerPool::Serve(Job job) {
  for (;;) {
    job.end->Started();
    job.work();
    job.work = nullptr;  // what the job holds goes before the one waiting hears of its end
    {
      // Counted as idle before the end is told: a worker started right after it finds this thread.
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_idle;
    }
    job.end->Finished();
    job.end.reset();
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool got =
        m_cv.wait_for(lock, std::chrono::seconds(kIdleSeconds), [this] { return !m_jobs.empty(); });
    --m_idle;
    if (!got) return;
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
  }
}
