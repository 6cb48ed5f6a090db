// Windows bitmap files: uncompressed and bit-field pictures of 1, 4, 8, 16, 24 and 32 bits.
// 1, 4 and 8 bits decode to 8-bit indexed, 16 bits to RGB555 or RGB565, 24 bits to 24-bit RGB,
// 32 bits to 32-bit RGB (32-bit ARGB with an alpha mask). Run-length compressed files are
// refused as not implemented.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/gdiplus/codecs.h"

namespace Gdiplus::detail {
namespace {

// Little-endian reads and writes, the byte order of every field in the file.
UINT U16(const std::uint8_t* p) {
  return UINT(p[0]) | (UINT(p[1]) << 8);
}
UINT U32(const std::uint8_t* p) {
  return U16(p) | (U16(p + 2) << 16);
}
void Put16(Bytes& out, UINT v) {
  out.push_back(BYTE(v)), out.push_back(BYTE(v >> 8));
}
void Put32(Bytes& out, UINT v) {
  Put16(out, v & 0xFFFF), Put16(out, v >> 16);
}

// One channel of a bit-field pixel, scaled to 8 bits.
BYTE Channel(UINT pixel, UINT mask) {
  // Scales a field of any width to 0–255. Mask 0x7E0 has shift 5 and 6 bits, so max is 63; a field
  // value of 32 gives 32 * 255 / 63 = 129, and 63 gives 255. A zero mask reads as 0.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  UINT bits = std::popcount(mask >> shift);
  UINT value = (pixel & mask) >> shift;
  // A 32-bit-wide mask is handled apart, because 1u << 32 is undefined.
  UINT max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  // A 64-bit product keeps value * 255 from overflowing for wide masks.
  return BYTE(std::uint64_t(value) * 255 / max);
}

constexpr UINT kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

}  // namespace

Status DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage* out, PictureAllowance* allowance) {
  // 26 bytes hold the 14-byte file header plus the smallest, 12-byte, info header.
  if (size < 26) return GenericError;
  UINT pixelOffset = U32(data + 10);
  UINT headerSize = U32(data + 14);
  // The 64-bit sum keeps a huge header size from wrapping past the check.
  if (headerSize < 12 || 14 + std::uint64_t(headerSize) > size) return GenericError;
  const std::uint8_t* h = data + 14;
  std::int64_t width, height;
  UINT bits, compression = kRgb, colours = 0;
  UINT masks[4] = {0, 0, 0, 0};
  std::size_t paletteEntrySize = 4;
  if (headerSize == 12) {
    // The 12-byte header has an unsigned 16-bit width, a signed 16-bit height and 3-byte palette
    // entries.
    width = U16(h + 4), height = std::int16_t(U16(h + 6)), bits = U16(h + 10);
    paletteEntrySize = 3;
  } else {
    if (headerSize < 40) return GenericError;
    width = std::int32_t(U32(h + 4)), height = std::int32_t(U32(h + 8)), bits = U16(h + 14);
    compression = U32(h + 16), colours = U32(h + 32);
    if (compression == kBitFields || compression == kAlphaBitFields) {
      std::size_t count = compression == kAlphaBitFields ? 4 : 3;
      // The masks follow a 40-byte header, or sit inside a longer one.
      if (14 + 40 + 4 * count > size) return GenericError;
      for (std::size_t i = 0; i < count; ++i) masks[i] = U32(h + 40 + 4 * i);
      // A header of 56 bytes or more carries an alpha mask even with plain bit fields.
      if (headerSize >= 56 && compression == kBitFields) masks[3] = U32(h + 52);
    } else if (compression != kRgb) {
      return NotImplemented;
    }
  }
  // A negative height means the rows are stored top first.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return GenericError;
  INT w = INT(width), ht = INT(height);

  PixelFormat format;
  switch (bits) {
    case 1:
    case 4:
    case 8:
      format = PixelFormat8bppIndexed;
      break;
    case 16:
      // Plain 16-bit data and the 5-5-5 masks give RGB555, 5-6-5 masks give RGB565, and any other
      // masks go through 32-bit ARGB.
      format = compression == kRgb || (masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F)
                   ? PixelFormat16bppRGB555
               : masks[0] == 0xF800 && masks[1] == 0x7E0 && masks[2] == 0x1F ? PixelFormat16bppRGB565
                                                                             : PixelFormat32bppARGB;
      break;
    case 24:
      format = PixelFormat24bppRGB;
      break;
    case 32:
      format = compression != kRgb && masks[3] != 0 ? PixelFormat32bppARGB : PixelFormat32bppRGB;
      break;
    default:
      return GenericError;
  }
  // Unusual 16-bit masks without an alpha mask are held as 32-bit RGB instead.
  if (bits == 16 && format == PixelFormat32bppARGB && masks[3] == 0) format = PixelFormat32bppRGB;
  // The rows are stored uncompressed: a file shorter than them cannot fill its picture, which is
  // refused before it is made.
  std::size_t rowBytes = ((std::size_t(w) * bits + 31) / 32) * 4;
  // Testing pixelOffset first keeps size - pixelOffset from wrapping.
  if (pixelOffset > size || rowBytes * std::size_t(ht) > size - pixelOffset) return OutOfMemory;
  // The allowance is asked only for sizes CheckSize accepts. Other sizes fail in MakeSurface,
  // whose InvalidParameter is reported as GenericError.
  if (CheckSize(w, ht) == Ok && !Allowed(allowance, SurfaceBytes(w, ht, format))) return OutOfMemory;
  Surface surface;
  if (Status status = MakeSurface(w, ht, format, &surface); status != Ok)
    return status == InvalidParameter ? GenericError : status;

  if (bits <= 8) {
    std::size_t paletteStart = 14 + std::size_t(headerSize);
    // With bit fields, the palette follows the three 4-byte masks.
    if (compression == kBitFields) paletteStart += 12;
    // A colour count of 0 means the full 1 << bits; larger counts are capped, so 300 colours at 8
    // bits become 256.
    UINT count = colours ? std::min<UINT>(colours, 1u << bits) : 1u << bits;
    if (paletteStart + std::size_t(count) * paletteEntrySize > size) return GenericError;
    surface.palette.resize(count);
    for (UINT i = 0; i < count; ++i) {
      const std::uint8_t* e = data + paletteStart + i * paletteEntrySize;
      // Entries are stored blue, green, red; every palette colour is made opaque.
      surface.palette[i] = 0xFF000000u | (UINT(e[2]) << 16) | (UINT(e[1]) << 8) | e[0];
    }
    surface.paletteFlags = 0;
  }
  bool viaMasks = bits == 16 ? format != PixelFormat16bppRGB555 && format != PixelFormat16bppRGB565
                             : bits == 32 && compression != kRgb;
  for (INT y = 0; y < ht; ++y) {
    // Unless topDown, file rows run from the bottom, so picture row 0 reads the last file row.
    const std::uint8_t* src = data + pixelOffset + rowBytes * std::size_t(topDown ? y : ht - 1 - y);
    BYTE* dst = surface.Row(y);
    if (bits < 8) {
      UINT perByte = 8 / bits, mask = (1u << bits) - 1;
      for (INT x = 0; x < w; ++x) {
        // Pixels fill each byte from its high bits. At 4 bits, x = 0 uses shift 4 and x = 1 uses
        // shift 0.
        UINT shift = 8 - bits * (UINT(x) % perByte + 1);
        dst[x] = BYTE((src[UINT(x) / perByte] >> shift) & mask);
      }
    } else if (viaMasks) {
      for (INT x = 0; x < w; ++x) {
        UINT p = bits == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
        ARGB c = (UINT(masks[3] ? Channel(p, masks[3]) : 255) << 24) | (UINT(Channel(p, masks[0])) << 16) |
                 (UINT(Channel(p, masks[1])) << 8) | Channel(p, masks[2]);
        // The masked formats are all 32-bit, so each pixel is 4 bytes wide.
        PackRow(format, &c, 1, dst + 4 * x);
      }
    } else {
      // Copies at most the shorter of the padded file row and the surface stride.
      std::memcpy(dst, src, std::min<std::size_t>(rowBytes, std::size_t(surface.stride)));
    }
  }
  DecodedImage result;
  result.rawFormat = ImageFormatBMP;
  result.frames.push_back(std::move(surface));
  *out = std::move(result);
  return Ok;
}

