/*
 * Plain value types for points, sizes and rectangles in LONG coordinates. CRect works out its
 * width, height, corners and centre from its four edges on each call. Its moving and resizing
 * methods shift edges without reordering them. A rectangle whose right edge lies left of its left
 * edge therefore keeps a negative width until NormalizeRect is called.
 */
#pragma once
// The framework's point, size and rectangle: plain LONG coordinates, no normalisation unless asked.
#include <utility>

#include "platform/win32/types.h"

struct CPoint {
  LONG x = 0;
  LONG y = 0;
  CPoint() = default;
  CPoint(LONG px, LONG py) : x(px), y(py) {}
  bool operator==(const CPoint& other) const = default;
};

struct CSize {
  LONG cx = 0;
  LONG cy = 0;
  CSize() = default;
  CSize(LONG w, LONG h) : cx(w), cy(h) {}
  bool operator==(const CSize& other) const = default;
};

struct CRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  CRect() = default;
  CRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division truncates toward zero, so edges -3 and 0 give a centre of -1, not -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Empty: no positive width or height.
  bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  // Null means all four edges are zero, so (5,5,5,9) is empty but not null.
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Inside: left/top inclusive, right/bottom exclusive.
  bool PtInRect(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(LONG l, LONG t, LONG r, LONG b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { *this = CRect(); }
  void OffsetRect(LONG dx, LONG dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  // Each edge moves outward, so the width grows by 2*dx: (0,0,10,10) inflated by 2,3 becomes
  // (-2,-3,12,13), 14 wide and 16 high.
  void InflateRect(LONG dx, LONG dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  bool operator==(const CRect& other) const = default;
};
