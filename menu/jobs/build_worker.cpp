#include "menu/jobs/build_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "menu/jobs/build_jobs.h"
#include "menu/jobs/export_context.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::menu {
namespace {

class BuildWorker {
 public:
  void Queue(CSWFExportContext* job) {
    std::unique_lock lock(mutex_);
    job->SetState(BuildJobState::queued);
    queue_.push_back(job);
    stopping_ = false;
    if (!running_) {
      // A thread that ended after a stop is gone; its successor starts here.
      if (thread_.joinable()) thread_.join();
      running_ = true;
      thread_ = std::thread(&BuildWorker::Run, this);
    }
    wake_.notify_one();
  }

  bool Stop(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (running_) {
      stopping_ = true;
      for (CSWFExportContext* job : queue_) job->Abandon();
      if (current_ != nullptr) current_->Abandon();
      wake_.notify_all();
      if (!ended_.wait_for(lock, limit, [this] { return !running_; })) return false;
    }
    std::thread ended = std::move(thread_);
    lock.unlock();
    if (ended.joinable()) ended.join();
    return true;
  }

  int Pending() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size()) + (current_ != nullptr ? 1 : 0);
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;
      CSWFExportContext* job = queue_.front();
      queue_.pop_front();
      current_ = job;
      job->SetState(BuildJobState::running);
      lock.unlock();
      RunBuildJob(*job);
      lock.lock();
      // Marked posted and let go of in one step: from here on the UI thread may free the job.
      const HWND window = job->GetNotifyWindow();
      job->SetState(BuildJobState::posted);
      current_ = nullptr;
      lock.unlock();
      PostMessage(window, kBuildJobEndedMessage, 0, reinterpret_cast<LPARAM>(job));
      lock.lock();
    }
    running_ = false;
    ended_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<CSWFExportContext*> queue_;
  CSWFExportContext* current_ = nullptr;
  bool stopping_ = false;
  bool running_ = false;
  std::thread thread_;
};

// Never destroyed: a worker that could not be stopped in time must not meet its own destructor.
BuildWorker& Worker() {
  static BuildWorker* worker = new BuildWorker;
  return *worker;
}

}  // namespace

void QueueBuildJob(CSWFExportContext* job) {
  if (job != nullptr) Worker().Queue(job);
}

bool StopBuildWorker(std::chrono::milliseconds limit) {
  return Worker().Stop(limit);
}

int PendingBuildJobs() {
  return Worker().Pending();
}

}  // namespace zentrix::menu
