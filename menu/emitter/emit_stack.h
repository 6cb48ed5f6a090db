#pragma once
// One level of the emitter's timeline, layer or frame stack: pushed for the emission of that
// level and popped when it ends, also when it ends by an exception (cancellation).
#include <deque>

namespace emitter {

template <typename T>
class StackEntry {
 public:
  StackEntry(std::deque<T*>& stack, T* entry) : stack_(stack) { stack_.push_back(entry); }
  ~StackEntry() { stack_.pop_back(); }
  StackEntry(const StackEntry&) = delete;
  StackEntry& operator=(const StackEntry&) = delete;

 private:
  std::deque<T*>& stack_;
};

}  // namespace emitter
