#pragma once
// A colour transform of a placed element: multipliers in percent and offsets.
#include <cstdint>

class CColorTansform {
 public:
  int32_t redMultiplier = 100;
  int32_t greenMultiplier = 100;
  int32_t blueMultiplier = 100;
  int32_t alphaMultiplier = 100;
  int32_t redOffset = 0;
  int32_t greenOffset = 0;
  int32_t blueOffset = 0;
  int32_t alphaOffset = 0;
  CColorTansform* next = nullptr;
};
