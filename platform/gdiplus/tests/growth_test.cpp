// Growth checks of the picture decoders: whatever a JPEG, PNG or GIF file can repeat (segments,
// scans, chunks, frames, extension blocks), made n and 8n times and decoded in one run.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/tests/test_pictures.h"
#include "platform/testing/growth_check.h"

using namespace Gdiplus;
using namespace gdiplus_test;

namespace {

std::string AsInput(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Decodes the input as a picture file is decoded; it must decode, or be refused when `refused`.
void DecodeInput(const std::string& input, bool refused) {
  MemoryStream stream(Bytes(input.begin(), input.end()));
  Bitmap picture(&stream);
  if (refused) {
    ASSERT_NE(picture.GetLastStatus(), Ok);
  } else {
    ASSERT_EQ(picture.GetLastStatus(), Ok);
  }
}

testing::GrowthCase PictureCase(const std::string& name, std::size_t n,
                                std::function<Bytes(std::size_t)> make, bool refused = false) {
  return {name, n, [make](std::size_t k) { return AsInput(make(k)); },
          [refused](const std::string& input) { DecodeInput(input, refused); }};
}

std::uint8_t Flat(int, int) {
  return 0x80;
}

// The segments of a small JPEG with `count` copies of `segment` before its frame header.
Bytes JpegWithSegmentsBeforeFrame(const Bytes& segment, std::size_t count) {
  std::vector<Bytes> segments = JpegSegments(MakeGreyJpeg(16, 16, Flat));
  std::vector<Bytes> out;
  for (const Bytes& s : segments) {
    if (s[1] == 0xC0)
      for (std::size_t k = 0; k < count; ++k) out.push_back(segment);
    out.push_back(s);
  }
  return JpegOf(out);
}

// A progressive JPEG n blocks wide whose first AC scan is repeated n times: a scan of a few bytes
// that visits every block of the picture. Past the scan limit it is refused. (8n blocks stay within
// the widest picture, 65535 pixels, up to n = 1023.)
Bytes ProgressiveJpegOfRepeatedScans(std::size_t n) {
  return ProgressiveGreyJpegWithRepeatedScan(int(8 * n), 8, n);
}

// A GIF of n frames of 8 x 8, each disposed as `disposal` says.
Bytes GifOfFrames(std::size_t n, int disposal) {
  std::vector<std::vector<std::uint8_t>> frames(n, std::vector<std::uint8_t>(64, 1));
  for (std::size_t k = 0; k < n; ++k) frames[k][k % 64] = 2;
  return MakeAnimatedGif(8, 8, frames, std::vector<int>(n, 2), true, disposal);
}

// A still GIF with n comment extensions before its image.
Bytes GifWithComments(std::size_t n) {
  const Bytes gif = MakeAnimatedGif(8, 8, {std::vector<std::uint8_t>(64, 1)}, {0}, false);
  // The image follows the screen descriptor (13 bytes) and the global colour table (4 entries).
  const std::size_t head = 13 + 3 * 4;
  Bytes out(gif.begin(), gif.begin() + std::ptrdiff_t(head));
  for (std::size_t k = 0; k < n; ++k) {
    out.insert(out.end(), {0x21, 0xFE, 40});
    out.insert(out.end(), 40, 'c');
    out.push_back(0);
  }
  out.insert(out.end(), gif.begin() + std::ptrdiff_t(head), gif.end());
  return out;
}

TEST(ImageGrowth, JpegSegmentsAndScans) {
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x22, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
                         'i',  'j',  'k',  'l',  'm', 'n', 'o', 'p', 'q', 'r', 's', 't',
                         'u',  'v',  'w',  'x',  'y', 'z', '0', '1', '2', '3', '4', '5'};
  std::vector<Bytes> base = JpegSegments(MakeGreyJpeg(16, 16, Flat));
  Bytes huffman;
  for (const Bytes& s : base)
    if (s[1] == 0xC4) huffman = s;
  Bytes quantisation;
  for (const Bytes& s : base)
    if (s[1] == 0xDB) quantisation = s;
  const testing::GrowthCase cases[] = {
      PictureCase("JPEG of n comments", 16384,
                  [&](std::size_t n) { return JpegWithSegmentsBeforeFrame(comment, n); }),
      PictureCase("JPEG of n Huffman tables", 4096,
                  [&](std::size_t n) { return JpegWithSegmentsBeforeFrame(huffman, n); }),
      PictureCase("JPEG of n quantisation tables", 8192,
                  [&](std::size_t n) { return JpegWithSegmentsBeforeFrame(quantisation, n); }),
      PictureCase("progressive JPEG of n scans, n blocks", 1000, ProgressiveJpegOfRepeatedScans, true),
  };
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

TEST(ImageGrowth, PngChunks) {
  const testing::GrowthCase cases[] = {
      PictureCase("PNG of n text chunks", 2048,
                  [](std::size_t n) { return PngWithChunksBeforeData(PngChunk("tEXt", KeyedText(256)), n); }),
      PictureCase("PNG of n unknown chunks", 16384,
                  [](std::size_t n) { return PngWithChunksBeforeData(PngChunk("zzZz", Bytes(16, 1)), n); }),
      PictureCase("PNG of n empty data chunks", 32768,
                  [](std::size_t n) { return PngWithChunksBeforeData(PngChunk("IDAT", Bytes()), n); }),
  };
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

TEST(ImageGrowth, GifFramesAndExtensions) {
  const testing::GrowthCase cases[] = {
      PictureCase("GIF of n frames", 1024, [](std::size_t n) { return GifOfFrames(n, 1); }),
      PictureCase("GIF of n frames restoring the previous", 1024,
                  [](std::size_t n) { return GifOfFrames(n, 3); }),
      PictureCase("GIF of n comments", 8192, GifWithComments),
  };
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

}  // namespace
