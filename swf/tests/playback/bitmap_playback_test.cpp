// Bitmaps written by the bitmap tags, shown by the player: a JPEG, a JPEG with alpha, a paletted
// and a 32-bit lossless picture with alpha, each filling a 40 x 40 pixel square on a white stage.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/flashplayer/playback/playback.h"
#include "platform/gdiplus/gdiplus.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/playback/bitmap_test_movie.h"

namespace {

using namespace Gdiplus;
using SWFMovieData::CPicture;
using zentrix::playback::Rgba;

// Two colours per picture: the top half and the bottom half.
std::shared_ptr<Bitmap> Halves(PixelFormat format, ARGB top, ARGB bottom) {
  // Makes a 40 x 40 bitmap with rows 0 to 19 in the top colour and rows 20 to 39 in the bottom
  // one. The probes below read rows 8 and 32, well inside each half and away from the edge between
  // them.
  auto bitmap = std::make_shared<Bitmap>(40, 40, format);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) bitmap->SetPixel(x, y, Color(y < 20 ? top : bottom));
  return bitmap;
}

// Two-colour 8-bit paletted picture. The palette indices are written straight into the locked
// pixel memory; each row starts at y * Stride, so any row padding is skipped.
std::shared_ptr<Bitmap> IndexedHalves() {
  auto bitmap = std::make_shared<Bitmap>(40, 40, PixelFormat8bppIndexed);
  ColorPalette palette;
  palette.Count = 2;
  // Entries are ARGB: index 0 is (0, 192, 0) and index 1 is (128, 0, 128), the colours the
  // paletted probes expect within 2.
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

// Wraps a bitmap in a CPicture for the tag writers. Here format 1 goes with the JPEG tags and 2
// with the lossless ones, and alpha is 1 for the two pictures with transparent pixels.
std::unique_ptr<CPicture> Picture(std::shared_ptr<Bitmap> bitmap, int format, int alpha) {
  auto picture = std::make_unique<CPicture>();
  picture->bitmap = std::move(bitmap);
  picture->format = format;
  picture->alpha = alpha;
  picture->jpegQuality = 90;
  return picture;
}

::testing::AssertionResult Near(const Rgba& seen, const Rgba& expected, int tolerance) {
  // Compares red, green and blue only; alpha is ignored. The largest channel difference must not
  // pass the tolerance. For example, seen (120, 130, 250) against (127, 127, 255) gives a worst of
  // 7, which passes at 16.
  int worst =
      std::max({std::abs(seen.r - expected.r), std::abs(seen.g - expected.g), std::abs(seen.b - expected.b)});
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "saw " << zentrix::playback::ToString(seen) << ", expected "
                                       << zentrix::playback::ToString(expected) << " within " << tolerance;
}

// Each picture fills its own square, placed 40 pixels apart across the 160 x 40 stage: x = 0, 40,
// 80 and 120.
TEST(BitmapPlayback, FourKindsOfPictureShowTheirPixels) {
  swf_test::TestMovie movie(160, 40, 255, 255, 255);

  auto jpeg = Picture(Halves(PixelFormat24bppRGB, 0xFFFF0000, 0xFF0000FF), 1, 0);
  TagDefBitsJpeg2 jpegTag;
  jpegTag.SetCharacterId(1);
  ASSERT_EQ(jpegTag.WriteDefBitsJpeg2(*jpeg), 1);
  movie.Add(jpegTag);

  // Top half is blue at alpha 0x80 and bottom half is opaque green, so one picture checks both the
  // blended and the opaque path.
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

  // Opaque yellow on top and half-transparent red below, written as a 32-bit lossless picture with
  // alpha.
  auto argb = Picture(Halves(PixelFormat32bppARGB, 0xFFFFFF00, 0x80FF0000), 2, 1);
  TagDefBitsLossLess2 argbTag;
  argbTag.SetCharacterId(4);
  ASSERT_EQ(argbTag.WriteDefBitsLossless2(*argb), 1);
  movie.Add(argbTag);

  // Shape 10 + i shows bitmap 1 + i at depth 1 + i, moved 40 * i pixels right. So i = 2 puts the
  // paletted picture at x 80 to 120.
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
  // Loading is not enough: any error the player reports fails the test too.
  EXPECT_TRUE(result.errors.empty()) << result.Describe();

  // Half-transparent pixels: the bitmap carries premultiplied colours, as the file format says;
  // the player's canvas renderer treats bitmap colours as straight ones and multiplies them by
  // alpha once more. Either composite is accepted there; opaque pixels must match.
  struct Probe {
    const char* what;
    int x, y;
    Rgba expected;
    // 16 for the lossy JPEG pictures, 2 for the paletted and opaque lossless ones, and 4 for the
    // blended lossless pixel.
    int tolerance;
    // What a renderer that multiplies premultiplied colours by alpha again shows. Blue at alpha
    // 128 is stored as blue 128; over white, the blue channel becomes 128 * 0.5 + 255 * 0.5 = 191
    // rather than 255, giving (127, 127, 191).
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
  // A probe passes when it matches either the expected composite or the canvas renderer's one,
  // within the same tolerance.
  for (const auto& p : probes) {
    Rgba seen = result.PixelAt(p.x, p.y);
    EXPECT_TRUE(Near(seen, p.expected, p.tolerance) || Near(seen, p.canvasRenderer, p.tolerance))
        << p.what << ": saw " << zentrix::playback::ToString(seen);
  }
}

// A rectangle of w x h pixels at (x, y) filled with a picture, one picture pixel per stage pixel;
// answers its symbol number.
uint32_t AddPictureRect(SWFMovieData::CMovie* movie, uint32_t picture, int x, int y, int w, int h) {
  // The fill matrix scale of 20 maps one picture pixel to 20 twips, which is one stage pixel. The
  // translation moves the picture's origin to the rectangle's corner, so the picture starts at the
  // corner and not at the stage origin.
  auto* shape = new SWFMovieData::CShape();
  SWFMovieData::FillStyle fill;
  fill.type = SWFMovieData::kFillClippedBitmap;
  fill.bitmap = uint16_t(picture);  // a symbol number until the writer has written the picture
  fill.matrix.scaleX = 20;
  fill.matrix.scaleY = 20;
  fill.matrix.translateX = float(x * 20);
  fill.matrix.translateY = float(y * 20);
  shape->fillStyles.push_back(fill);
  shape->styleChanges.push_back({0, 0, 1});
  // Corners in twips: x = 40, w = 40 gives l = 800 and r = 1600. The outline has five points, the
  // last repeating the first to close the square.
  const int32_t l = x * 20, t = y * 20, r = (x + w) * 20, b = (y + h) * 20;
  shape->outline.push_back({l, t, 1, SWFMovieData::kEdgeMoveTo});
  shape->outline.push_back({r, t, 0, 0});
  shape->outline.push_back({r, b, 0, 0});
  shape->outline.push_back({l, b, 0, 0});
  shape->outline.push_back({l, t, 0, 0});
  return movie->properties->AddSymbol(shape);
}

// The editor's road: pictures and a button in a movie description, written by BuildSWF of the
// shared library, then played.
TEST(BitmapPlayback, PicturesAndAButtonThroughTheMovieWriter) {
  // Stage size in twips: 2400 x 800 is 120 x 40 pixels, three 40-pixel squares side by side.
  std::unique_ptr<SWFMovieData::CMovie> movie(swf_test::NewMovie(120 * 20, 40 * 20));
  // Released so the unique_ptr no longer deletes the picture; the raw pointer is what AddSymbol
  // receives.
  auto* opaque = Picture(Halves(PixelFormat24bppRGB, 0xFFFF0000, 0xFF0000FF), 1, 0).release();
  auto* paletted = Picture(IndexedHalves(), 2, 0).release();
  uint32_t jpeg = movie->properties->AddSymbol(opaque);
  uint32_t lossless = movie->properties->AddSymbol(paletted);
  uint32_t jpegRect = AddPictureRect(movie.get(), jpeg, 0, 0, 40, 40);
  uint32_t losslessRect = AddPictureRect(movie.get(), lossless, 40, 0, 40, 40);
  // A button showing the paletted picture when up and the JPEG when the mouse is over it.
  uint32_t up = AddPictureRect(movie.get(), lossless, 80, 0, 40, 40);
  uint32_t over = AddPictureRect(movie.get(), jpeg, 80, 0, 40, 40);
  auto* button = new SWFMovieData::CBtn();
  // Flag 0x01 (up) and 0x08 (hit) use the paletted square; 0x02 | 0x04 (over and down) use the
  // JPEG square. The records take depths 1, 2 and 3.
  const std::pair<uint8_t, uint32_t> states[] = {{0x01, up}, {0x02 | 0x04, over}, {0x08, up}};
  uint16_t depth = 1;
  for (auto [flags, symbol] : states) {
    SWFMovieData::ButtonRecord record;
    record.stateFlags = flags;
    record.symbol = uint16_t(symbol);
    record.depth = depth++;
    button->records.push_back(record);
  }
  uint32_t buttonNumber = movie->properties->AddSymbol(button);
  auto* frame = swf_test::AddFrame(swf_test::AddLayer(swf_test::AddScene(movie.get()), 1), 1);
  swf_test::Place(frame, jpegRect);
  swf_test::Place(frame, losslessRect);
  swf_test::Place(frame, buttonNumber);

  // RTLD_NOW resolves every symbol at load, so a missing one fails here. RTLD_LOCAL keeps the
  // library's symbols out of the global scope.
  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using BuildSWFFn = int (*)(SWFMovieData::CMovie*, const char*, void*, int);
  const auto build = swf_test::Lookup<BuildSWFFn>(library, "BuildSWF");
  ASSERT_NE(build, nullptr);
  const auto path = zentrix::testing::OutputDir() / "written.swf";
  int built = build(movie.get(), path.c_str(), nullptr, 0);
  // Closed before the result is checked, so a failed ASSERT cannot return early and leave the
  // library open.
  dlclose(library);
  ASSERT_EQ(built, 1);

  // Played twice. The second run moves the mouse to (100, 30), inside the button's square from 80
  // to 120, and waits for the over state to show.
  for (bool hover : {false, true}) {
    zentrix::playback::PlaybackOptions options;
    options.movie = path;
    options.frames = 2;
    options.mouse = hover ? "move 100 30; wait 100" : "";
    options.png = zentrix::testing::OutputDir() / (hover ? "over.png" : "up.png");
    auto result = zentrix::playback::Play(options);
    ASSERT_TRUE(result.loaded) << result.Describe();
    // The two plain squares must look the same whether or not the mouse is over the button.
    EXPECT_TRUE(Near(result.PixelAt(20, 8), {255, 0, 0, 255}, 16));
    EXPECT_TRUE(Near(result.PixelAt(20, 32), {0, 0, 255, 255}, 16));
    EXPECT_TRUE(Near(result.PixelAt(60, 8), {0, 192, 0, 255}, 2));
    EXPECT_TRUE(Near(result.PixelAt(60, 32), {128, 0, 128, 255}, 2));
    Rgba buttonTop = result.PixelAt(100, 8);
    // Over the button, its top shows the JPEG's red; without the mouse it shows the paletted
    // green.
    if (hover) {
      EXPECT_TRUE(Near(buttonTop, {255, 0, 0, 255}, 16)) << zentrix::playback::ToString(buttonTop);
    } else {
      EXPECT_TRUE(Near(buttonTop, {0, 192, 0, 255}, 2)) << zentrix::playback::ToString(buttonTop);
    }
  }
}

}  // namespace
