#pragma once
// The drawing layer's scalar types and constants under the names the system's code uses.
#include "platform/win32/types.h"

// A colour as 0x00BBGGRR: red in the low byte.
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
  return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
  return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
  return BYTE((c >> 16) & 0xFF);
}

// What GetPixel answers outside the surface.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Polygon fill modes: ALTERNATE fills where a ray crosses the outline an odd number of times,
// WINDING where the outline winds round the point a non-zero number of times.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Region combination modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region kinds answered by the region calls.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Raster operations: how a pen's or brush's colour meets the pixel under it. R2_COPYPEN puts the
// colour; R2_NOTXORPEN the inverse of pixel XOR colour (drawing the same twice restores the pixels).
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;

// Stock objects (CDC::SelectStockObject).
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
