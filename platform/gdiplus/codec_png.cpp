// PNG through libpng's simplified interface. Paletted pictures decode to 8-bit indexed (palette
// alpha kept), pictures with alpha to 32-bit ARGB, the rest to 24-bit RGB.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/codecs.h"
#include "platform/gdiplus/config.h"
#include "platform/gdiplus/picture_header.h"

namespace Gdiplus::detail {
namespace {

// Chunks libpng would keep in memory for a picture that uses none of them: texts (a compressed one
// inflated whole, each up to megabytes, up to a thousand of them) and suggested palettes.
bool IsKeptButUnused(const std::uint8_t* type) {
  return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 ||
         std::memcmp(type, "iTXt", 4) == 0 || std::memcmp(type, "sPLT", 4) == 0;
}

// The file without the chunks the picture does not use, when it has any (else empty): one pass
// over the chunks, whose data is not read. *cutShort tells of a chunk that runs past the file's
// end: libpng takes memory for such a chunk by the length it declares (up to 2 GB) before it finds
// the data missing.
Bytes WithoutUnusedChunks(const std::uint8_t* data, std::size_t size, bool* cutShort) {
  Bytes kept;
  std::size_t copiedTo = 0;
  const PngChunkWalk walk =
      WalkPngChunks(data, size, [&](const std::uint8_t* type, std::size_t begin, std::size_t end) {
        if (!IsKeptButUnused(type)) return;
        kept.insert(kept.end(), data + copiedTo, data + begin);
        copiedTo = end;
      });
  *cutShort = walk == PngChunkWalk::runsPastData;
  if (copiedTo > 0) kept.insert(kept.end(), data + copiedTo, data + size);
  return kept;
}

}  // namespace

Status DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage* out, PictureAllowance* allowance) {
  bool cutShort = false;
  const Bytes used = WithoutUnusedChunks(data, size, &cutShort);
  if (cutShort) return GenericError;
  if (!used.empty()) data = used.data(), size = used.size();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return GenericError;
  bool mapped = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  PixelFormat format = mapped ? PixelFormat8bppIndexed : alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  // Each row inflates to a filter byte and at least one bit a pixel: a file that could not
  // inflate to that much cannot fill its picture, which is refused before it is made.
  const std::uint64_t leastRaw = std::uint64_t(image.height) * (1 + (std::uint64_t(image.width) + 7) / 8);
  if (leastRaw > std::uint64_t(size) * config::kMostInflateRatio) {
    png_image_free(&image);
    return OutOfMemory;
  }
  const INT width = INT(std::min<png_uint_32>(image.width, 0x7FFFFFFF));
  const INT height = INT(std::min<png_uint_32>(image.height, 0x7FFFFFFF));
  if (CheckSize(width, height) == Ok && !Allowed(allowance, SurfaceBytes(width, height, format))) {
    png_image_free(&image);
    return OutOfMemory;
  }
  Surface surface;
  Status status = MakeSurface(width, height, format, &surface);
  if (status != Ok) {
    png_image_free(&image);
    return status;
  }
  if (mapped) {
    image.format = PNG_FORMAT_BGRA_COLORMAP;
    std::vector<BYTE> colormap(256 * 4);
    if (!png_image_finish_read(&image, nullptr, surface.pixels.data(), surface.stride, colormap.data()))
      return GenericError;
    UINT entries = std::min<UINT>(image.colormap_entries, 256);
    surface.palette.assign(entries, 0);
    surface.paletteFlags = 0;
    for (UINT i = 0; i < entries; ++i) {
      const BYTE* e = &colormap[4 * i];
      surface.palette[i] = (UINT(e[3]) << 24) | (UINT(e[2]) << 16) | (UINT(e[1]) << 8) | e[0];
      if (e[3] != 255) surface.paletteFlags |= PaletteFlagsHasAlpha;
    }
  } else {
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    if (!png_image_finish_read(&image, nullptr, surface.pixels.data(), surface.stride, nullptr))
      return GenericError;
  }
  DecodedImage result;
  result.rawFormat = ImageFormatPNG;
  result.frames.push_back(std::move(surface));
  *out = std::move(result);
  return Ok;
}

Status EncodePng(const Surface& surface, Bytes* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(surface.width);
  image.height = png_uint_32(surface.height);
  std::vector<BYTE> pixels;
  std::vector<BYTE> colormap;
  const void* buffer = surface.pixels.data();
  png_int_32 stride = surface.stride;
  if (surface.format == PixelFormat8bppIndexed) {
    image.format = PNG_FORMAT_BGRA_COLORMAP;
    UINT entries = std::max<UINT>(1, UINT(surface.palette.size()));
    image.colormap_entries = entries;
    colormap.assign(std::size_t(entries) * 4, 0);
    for (std::size_t i = 0; i < surface.palette.size(); ++i) {
      ARGB c = surface.palette[i];
      colormap[4 * i] = BYTE(c), colormap[4 * i + 1] = BYTE(c >> 8);
      colormap[4 * i + 2] = BYTE(c >> 16), colormap[4 * i + 3] = BYTE(c >> 24);
    }
    // Indices beyond the palette would make the file unreadable.
    bool outside = false;
    for (INT y = 0; y < surface.height && !outside; ++y)
      for (INT x = 0; x < surface.width; ++x)
        if (surface.Row(y)[x] >= entries) outside = true;
    if (outside) return InvalidParameter;
  } else {
    bool alpha = IsAlphaPixelFormat(surface.format);
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    if (surface.format != (alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB)) {
      Surface converted;
      Status status = ConvertRegion(surface, 0, 0, surface.width, surface.height,
                                    alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB, &converted);
      if (status != Ok) return status;
      pixels = std::move(converted.pixels);
      buffer = pixels.data();
      stride = converted.stride;
    }
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, buffer, stride,
                                       colormap.empty() ? nullptr : colormap.data()))
    return GenericError;
  out->resize(size);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, buffer, stride,
                                 colormap.empty() ? nullptr : colormap.data()))
    return GenericError;
  out->resize(size);
  return Ok;
}

}  // namespace Gdiplus::detail