Status EncodeBmp(const Surface& surface, Bytes* out) {
  // 8-bit indexed, 16-bit RGB555 and 24/32-bit pictures keep their layout; RGB565 and ARGB1555
  // are written as 24-bit.
  PixelFormat format = surface.format;
  // Formats written differently are converted first: RGB565 and ARGB1555 to 24-bit, and PARGB to
  // ARGB.
  if (format == PixelFormat16bppRGB565 || format == PixelFormat16bppARGB1555) format = PixelFormat24bppRGB;
  if (format == PixelFormat32bppPARGB) format = PixelFormat32bppARGB;
  Surface converted;
  const Surface* source = &surface;
  if (format != surface.format) {
    if (Status status = ConvertRegion(surface, 0, 0, surface.width, surface.height, format, &converted);
        status != Ok)
      return status;
    source = &converted;
  }
  UINT bits = GetPixelFormatSize(format);
  UINT paletteCount = format == PixelFormat8bppIndexed ? UINT(source->palette.size()) : 0;
  // 14-byte file header, 40-byte info header, then 4 bytes per palette entry; 256 entries put the
  // pixels at 1078.
  UINT pixelOffset = 14 + 40 + 4 * paletteCount;
  std::size_t imageSize = std::size_t(source->stride) * source->height;
  Bytes bytes;
  bytes.reserve(pixelOffset + imageSize);
  bytes.push_back('B'), bytes.push_back('M');
  // Total file size, a zero reserved field and where the pixels start.
  Put32(bytes, UINT(pixelOffset + imageSize)), Put32(bytes, 0), Put32(bytes, pixelOffset);
  Put32(bytes, 40), Put32(bytes, UINT(source->width)), Put32(bytes, UINT(source->height));
  // One plane, the bit depth, uncompressed, and the size of the pixel data.
  Put16(bytes, 1), Put16(bytes, bits), Put32(bytes, kRgb), Put32(bytes, UINT(imageSize));
  Put32(bytes, 3780), Put32(bytes, 3780), Put32(bytes, paletteCount), Put32(bytes, 0);
  // The top byte of each palette entry is written as 0.
  for (UINT i = 0; i < paletteCount; ++i) Put32(bytes, source->palette[i] & 0x00FFFFFFu);
  // Rows are written bottom first to match the positive height, each as a full surface stride.
  for (INT y = source->height - 1; y >= 0; --y)
    bytes.insert(bytes.end(), source->Row(y), source->Row(y) + source->stride);
  *out = std::move(bytes);
  return Ok;
}

}  // namespace Gdiplus::detail
