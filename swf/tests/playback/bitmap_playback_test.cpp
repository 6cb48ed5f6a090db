// Bitmaps written by the bitmap tags, shown by the player: a JPEG, a JPEG with alpha, a paletted
// and a 32-bit lossless picture with alpha, each filling a 40 x 40 pixel square on a white stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/flashplayer/playback/playback.h"
#include "platform/gdiplus/gdiplus.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tests/playback/bitmap_test_movie.h"

namespace {

using namespace Gdiplus;
using SWFMovieData::CPicture;
using zentrix::playback::Rgba;

// Two colours per picture: the top half and the bottom half.
std::shared_ptr<Bitmap> Halves(PixelFormat format, ARGB top, ARGB bottom) {
  auto bitmap = std::make_shared<Bitmap>(40, 40, format);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) bitmap->SetPixel(x, y, Color(y < 20 ? top : bottom));
  return bitmap;
}

std::shared_ptr<Bitmap> IndexedHalves() {
  auto bitmap = std::make_shared<Bitmap>(40, 40, PixelFormat8bppIndexed);
  ColorPalette palette;
  palette.Count = 2;
  palette.Entries[0] = 0xFF00C000;
  palette.Entries[1] = 0xFF800080;
  bitmap->SetPalette(&palette);
  BitmapData data;
  bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat8bppIndexed, &data);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) static_cast<uint8_t*>(data.Scan0)[y * data.Stride + x] = y < 20 ? 0 : 1;
  bitmap->UnlockBits(&data);
  return bitmap;
}

std::unique_ptr<CPicture> Picture(std::shared_ptr<Bitmap> bitmap, int format, int alpha) {
  auto picture = std::make_unique<CPicture>();
  picture->bitmap = std::move(bitmap);
  picture->format = format;
  picture->alpha = alpha;
  picture->jpegQuality = 90;
  return picture;
}

::testing::AssertionResult Near(const Rgba& seen, const Rgba& expected, int tolerance) {
  int worst =
      std::max({std::abs(seen.r - expected.r), std::abs(seen.g - expected.g), std::abs(seen.b - expected.b)});
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "saw " << zentrix::playback::ToString(seen) << ", expected "
                                       << zentrix::playback::ToString(expected) << " within " << tolerance;
}

TEST(BitmapPlayback, FourKindsOfPictureShowTheirPixels) {
  swf_test::TestMovie movie(160, 40, 255, 255, 255);

  auto jpeg = Picture(Halves(PixelFormat24bppRGB, 0xFFFF0000, 0xFF0000FF), 1, 0);
  TagDefBitsJpeg2 jpegTag;
  jpegTag.SetCharacterId(1);
  ASSERT_EQ(jpegTag.WriteDefBitsJpeg2(*jpeg), 1);
  movie.Add(jpegTag);

  auto alphaJpeg = Picture(Halves(PixelFormat32bppARGB, 0x800000FF, 0xFF00FF00), 1, 1);
  TagDefBitsJpeg3 alphaTag;
  alphaTag.SetCharacterId(2);
  ASSERT_EQ(alphaTag.WriteDefBitsJpeg3(*alphaJpeg), 1);
  movie.Add(alphaTag);

  auto indexed = Picture(IndexedHalves(), 2, 0);
  TagDefBitsLossless indexedTag;
  indexedTag.SetCharacterId(3);
  ASSERT_EQ(indexedTag.WriteDefBitsLossless(*indexed), 1);
  movie.Add(indexedTag);

  auto argb = Picture(Halves(PixelFormat32bppARGB, 0xFFFFFF00, 0x80FF0000), 2, 1);
  TagDefBitsLossLess2 argbTag;
  argbTag.SetCharacterId(4);
  ASSERT_EQ(argbTag.WriteDefBitsLossless2(*argb), 1);
  movie.Add(argbTag);

  for (uint16_t i = 0; i < 4; ++i) {
    movie.AddBitmapRect(uint16_t(10 + i), uint16_t(1 + i), 40, 40);
    movie.Place(uint16_t(10 + i), uint16_t(1 + i), 40 * i, 0);
  }
  zentrix::playback::PlaybackOptions options;
  options.movie = movie.Write("pictures.swf");
  options.frames = 2;
  options.png = zentrix::testing::OutputDir() / "pictures.png";
  auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(result.errors.empty()) << result.Describe();

  // Half-transparent pixels: the bitmap carries premultiplied colours, as the file format says;
  // the player's canvas renderer treats bitmap colours as straight ones and multiplies them by
  // alpha once more. Either composite is accepted there; opaque pixels must match.
  struct Probe {
    const char* what;
    int x, y;
    Rgba expected;
    int tolerance;
    Rgba canvasRenderer;
  } probes[] = {
      {"JPEG top", 20, 8, {255, 0, 0, 255}, 16, {255, 0, 0, 255}},
      {"JPEG bottom", 20, 32, {0, 0, 255, 255}, 16, {0, 0, 255, 255}},
      {"JPEG with alpha, half-transparent blue over white",
       60,
       8,
       {127, 127, 255, 255},
       16,
       {127, 127, 191, 255}},
      {"JPEG with alpha, opaque green", 60, 32, {0, 255, 0, 255}, 16, {0, 255, 0, 255}},
      {"paletted top", 100, 8, {0, 192, 0, 255}, 2, {0, 192, 0, 255}},
      {"paletted bottom", 100, 32, {128, 0, 128, 255}, 2, {128, 0, 128, 255}},
      {"32-bit opaque yellow", 140, 8, {255, 255, 0, 255}, 2, {255, 255, 0, 255}},
      {"32-bit half-transparent red over white", 140, 32, {255, 127, 127, 255}, 4, {191, 127, 127, 255}},
  };
  for (const auto& p : probes) {
    Rgba seen = result.PixelAt(p.x, p.y);
    EXPECT_TRUE(Near(seen, p.expected, p.tolerance) || Near(seen, p.canvasRenderer, p.tolerance))
        << p.what << ": saw " << zentrix::playback::ToString(seen);
  }
}

}  // namespace
