/*
 * Stores a frame's pixels row by row, each row padded to a stride. MakeSurface validates the size
 * and format and allocates zeroed pixels. UnpackRow and PackRow convert rows to and from straight
 * 32-bit ARGB. ConvertRegion copies raw bytes when the formats match and otherwise passes each row
 * through that ARGB form. Premultiply and Unpremultiply translate PARGB pixels on the way.
 */
#include "platform/gdiplus/surface.h"

#include <algorithm>
#include <new>

#include "platform/gdiplus/config.h"

namespace Gdiplus::detail {

bool IsStoredFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat8bppIndexed:
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
      return true;
    default:
      return false;
  }
}

INT StrideFor(PixelFormat format, INT width) {
  std::int64_t bits = std::int64_t(width) * GetPixelFormatSize(format);
  // Rounds the row up to whole 32-bit words: 24bpp at width 5 is 120 bits, giving 16 bytes.
  return INT(((bits + 31) / 32) * 4);
}

Status CheckSize(INT width, INT height) {
  if (width <= 0 || height <= 0 || width > config::kMaxSide || height > config::kMaxSide)
    return InvalidParameter;
  // A side out of range is a bad parameter, but a valid shape that holds too many pixels counts as
  // too much memory.
  if (std::uint64_t(width) * std::uint64_t(height) > config::kMaxPixels) return OutOfMemory;
  return Ok;
}

