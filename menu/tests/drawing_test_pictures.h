#pragma once
// Picture files for the drawing tests, made here: PNG and JPEG through the imaging layer's
// encoders, animated GIFs assembled byte by byte (the imaging layer writes single-frame GIFs only).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/image.h"
#include "platform/gdiplus/bitmap.h"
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

// LZW data of a frame with a 4-colour table: a clear code before every pixel keeps every code
// 3 bits wide and the table empty, which every decoder takes.
inline Bytes LzwPixels(const std::vector<uint8_t>& pixels) {
  constexpr unsigned kClear = 4;
  constexpr unsigned kEnd = 5;
  std::vector<unsigned> codes;
  for (uint8_t p : pixels) {
    codes.push_back(kClear);
    codes.push_back(p & 3u);
  }
  codes.push_back(kEnd);
  Bytes packed;
  unsigned bits = 0;
  int count = 0;
  for (unsigned code : codes) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      packed.push_back(static_cast<unsigned char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) packed.push_back(static_cast<unsigned char>(bits & 0xFF));
  return packed;
}

inline void PutWord(Bytes& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// An animated GIF of w x h frames (indices 0 black, 1 red, 2 green, 3 blue), each frame with its
// delay in hundredths of a second (no graphic control block when `delays` is empty).
inline Bytes MakeGif(int w, int h, const std::vector<std::vector<uint8_t>>& frames,
                     const std::vector<unsigned>& delays) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(out, static_cast<unsigned>(w));
  PutWord(out, static_cast<unsigned>(h));
  out.insert(out.end(), {0xF1, 0x00, 0x00});
  out.insert(out.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i < delays.size()) {
      out.insert(out.end(), {0x21, 0xF9, 0x04, 0x04});
      PutWord(out, delays[i]);
      out.insert(out.end(), {0x00, 0x00});
    }
    out.push_back(0x2C);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, static_cast<unsigned>(w));
    PutWord(out, static_cast<unsigned>(h));
    out.push_back(0x00);
    out.push_back(0x02);
    const Bytes data = LzwPixels(frames[i]);
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      out.push_back(static_cast<unsigned char>(n));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0x00);
  }
  out.push_back(0x3B);
  return out;
}

inline std::filesystem::path WriteBytes(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path path = testing::OutputDir() / name;
  testing::WriteFile(path, bytes);
  return path;
}

}  // namespace zentrix::drawing_test
