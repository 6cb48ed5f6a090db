#include "platform/flashplayer/movie_picture_cost.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/flashplayer/tests/picture_movie.h"

namespace zentrix::flashplayer {
namespace {

using namespace testing;

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

// What the walk counts over a movie's body handed over in pieces of `piece` bytes.
std::uint64_t CountInPieces(const Bytes& movie, std::size_t piece) {
  MoviePictureCost cost;
  for (std::size_t at = 8; at < movie.size(); at += piece)
    cost.Take(movie.data() + at, std::min(piece, movie.size() - at));
  return cost.bytes();
}

// What the walk counts over a movie's body handed over in two pieces, cut at `cut`.
std::uint64_t CountCutAt(const Bytes& movie, std::size_t cut) {
  MoviePictureCost cost;
  cost.Take(movie.data() + 8, cut);
  cost.Take(movie.data() + 8 + cut, movie.size() - 8 - cut);
  return cost.bytes();
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A tag's 32-bit length, in place, made `length`.
Bytes WithLength(Bytes tag, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) tag[2 + i] = std::uint8_t(length >> (8 * i));
  return tag;
}

// Each kind of picture tag costs four bytes a pixel once read whole, whatever the pieces its body
// comes in; what is no picture, or no whole picture, costs nothing.
TEST(MoviePictureCost, EachPictureCostsFourBytesAPixel) {
  const Bytes noFrame = Jpeg(8000, 8000, 16, false);
  const Bytes sprite = MovieTag(39, Concat({2, 0, 1, 0}, Concat(ShowFrameTag(), EndTag())));
  const Bytes lossless = LosslessTag(kDefineBitsLossless, 8191, 8191);
  Bytes cutShort = lossless;
  cutShort.resize(cutShort.size() - 1);
  const struct {
    const char* name;
    std::vector<Bytes> tags;
    std::uint64_t bytes;
  } cases[] = {
      {"lossless", {lossless, ShowFrameTag(), EndTag()}, 8191ull * 8191 * 4},
      {"lossless2, twice",
       {LosslessTag(kDefineBitsLossless2, 300, 200), LosslessTag(kDefineBitsLossless2, 10, 20)},
       (300 * 200 + 10 * 20) * 4},
      {"lossless, short header", {MovieTag(kDefineBitsLossless, {1, 0, 5, 10, 0, 20, 0})}, 10 * 20 * 4},
      {"lossless of no pixels", {LosslessTag(kDefineBitsLossless, 0, 8191)}, 0},
      {"DefineBits", {JpegTag(kDefineBits, Jpeg(640, 480, 300))}, 640 * 480 * 4},
      {"JPEG2 after an end and a start",
       {JpegTag(kDefineBitsJpeg2, Concat({0xFF, 0xD9, 0xFF, 0xD8}, Jpeg(4000, 3000)))},
       4000ull * 3000 * 4},
      {"JPEG2, frame after a long segment",
       {JpegTag(kDefineBitsJpeg2, Jpeg(1024, 768, 65000))},
       1024 * 768 * 4},
      {"JPEG3", {JpegTag(kDefineBitsJpeg3, Jpeg(100, 50), {0x78, 0x9C})}, 100 * 50 * 4},
      {"JPEG4", {JpegTag(kDefineBitsJpeg4, Jpeg(1024, 768))}, 1024 * 768 * 4},
      // No frame header before the scan: the JPEG costs its bytes, and neither the frame-like bytes
      // in its scan nor a JPEG in its alpha channel is read.
      {"JPEG2, no frame header", {JpegTag(kDefineBitsJpeg2, noFrame)}, noFrame.size()},
      {"JPEG3, no frame header, a JPEG as alpha",
       {JpegTag(kDefineBitsJpeg3, noFrame, Jpeg(8000, 8000))},
       noFrame.size()},
      {"PNG in JPEG2", {JpegTag(kDefineBitsJpeg2, PngHeader(8000, 8000))}, 8000ull * 8000 * 4},
      {"GIF in JPEG3", {JpegTag(kDefineBitsJpeg3, GifHeader(5000, 4000))}, 5000ull * 4000 * 4},
      {"PNG of the largest size", {JpegTag(kDefineBitsJpeg2, PngHeader(~0u, ~0u)), lossless}, kMost},
      // The walk stops at the End tag; the End inside a sprite is not the movie's.
      {"after End", {EndTag(), lossless}, 0},
      {"after a sprite", {sprite, LosslessTag(kDefineBitsLossless, 2, 3)}, 2 * 3 * 4},
      {"other tags", {MovieTag(2, Bytes(40, 0xFF)), MovieTag(87, Bytes(100, 0)), ShowFrameTag()}, 0},
      // Damaged structures: a tag too short for its fields costs nothing and the next is read; a
      // tag that runs past the body is never read whole, nor anything after it.
      {"too short for its fields",
       {MovieTag(kDefineBitsLossless, {1, 0, 5, 10}), LosslessTag(kDefineBitsLossless, 10, 10)},
       10 * 10 * 4},
      {"cut short", {LosslessTag(kDefineBitsLossless, 10, 10), cutShort}, 10 * 10 * 4},
      {"after a length past the end", {WithLength(MovieTag(87, Bytes(100, 0), true), ~0u), lossless}, 0},
      {"JPEG3 image longer than its tag",
       {MovieTag(kDefineBitsJpeg3, Concat({1, 0, 0xE8, 0x03, 0, 0}, noFrame), true)},
       noFrame.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes movie = PictureMovie(c.tags);
    for (const std::size_t piece :
         {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(4096), movie.size()})
      EXPECT_EQ(CountInPieces(movie, piece), c.bytes) << "in pieces of " << piece;
    if (movie.size() > 4096) continue;
    for (std::size_t cut = 0; cut <= movie.size() - 8; ++cut)
      ASSERT_EQ(CountCutAt(movie, cut), c.bytes) << "cut at " << cut;
  }
}

// Four bytes a pixel, up to what 64 bits hold: a picture's size never wraps to a small cost.
TEST(MoviePictureCost, PixelBytesSaturate) {
  const struct {
    std::uint64_t width, height, bytes;
  } cases[] = {
      {0, 5, 0},
      {8191, 8191, 268369924},
      {0xFFFFFFFF, 0xFFFFFFFF, kMost},
      {1ull << 31, 1ull << 31, kMost},
      {1ull << 31, 1ull << 30, 1ull << 63},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PixelBytes(c.width, c.height), c.bytes) << c.width << " x " << c.height;
}

}  // namespace
}  // namespace zentrix::flashplayer
