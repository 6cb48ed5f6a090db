#pragma once
// Pens and brushes: what a device context outlines and fills with.
#include "platform/gdi/gdi_types.h"

class CPen {
 public:
  // A solid black pen of width 1.
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  // PS_SOLID, PS_DOT (every other pixel, at width 1; wider dotted pens draw solid) or PS_NULL
  // (draws nothing); a width below 1 counts as 1. FALSE, and the pen unchanged, for another style.
  BOOL CreatePen(int style, int width, COLORREF color);

  int Style() const { return style_; }
  int Width() const { return width_; }
  COLORREF Color() const { return color_; }

 private:
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = RGB(0, 0, 0);
};

class CBrush {
 public:
  // A solid white brush.
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) {
    color_ = color;
    hollow_ = false;
    return TRUE;
  }
  // The null brush: fills nothing.
  static CBrush Hollow() {
    CBrush brush;
    brush.hollow_ = true;
    return brush;
  }

  bool IsHollow() const { return hollow_; }
  COLORREF Color() const { return color_; }

 private:
  COLORREF color_ = RGB(255, 255, 255);
  bool hollow_ = false;
};
