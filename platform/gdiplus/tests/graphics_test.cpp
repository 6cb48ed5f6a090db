// Drawing pictures onto pictures: clearing, placing, clipping, blending and scaling.
#include <gtest/gtest.h>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/tests/test_pictures.h"

using namespace Gdiplus;
using gdiplus_test::MakeArgb;

namespace {

// Returns one pixel as packed ARGB. The status of GetPixel is not checked, and every caller passes
// a point inside the picture.
ARGB PixelAt(Bitmap& b, int x, int y) {
  Color c;
  b.GetPixel(x, y, &c);
  return c.GetValue();
}

// Source pixel (x, y) is opaque, with x * 80 in red and y * 80 in blue. Drawn at (4, 3) on a 6 x 4
// target, only the first two pixels of its top row land, so (5, 3) takes source (1, 0): red 80 =
// 0x50, giving 0xFF500000.
TEST(Graphics, ClearAndDrawKeepTheTargetFormatAndClip) {
  Bitmap target(6, 4, PixelFormat24bppRGB);
  Graphics g(&target);
  ASSERT_EQ(g.GetLastStatus(), Ok);
  ASSERT_EQ(g.Clear(Color(0xFFFFFFFF)), Ok);
  auto source = MakeArgb(3, 2, [](int x, int y) { return 0xFF000000u | ARGB(x * 80) << 16 | ARGB(y * 80); });
  ASSERT_EQ(g.DrawImage(source.get(), 4, 3), Ok);  // only (4..5, 3) lands on the picture
  EXPECT_EQ(target.GetPixelFormat(), PixelFormat24bppRGB);
  EXPECT_EQ(PixelAt(target, 4, 3), 0xFF000000u);
  EXPECT_EQ(PixelAt(target, 5, 3), 0xFF500000u);
  EXPECT_EQ(PixelAt(target, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(target, 4, 2), 0xFFFFFFFFu);
  EXPECT_EQ(g.DrawImage(source.get(), -10, -10), Ok);  // entirely outside: nothing drawn
  // Drawing the target onto its own Graphics is refused.
  EXPECT_EQ(g.DrawImage(&target, 0, 0), InvalidParameter);
}

// Alpha 0x80 is 128/255, so over white the green becomes 255 * (1 - 128/255), about 127, while red
// stays 255. The 32bppRGB target reads back with alpha 255.
TEST(Graphics, TransparentPixelsBlendOverWhatIsThere) {
  Bitmap target(1, 1, PixelFormat32bppRGB);
  Graphics g(&target);
  g.Clear(Color(0xFFFFFFFF));
  auto red = MakeArgb(1, 1, [](int, int) { return 0x80FF0000u; });
  ASSERT_EQ(g.DrawImage(red.get(), 0, 0), Ok);
  Color c;
  target.GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetR(), 255);
  EXPECT_NEAR(c.GetG(), 127, 1);
  EXPECT_EQ(c.GetA(), 255);

  Bitmap clear(1, 1, PixelFormat32bppARGB);  // transparent black
  Graphics onClear(&clear);
  ASSERT_EQ(onClear.DrawImage(red.get(), 0, 0), Ok);
  // Over a fully transparent ARGB target the source pixel comes through unchanged, its 0x80 alpha
  // included, instead of being mixed with black.
  EXPECT_EQ(PixelAt(clear, 0, 0), 0x80FF0000u);
}

TEST(Graphics, ScalingUpAndDown) {
  auto quad = MakeArgb(2, 2, [](int x, int y) { return x == y ? 0xFFFF0000u : 0xFF0000FFu; });
  Bitmap big(4, 4, PixelFormat32bppARGB);
  Graphics g(&big);
  // Nearest neighbour turns each source pixel into a 2 x 2 block. (0, 1) and (3, 3) fall on the
  // red source pixels (0, 0) and (1, 1), and (3, 0) falls on the blue source pixel (1, 0).
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  ASSERT_EQ(g.DrawImage(quad.get(), 0, 0, 4, 4), Ok);
  EXPECT_EQ(PixelAt(big, 0, 1), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(big, 3, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(big, 3, 3), 0xFFFF0000u);

  // A thumbnail: a 100 x 50 picture fitted into 96 x 96 on white, centred.
  auto wide = MakeArgb(100, 50, [](int, int) { return 0xFF2040C0u; });
  Bitmap thumb(96, 96, PixelFormat24bppRGB);
  Graphics t(&thumb);
  t.Clear(Color(0xFFFFFFFF));
  // Scale 96/100 makes the height 48, and (96 - 48) / 2 = 24 centres it. Rows 24 to 71 hold the
  // colour, and rows 10 and 80 stay white.
  ASSERT_EQ(t.DrawImage(wide.get(), 0, 24, 96, 48), Ok);
  EXPECT_EQ(PixelAt(thumb, 48, 48), 0xFF2040C0u);
  EXPECT_EQ(PixelAt(thumb, 0, 24), 0xFF2040C0u);
  EXPECT_EQ(PixelAt(thumb, 48, 10), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(thumb, 48, 80), 0xFFFFFFFFu);
}

TEST(Graphics, IndexedOrMissingPicturesCannotBeDrawnOn) {
  Bitmap indexed(2, 2, PixelFormat8bppIndexed);
  // Construction over an indexed picture fails. GetLastStatus reports it, and later calls such as
  // Clear return the same InvalidParameter; a Graphics over no picture behaves the same way.
  Graphics g(&indexed);
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(g.Clear(Color(0xFFFFFFFF)), InvalidParameter);
  Graphics none(nullptr);
  EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
  auto source = MakeArgb(1, 1, [](int, int) { return 0xFFFFFFFFu; });
  EXPECT_EQ(none.DrawImage(source.get(), 0, 0), InvalidParameter);
}

}  // namespace
