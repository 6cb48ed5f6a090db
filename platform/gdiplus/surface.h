#pragma once
// The pixels of one picture frame in a stored pixel format, and the conversions between
// pixel formats that locking, cloning and encoding go through. Internal to the imaging layer.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus::detail {

struct Surface {
  INT width = 0;
  INT height = 0;
  PixelFormat format = PixelFormatUndefined;
  INT stride = 0;  // bytes per row, a multiple of 4
  std::vector<BYTE> pixels;
  std::vector<ARGB> palette;  // indexed formats only
  UINT paletteFlags = 0;

  BYTE* Row(INT y) { return pixels.data() + std::size_t(y) * std::size_t(stride); }
  const BYTE* Row(INT y) const { return pixels.data() + std::size_t(y) * std::size_t(stride); }
};

// Formats a picture can be stored and locked in.
bool IsStoredFormat(PixelFormat format);

// Row bytes for a width, padded to a multiple of 4.
INT StrideFor(PixelFormat format, INT width);

// Ok, InvalidParameter (a side not above 0 or too long) or OutOfMemory (above the size limit).
Status CheckSize(INT width, INT height);

// A zero-filled surface; Ok, InvalidParameter (bad size), NotImplemented (format) or
// OutOfMemory (above the layer's size limit, or memory ran out).
Status MakeSurface(INT width, INT height, PixelFormat format, Surface* out);

// Straight ARGB of `count` pixels of a row in `format`.
void UnpackRow(PixelFormat format, const BYTE* row, INT count, const std::vector<ARGB>& palette, ARGB* out);
// Writes `count` straight ARGB pixels into a row in a non-indexed `format`.
void PackRow(PixelFormat format, const ARGB* in, INT count, BYTE* row);

ARGB ReadPixel(const Surface& surface, INT x, INT y);

// A copy of a region in another format. An indexed target is possible only from the same format
// (the palette is kept); InvalidParameter otherwise.
Status ConvertRegion(const Surface& source, INT x, INT y, INT width, INT height, PixelFormat target,
                     Surface* out);

ARGB Premultiply(ARGB straight);
ARGB Unpremultiply(ARGB premultiplied);

// A greyscale palette of 256 entries (also the palette of a new 8-bit indexed picture).
std::vector<ARGB> GreyPalette();

}  // namespace Gdiplus::detail
