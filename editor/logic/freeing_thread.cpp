/*
 * Runs queued freeing work in order on one worker thread, started by the first Queue; the
 * destructor sets stopping_ under the lock, wakes the worker and joins it once the queue is empty.
 */
#include "editor/logic/freeing_thread.h"

#include <utility>

namespace zentrix::editor {

CFreeingThread::~CFreeingThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void CFreeingThread::Queue(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  if (!thread_.joinable()) thread_ = std::thread(&CFreeingThread::Run, this);
  wake_.notify_one();
}

void CFreeingThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and all freed
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    // The lock is released while the work runs, so a Queue call from the UI thread is not held up
    // by a free in progress.
    lock.unlock();
    work();
    work = nullptr;
    lock.lock();
  }
}

}  // namespace zentrix::editor
