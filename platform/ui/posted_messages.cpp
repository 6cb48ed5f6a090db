/*
 * Keeps one process-wide registry, guarded by a single mutex, that maps made-up window handles to
 * shared handlers and holds the current message sink. MessageWindow adds a handler under a fresh
 * handle and removes it when destroyed. PostMessage hands a message to the sink while holding the
 * registry lock. SendMessage and DeliverMessage look up the handler and call it after the lock is
 * released. ManualMessageQueue installs itself as the sink on construction and restores the
 * previous sink on destruction, so nested queues must be destroyed in reverse order.
 */
#include "platform/ui/posted_messages.h"

#include <map>
#include <memory>

namespace zentrix::ui {

namespace {

struct Windows {
  std::mutex mutex;
  std::map<std::uintptr_t, std::shared_ptr<WindowProc>> handlers;
  // Handles go 0x1000, 0x1010, 0x1020 and so on and are never handed out twice, so a stale handle
  // or the null window finds no entry.
  std::uintptr_t next = 0x1000;
  MessageSink* sink = nullptr;
};

Windows& TheWindows() {
  static Windows windows;
  return windows;
}

// The copied shared_ptr keeps the handler alive while it runs, even if its MessageWindow is
// destroyed meanwhile; the result is null for an unknown handle.
std::shared_ptr<WindowProc> HandlerOf(HWND window) {
  Windows& windows = TheWindows();
  std::lock_guard lock(windows.mutex);
  auto it = windows.handlers.find(reinterpret_cast<std::uintptr_t>(window));
  return it == windows.handlers.end() ? nullptr : it->second;
}

}  // namespace

MessageSink* SetMessageSink(MessageSink* sink) {
  Windows& windows = TheWindows();
  std::lock_guard lock(windows.mutex);
  MessageSink* previous = windows.sink;
  windows.sink = sink;
  return previous;
}

MessageWindow::MessageWindow(WindowProc handler) {
  Windows& windows = TheWindows();
  std::lock_guard lock(windows.mutex);
  std::uintptr_t id = windows.next;
  windows.next += 0x10;
  windows.handlers[id] = std::make_shared<WindowProc>(std::move(handler));
  hwnd_ = reinterpret_cast<HWND>(id);
}

MessageWindow::~MessageWindow() {
  Windows& windows = TheWindows();
  std::lock_guard lock(windows.mutex);
  windows.handlers.erase(reinterpret_cast<std::uintptr_t>(hwnd_));
}

bool IsLiveWindow(HWND window) {
  return HandlerOf(window) != nullptr;
}

bool DeliverMessage(const PostedMessage& message, LRESULT* result) {
  std::shared_ptr<WindowProc> handler = HandlerOf(message.window);
  if (!handler) return false;
  // The registry lock is no longer held here, so the handler may post, send, or create and destroy
  // windows without deadlocking on the non-recursive mutex.
  LRESULT answer = (*handler)(message.message, message.wParam, message.lParam);
  if (result) *result = answer;
  return true;
}

ManualMessageQueue::ManualMessageQueue() {
  previous_ = SetMessageSink(this);
}

ManualMessageQueue::~ManualMessageQueue() {
  SetMessageSink(previous_);
}

void ManualMessageQueue::Post(const PostedMessage& message) {
  std::lock_guard lock(mutex_);
  queue_.push_back(message);
}

std::size_t ManualMessageQueue::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::vector<PostedMessage> ManualMessageQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return std::vector<PostedMessage>(queue_.begin(), queue_.end());
}

std::vector<PostedMessage> ManualMessageQueue::Take() {
  std::lock_guard lock(mutex_);
  std::vector<PostedMessage> out(queue_.begin(), queue_.end());
  queue_.clear();
  return out;
}

// Each message is popped under the queue lock and delivered without it, so handlers can Post to
// this queue and those messages join the same drain. The count includes messages dropped because
// their window is gone.
std::size_t ManualMessageQueue::Drain(std::size_t maxMessages) {
  std::size_t taken = 0;
  while (taken < maxMessages) {
    PostedMessage message;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      message = queue_.front();
      queue_.pop_front();
    }
    ++taken;
    DeliverMessage(message);  // a message for a window that is gone is dropped
  }
  return taken;
}

}  // namespace zentrix::ui

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted under the lock, so that a sink being uninstalled is never called after it went away.
  zentrix::ui::Windows& windows = zentrix::ui::TheWindows();
  std::lock_guard lock(windows.mutex);
  if (!windows.sink) return FALSE;
  windows.sink->Post({window, message, wParam, lParam});
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The result stays 0 when the window is gone.
  zentrix::ui::DeliverMessage({window, message, wParam, lParam}, &result);
  return result;
}
