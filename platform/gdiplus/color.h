#pragma once
// A colour as the imaging layer hands it out: one 0xAARRGGBB value, straight (not premultiplied).
#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Color {
 public:
  Color() = default;
  explicit Color(ARGB value) : value_(value) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : value_(MakeARGB(a, r, g, b)) {}
  Color(BYTE r, BYTE g, BYTE b) : value_(MakeARGB(255, r, g, b)) {}

  static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
  }

  ARGB GetValue() const { return value_; }
  void SetValue(ARGB value) { value_ = value; }
  BYTE GetA() const { return BYTE(value_ >> 24); }
  BYTE GetR() const { return BYTE(value_ >> 16); }
  BYTE GetG() const { return BYTE(value_ >> 8); }
  BYTE GetB() const { return BYTE(value_); }

 private:
  ARGB value_ = 0xFF000000;
};

}  // namespace Gdiplus
