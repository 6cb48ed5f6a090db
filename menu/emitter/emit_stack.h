#pragma once
// One level of the emitter's timeline, layer or frame stack: pushed for the emission of that
// level and popped when it ends, also when it ends by an exception (cancellation). ScopedValue
// does the same for one variable.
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

// Gives a variable a value for one scope and puts the old value back when the scope ends.
template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable_(variable), saved_(variable) { variable_ = value; }
  ~ScopedValue() { variable_ = saved_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& variable_;
  T saved_;
};

}  // namespace emitter
