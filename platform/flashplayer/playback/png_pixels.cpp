/*
 * Decodes a PNG file into 8-bit RGBA rows with libpng's simplified interface. It refuses empty
 * pictures and any picture wider or taller than kMaxSide, and reports every failure as text in the
 * result instead of throwing.
 */
#include "platform/flashplayer/playback/png_pixels.h"

#include <png.h>

#include <cstring>

namespace zentrix::playback {

namespace {
constexpr png_uint_32 kMaxSide = 16384;
}

PngPixels ReadPngRgba(const std::filesystem::path& path) {
  PngPixels result;
  png_image image;
  // The simplified interface needs a zeroed png_image with its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    result.error = "cannot read " + path.string() + ": " + image.message;
    return result;
  }
  // At most 16384 by 16384 pixels, so the buffer stays within 1 GiB.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    result.error = "picture size out of range in " + path.string();
    png_image_free(&image);
    return result;
  }
  image.format = PNG_FORMAT_RGBA;
  result.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) {
    result.error = "cannot decode " + path.string() + ": " + image.message;
    // A failed decode leaves no partial pixels behind the error.
    result.rgba.clear();
    return result;
  }
  result.width = int(image.width);
  result.height = int(image.height);
  return result;
}

}  // namespace zentrix::playback
