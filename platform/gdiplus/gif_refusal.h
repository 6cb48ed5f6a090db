#pragma once
// Why the layer refuses to decode a GIF whose logical screen it takes (a screen too large is told by
// its header: picture_header.h): its frames are each a whole screen, and the work of one decode is
// bounded (config.h). Found by reading the file's images as a decode does, without keeping a frame.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

struct GifRefusal {
  enum class Bound {
    none,          // it decodes within the bounds, or is damaged before one is met, or is no GIF
    totalPixels,   // its frames hold more pixels in all than config::kMaxPixels
    sparseScreen,  // its screen is above config::kFreeGifScreenPixels and its first image covers
                   // less than one pixel in config::kGifScreenPixelsPerImagePixel of it
  };
  Bound bound = Bound::none;
  UINT width = 0;  // the logical screen: the size of every frame
  UINT height = 0;
  std::uint64_t frames = 0;  // the images the file holds, counted to its end (or to damage)
  UINT imageWidth = 0;       // the first image
  UINT imageHeight = 0;
};

// Reads the GIF's images in order, applying the decoder's bounds as it does, and answers the first
// bound that refuses it. Costs the decoding of the images before the refusal (their codes), never
// their frames.
GifRefusal FindGifRefusal(const std::uint8_t* data, std::size_t size);

}  // namespace Gdiplus
