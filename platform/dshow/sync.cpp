/*
 * Implements the event and the command-handshake worker thread declared in sync.h. Each CAMEvent
 * is a flag under a mutex and condition variable. Each CAMThread guards its request, reply,
 * running and signal state with one mutex and condition variable: CallWorker posts a request and
 * sleeps until Reply answers it, and m_callLock lets one Create or CallWorker run at a time.
 * ThreadProc runs as a CWorkerPool job whose end handle Close waits on, and the worker calls
 * MarkEnding before its last Reply so the caller joins it.
 */
#include "platform/dshow/sync.h"

#include <chrono>

void CAMEvent::Set() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = true;
  m_cv.notify_all();
}

void CAMEvent::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = false;
}

bool CAMEvent::Wait(int timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (timeoutMs < 0) {
    m_cv.wait(lock, [this] { return m_signalled; });
  } else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; })) {
    return false;
  }
  // Auto reset: the waiter that returns true clears the flag, so of the waiters notify_all wakes,
  // only the first to retake the mutex returns; the rest wait again.
  if (!m_manual) m_signalled = false;
  return true;
}

CAMThread::~CAMThread() {
  // A derived class must stop its thread in its own destructor; this only joins.
  Close();
}

bool CAMThread::Create() {
  std::lock_guard<std::mutex> call(m_callLock);
  if (ThreadExists()) return false;
  Close();  // a thread that has ended is joined before the next starts
  std::lock_guard<std::mutex> lock(m_mutex);
  m_running = true;
  m_request.reset();
  m_reply.reset();
  m_signalled = false;
  m_end = CWorkerPool::Instance().Start([this] { ThreadProc(); });
  return true;
}

bool CAMThread::ThreadExists() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_running;
}

int CAMThread::CallWorker(uint32_t command) {
  std::lock_guard<std::mutex> call(m_callLock);
  int reply;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_running) return -1;
    m_reply.reset();
    m_request = command;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_reply.has_value(); });
    reply = *m_reply;
    m_reply.reset();
  }
  // When this was the worker's last reply, the caller waits for ThreadProc to return, so a Create
  // right after never overlaps the old run.
  if (!ThreadExists()) Close();
  return reply;
}

void CAMThread::Close() {
  if (!m_end || m_end->IsOnJobThread()) return;
  m_end->Wait();
  m_end.reset();
}

uint32_t CAMThread::GetRequest() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_cv.wait(lock, [this] { return m_request.has_value(); });
  // The request is read, not cleared; only Reply clears it, so CheckRequest keeps seeing it until
  // answered.
  return *m_request;
}

bool CAMThread::CheckRequest(uint32_t* command) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_request) return false;
  if (command) *command = *m_request;
  return true;
}

bool CAMThread::WaitRequestOrSignal() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_cv.wait(lock, [this] { return m_request.has_value() || m_signalled; });
  m_signalled = false;
  return m_request.has_value();
}

void CAMThread::Signal() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = true;
  m_cv.notify_all();
}

void CAMThread::MarkEnding() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_running = false;
}

void CAMThread::Reply(int value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_request.reset();
  m_reply = value;
  m_cv.notify_all();
}
