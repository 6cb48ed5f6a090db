#pragma once
// One level of the emitter's timeline, layer or frame stack: pushed for the emission of that
// level and popped when it ends, also when it ends by an exception (cancellation). ScopedValue
// does the same for one variable, ResetScope for a cache.
#include <deque>
#include <set>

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

// One open timeline: in the set of open timelines for the emission of that level, taken out when
// it ends (also by an exception).
template <typename T>
class SetEntry {
 public:
  SetEntry(std::set<T>& set, T entry) : set_(set), entry_(entry) { set_.insert(entry); }
  ~SetEntry() { set_.erase(entry_); }
  SetEntry(const SetEntry&) = delete;
  SetEntry& operator=(const SetEntry&) = delete;

 private:
  std::set<T>& set_;
  T entry_;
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

// Resets an object (its Reset) when a scope starts and again when it ends, also by an exception:
// look-ups that live no longer than the run that made them.
template <typename T>
class ResetScope {
 public:
  explicit ResetScope(T& object) : object_(object) { object_.Reset(); }
  ~ResetScope() { object_.Reset(); }
  ResetScope(const ResetScope&) = delete;
  ResetScope& operator=(const ResetScope&) = delete;

 private:
  T& object_;
};

}  // namespace emitter