Status MakeSurface(INT width, INT height, PixelFormat format, Surface* out) {
  if (Status size = CheckSize(width, height); size != Ok) return size;
  if (!IsStoredFormat(format)) return NotImplemented;
  Surface s;
  s.width = width;
  s.height = height;
  s.format = format;
  s.stride = StrideFor(format, width);
  // A failed allocation is reported as OutOfMemory, not thrown.
  try {
    s.pixels.assign(std::size_t(s.stride) * std::size_t(height), 0);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  // An indexed surface gets a grey palette, so every index maps to a colour.
  if (format == PixelFormat8bppIndexed) {
    s.palette = GreyPalette();
    s.paletteFlags = PaletteFlagsGrayScale;
  }
  *out = std::move(s);
  return Ok;
}

std::vector<ARGB> GreyPalette() {
  std::vector<ARGB> palette(256);
  // Entry i is opaque grey (i, i, i): entry 128 is 0xFF808080.
  for (UINT i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
  return palette;
}

static inline BYTE Expand5(UINT v) {
  // Repeats the top bits in the low ones, so 31 maps to 255, 0 to 0 and 16 to 132.
  return BYTE((v << 3) | (v >> 2));
}
static inline BYTE Expand6(UINT v) {
  // The same for six bits: 63 maps to 255 and 32 to 130.
  return BYTE((v << 2) | (v >> 4));
}

ARGB Premultiply(ARGB c) {
  UINT a = c >> 24;
  if (a == 255) return c;
  // Rounds to nearest: alpha 128 and channel 255 give (32640 + 127) / 255 = 128.
  auto mul = [a](UINT v) { return (v * a + 127) / 255; };
  return (a << 24) | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
}

ARGB Unpremultiply(ARGB c) {
  UINT a = c >> 24;
  if (a == 255) return c;
  // A fully transparent pixel has no colour to recover and becomes 0.
  if (a == 0) return 0;
  // Clamps channels that exceed alpha: alpha 128 and channel 200 give 398, clamped to 255.
  auto div = [a](UINT v) { return std::min<UINT>(255, (v * 255 + a / 2) / a); };
  return (a << 24) | (div((c >> 16) & 0xFF) << 16) | (div((c >> 8) & 0xFF) << 8) | div(c & 0xFF);
}

void UnpackRow(PixelFormat format, const BYTE* row, INT count, const std::vector<ARGB>& palette, ARGB* out) {
  for (INT x = 0; x < count; ++x) {
    switch (format) {
      case PixelFormat8bppIndexed: {
        BYTE index = row[x];
        // An index past the palette's end reads as opaque black.
        out[x] = index < palette.size() ? palette[index] : 0xFF000000u;
        break;
      }
      case PixelFormat16bppRGB555:
      case PixelFormat16bppARGB1555: {
        UINT v = UINT(row[2 * x]) | (UINT(row[2 * x + 1]) << 8);
        // RGB555 is always opaque; in ARGB1555 the top bit alone is the alpha.
        UINT a = format == PixelFormat16bppRGB555 || (v & 0x8000) ? 255 : 0;
        out[x] = (a << 24) | (UINT(Expand5((v >> 10) & 31)) << 16) | (UINT(Expand5((v >> 5) & 31)) << 8) |
                 Expand5(v & 31);
        break;
      }
      case PixelFormat16bppRGB565: {
        UINT v = UINT(row[2 * x]) | (UINT(row[2 * x + 1]) << 8);
        out[x] = 0xFF000000u | (UINT(Expand5(v >> 11)) << 16) | (UINT(Expand6((v >> 5) & 63)) << 8) |
                 Expand5(v & 31);
        break;
      }
      case PixelFormat24bppRGB: {
        const BYTE* p = row + 3 * x;
        // Memory order is blue, green, red.
        out[x] = 0xFF000000u | (UINT(p[2]) << 16) | (UINT(p[1]) << 8) | p[0];
        break;
      }
      case PixelFormat32bppRGB:
      case PixelFormat32bppARGB:
      case PixelFormat32bppPARGB: {
        const BYTE* p = row + 4 * x;
        // Little-endian B, G, R, A bytes; RGB forces the alpha to opaque.
        ARGB v = (UINT(p[3]) << 24) | (UINT(p[2]) << 16) | (UINT(p[1]) << 8) | p[0];
        if (format == PixelFormat32bppRGB) v |= 0xFF000000u;
        if (format == PixelFormat32bppPARGB) v = Unpremultiply(v);
        out[x] = v;
        break;
      }
      default:
        out[x] = 0;
    }
  }
}

void PackRow(PixelFormat format, const ARGB* in, INT count, BYTE* row) {
  for (INT x = 0; x < count; ++x) {
    ARGB c = in[x];
    UINT a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (format) {
      case PixelFormat16bppRGB555:
      case PixelFormat16bppARGB1555: {
        // Keeps the top bits of each channel; 255 packs to 31, which Expand5 restores to 255.
        UINT v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        // Alpha is rounded to one bit: 128 and above becomes opaque.
        if (format == PixelFormat16bppARGB1555 && a >= 128) v |= 0x8000;
        row[2 * x] = BYTE(v);
        row[2 * x + 1] = BYTE(v >> 8);
        break;
      }
      case PixelFormat16bppRGB565: {
        UINT v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        row[2 * x] = BYTE(v);
        row[2 * x + 1] = BYTE(v >> 8);
        break;
      }
      case PixelFormat24bppRGB:
        row[3 * x] = BYTE(b);
        row[3 * x + 1] = BYTE(g);
        row[3 * x + 2] = BYTE(r);
        break;
      case PixelFormat32bppRGB:
      case PixelFormat32bppARGB:
      case PixelFormat32bppPARGB: {
        if (format == PixelFormat32bppRGB) c |= 0xFF000000u;
        if (format == PixelFormat32bppPARGB) c = Premultiply(c);
        BYTE* p = row + 4 * x;
        p[0] = BYTE(c);
        p[1] = BYTE(c >> 8);
        p[2] = BYTE(c >> 16);
        p[3] = BYTE(c >> 24);
        break;
      }
      // Indexed and other formats are left untouched; ConvertRegion never packs into an indexed
      // target.
      default:
        break;
    }
  }
}

ARGB ReadPixel(const Surface& surface, INT x, INT y) {
  ARGB value = 0;
  const BYTE* row = surface.Row(y);
  // Every stored format has a whole number of bytes per pixel.
  INT bytesPerPixel = INT(GetPixelFormatSize(surface.format) / 8);
  UnpackRow(surface.format, row + std::size_t(x) * bytesPerPixel, 1, surface.palette, &value);
  return value;
}

Status ConvertRegion(const Surface& source, INT x, INT y, INT width, INT height, PixelFormat target,
                     Surface* out) {
  // The region must lie wholly inside the source.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > source.width || y + height > source.height)
    return InvalidParameter;
  // PackRow cannot choose palette indices, so an indexed target needs the same indexed source.
  if (IsIndexedPixelFormat(target) && target != source.format) return InvalidParameter;
  Surface result;
  Status status = MakeSurface(width, height, target, &result);
  if (status != Ok) return status;
  INT bytesPerPixel = INT(GetPixelFormatSize(source.format) / 8);
  // A matching format is copied byte for byte, with its palette.
  if (target == source.format) {
    for (INT row = 0; row < height; ++row)
      std::copy_n(source.Row(y + row) + std::size_t(x) * bytesPerPixel, std::size_t(width) * bytesPerPixel,
                  result.Row(row));
    result.palette = source.palette;
    result.paletteFlags = source.paletteFlags;
  } else {
    // Each row goes through straight ARGB, so a PARGB source is unpremultiplied and a PARGB target
    // premultiplied again.
    std::vector<ARGB> line(static_cast<std::size_t>(width));
    for (INT row = 0; row < height; ++row) {
      UnpackRow(source.format, source.Row(y + row) + std::size_t(x) * bytesPerPixel, width, source.palette,
                line.data());
      PackRow(target, line.data(), width, result.Row(row));
    }
  }
  *out = std::move(result);
  return Ok;
}

}  // namespace Gdiplus::detail
