/*
 * Checks the pen style, then stores a width of at least 1 and the colour's low 24 bits.
 */
#include "platform/gdi/pen_brush.h"

#include <algorithm>

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DOT && style != PS_NULL) return FALSE;
  style_ = style;
  width_ = std::max(width, 1);
  color_ = color & 0xFFFFFF;
  return TRUE;
}
