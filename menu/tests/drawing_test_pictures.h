#pragma once
// Picture files for the drawing tests, made here: PNG and JPEG through the imaging layer's
// encoders, animated GIFs assembled byte by byte (gif_bytes.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/image.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/tests/gif_bytes.h"
#include "platform/testing/test_output.h"

namespace zentrix::drawing_test {

using Bytes = std::vector<unsigned char>;

// A w x h picture of one colour (0xAARRGGBB), saved with the encoder of that format.
inline std::filesystem::path WriteEncodedPicture(const std::string& name, const Gdiplus::GUID& format, int w,
                                                 int h, Gdiplus::ARGB colour) {
  Gdiplus::Bitmap picture(w, h, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.SetPixel(x, y, Gdiplus::Color(colour));
  Gdiplus::CLSID encoder{};
  EXPECT_EQ(GetEncoderClsid(format, &encoder), 1);
  const std::filesystem::path path = testing::OutputDir() / name;
  const std::u16string wide = path.u16string();
  EXPECT_EQ(picture.Save(wide.c_str(), &encoder), Gdiplus::Ok);
  return path;
}

using gdiplus_test::LzwPixels;
using gdiplus_test::MakeGif;
using gdiplus_test::PutWord;

inline std::filesystem::path WriteBytes(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path path = testing::OutputDir() / name;
  testing::WriteFile(path, bytes);
  return path;
}

}  // namespace zentrix::drawing_test
