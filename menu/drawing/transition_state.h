#pragma once
// What a transition effect carries from one use of an effect to the next: an integer and two
// doubles. Their meaning belongs to the effect plug-in.
#include <cstdint>

struct TransitionState {
  int32_t value = 0;
  double first = 0.0;
  double second = 0.0;

  void Clear() { *this = TransitionState(); }
  void Set(int32_t newValue, double newFirst, double newSecond) {
    value = newValue;
    first = newFirst;
    second = newSecond;
  }
  int32_t GetValue() const { return value; }
  double GetFirst() const { return first; }
  double GetSecond() const { return second; }
  bool IsValueZero() const { return value == 0; }
};
