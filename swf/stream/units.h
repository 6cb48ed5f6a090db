#pragma once
// Unit conversions between the models and SWF fields; one named conversion per unit.
#include <cmath>
#include <cstdint>

// Truncates toward zero, saturating at the int32 limits; NaN gives 0.
inline int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Pixels to twips (1/20 pixel), truncating.
inline int32_t PixelsToTwips(double pixels) {
  return TruncToInt32(pixels * 20.0);
}

// Twips to pixels.
inline double TwipsToPixels(int32_t twips) {
  return twips / 20.0;
}
