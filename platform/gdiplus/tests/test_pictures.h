#pragma once
// Pictures made in code for the imaging tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

namespace gdiplus_test {

using Bytes = std::vector<std::uint8_t>;

// The class id of the installed encoder with that MIME type; fails the test when missing.
Gdiplus::CLSID EncoderFor(const char16_t* mime);

// Encodes a bitmap with an encoder (and, for JPEG, a quality) and returns the bytes.
Bytes Encode(Gdiplus::Bitmap& bitmap, const char16_t* mime, int quality = -1);

// Decodes bytes through a memory stream.
std::unique_ptr<Gdiplus::Bitmap> Decode(const Bytes& bytes);

// A w x h 32-bit ARGB picture whose pixel (x, y) is colour(x, y).
template <typename F>
std::unique_ptr<Gdiplus::Bitmap> MakeArgb(int w, int h, F colour,
                                          Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppARGB) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(colour(x, y)));
  return bitmap;
}

// A GIF of the given frames (each w x h indices into a 4-colour palette: black, red, green, blue;
// index 3 is transparent when `transparent`) with per-frame delays in hundredths.
// Interlaced frames store their rows in four passes; loops >= 0 adds a NETSCAPE2.0 loop count.
Bytes MakeAnimatedGif(int w, int h, const std::vector<std::vector<std::uint8_t>>& frames,
                      const std::vector<int>& delays, bool transparent, int disposal = 1,
                      bool interlaced = false, int loops = -1);

// A GIF whose screen is w x h: a first image of firstW x firstH at its corner (red), then `more`
// images of one pixel each (green), moving along the first row, each after a graphics control
// block with that disposal: an animation that changes little from frame to frame.
Bytes MakeGifOverScreen(int w, int h, int firstW, int firstH, int more, int disposal = 1);

// A one-component (greyscale) JPEG of w x h whose pixel (x, y) is grey(x, y); progressive: in
// the several scans of libjpeg's simple progression.
Bytes MakeGreyJpeg(int w, int h, std::uint8_t (*grey)(int x, int y), bool progressive = false);

// The segments of a JPEG, each from its marker to the next (a scan with its data); the start and
// end markers are left out. JpegOf puts segments between those markers again.
std::vector<Bytes> JpegSegments(const Bytes& jpeg);
Bytes JpegOf(const std::vector<Bytes>& segments);

// A flat grey progressive JPEG of w x h (6 scans) with its first AC scan repeated `repeats` times
// more: each copy a scan of a few bytes that visits every block.
Bytes ProgressiveGreyJpegWithRepeatedScan(int w, int h, std::size_t repeats);

// A PNG chunk of a type with its length and check value.
Bytes PngChunk(const char* type, const Bytes& data);
// The data of a text chunk: a keyword and `size` bytes of text.
Bytes KeyedText(std::size_t size);
// A small PNG (16 x 16, 24-bit) with `count` copies of a chunk right before its first image data.
Bytes PngWithChunksBeforeData(const Bytes& chunk, std::size_t count);

// A w x h CMYK JPEG (with the Adobe marker) filled with one colour given as stored bytes
// (the inverted convention of such files: 255 means no ink).
Bytes MakeCmykJpeg(int w, int h, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k);

}  // namespace gdiplus_test
