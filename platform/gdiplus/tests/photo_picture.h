#pragma once
// A small photo-like picture for the tests of code that keeps or copies encoded pictures: its
// pixels change when its decoded JPEG is encoded as JPEG again.
#include <memory>

#include "platform/gdiplus/bitmap.h"

namespace gdiplus_test {

inline std::unique_ptr<Gdiplus::Bitmap> PhotoLikePicture() {
  auto picture = std::make_unique<Gdiplus::Bitmap>(32, 32, Gdiplus::PixelFormat24bppRGB);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      picture->SetPixel(x, y,
                        Gdiplus::Color(static_cast<BYTE>(x * 37 + y * 11), static_cast<BYTE>(x * y * 5),
                                       static_cast<BYTE>(255 - y * 7)));
  return picture;
}

}  // namespace gdiplus_test
