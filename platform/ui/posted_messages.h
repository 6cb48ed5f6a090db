#pragma once
// Posted window messages (0x402, 0x467, ...). PostMessage hands a message to the installed sink
// and never waits; the sink brings it to the UI thread, which delivers it to the window's handler
// with DeliverMessage. Headless tests install a ManualMessageQueue and drain it; the editor installs a
// sink that posts a queued Qt event which calls DeliverMessage on the UI thread.
//
// Windows are handlers registered with a MessageWindow; their handles are never reused, so a
// message whose window has gone by delivery time is dropped. A message posted to the null window
// (the thread-message form) is given to the sink like any other and dropped at delivery.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/win32/types.h"

namespace zentrix::ui {

struct PostedMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The seam between posting threads and the UI thread. Post must not block and may be called on any thread.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Post(const PostedMessage& message) = 0;
};

// Installs the sink (null: none; messages are then dropped); answers the previous one. Not owned.
// Post is called under the sink lock: it must not post, install sinks or wait on the UI thread.
MessageSink* SetMessageSink(MessageSink* sink);

using WindowProc = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

// A window that receives messages for as long as it lives. Construct and destroy it on the UI thread.
class MessageWindow {
 public:
  explicit MessageWindow(WindowProc handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Whether the handle names a live window.
bool IsLiveWindow(HWND window);
// Calls the window's handler on the calling thread (the UI thread); false when the window is gone.
bool DeliverMessage(const PostedMessage& message, LRESULT* result = nullptr);

// A test double of the UI thread's queue: holds posted messages until the test drains them.
class ManualMessageQueue : public MessageSink {
 public:
  ManualMessageQueue();            // installs itself
  ~ManualMessageQueue() override;  // restores the previous sink
  ManualMessageQueue(const ManualMessageQueue&) = delete;
  ManualMessageQueue& operator=(const ManualMessageQueue&) = delete;

  void Post(const PostedMessage& message) override;
  std::size_t PendingCount() const;
  // The pending messages in posting order, without delivering them.
  std::vector<PostedMessage> Pending() const;
  // Removes and answers the pending messages without delivering them.
  std::vector<PostedMessage> Take();
  // Delivers pending messages in order, including those posted while delivering, until the queue is
  // empty or maxMessages were delivered; answers the number taken from the queue.
  std::size_t Drain(std::size_t maxMessages = static_cast<std::size_t>(-1));

 private:
  mutable std::mutex mutex_;
  std::deque<PostedMessage> queue_;
  MessageSink* previous_;
};

}  // namespace zentrix::ui

// Hands the message to the sink: TRUE when a sink took it, FALSE when none is installed.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's handler at once on the calling thread; 0 when the window is gone.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
