#pragma once
// Frees large things the UI thread lets go of (the rows of a whole tree, the items of a whole menu)
// on a thread of its own, so that letting go of them does not hold up the UI thread. What it is
// given must be used by nothing else: taken out of every structure, with no other owner.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zentrix::editor {

class CFreeingThread {
 public:
  CFreeingThread() = default;
  // Waits until everything it was given is freed.
  ~CFreeingThread();
  CFreeingThread(const CFreeingThread&) = delete;
  CFreeingThread& operator=(const CFreeingThread&) = delete;

  // Deletes the object on the thread, after those given before.
  template <typename T>
  void Free(std::unique_ptr<T> doomed) {
    if (doomed) Queue([owned = std::shared_ptr<T>(std::move(doomed))]() mutable { owned.reset(); });
  }

 private:
  void Queue(std::function<void()> work);
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;  // made with the first object to free
};

}  // namespace zentrix::editor
