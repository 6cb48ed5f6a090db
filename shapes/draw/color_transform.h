#pragma once
// A colour transform hung on the drawing records of a placed element: multipliers in percent,
// offsets, and a spare value that is carried along.
#include <cstdint>

class CColorTansform {
 public:
  CColorTansform() = default;
  virtual ~CColorTansform() = default;
  CColorTansform(const CColorTansform&) = default;
  CColorTansform& operator=(const CColorTansform&) = default;

  int32_t redMultiplier = 100;
  int32_t greenMultiplier = 100;
  int32_t blueMultiplier = 100;
  int32_t alphaMultiplier = 100;
  int32_t redOffset = 0;
  int32_t greenOffset = 0;
  int32_t blueOffset = 0;
  int32_t alphaOffset = 0;
  int32_t spare = 0;
  CColorTansform* next = nullptr;
};
