#pragma once
// Screen coordinates are whole pixels: truncated toward zero, held inside the int range.
#include <climits>
#include <cmath>

inline int ScreenInt(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}
