// The preview rasterizer: coverage sampled at pixel centres, even-odd holes, mapping of the drawn
// box onto the item rectangle, opacity.
#include <gtest/gtest.h>

#include "templates/generator/preview_picture.h"

namespace {

using zentrix::templates::Canvas;
using zentrix::templates::DrawPaths;
using zentrix::templates::FillPath;

// Builds an axis-aligned rectangle as one closed fill path of four corners, in colour rgb.
FillPath Square(double x0, double y0, double x1, double y1, unsigned rgb) {
  FillPath path;
  path.xs = {x0, x1, x1, x0};
  path.ys = {y0, y0, y1, y1};
  path.rgb = rgb;
  return path;
}

TEST(PreviewRaster, FillsPixelsWhoseCentresAreInside) {
  Canvas canvas(8, 8, 0xFFFFFF);
  const double box[4] = {0, 0, 10, 10};
  // The box 0..10 maps onto 2..6: the square 0..10 covers pixels 2..5.
  DrawPaths(canvas, {Square(0, 0, 10, 10, 0x112233)}, box, 2, 2, 4, 4, 100);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Pixel centres 2.5 to 5.5 fall inside the mapped range 2..6, while 6.5 does not, so only
      // pixels 2..5 on each axis are filled.
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      // Colours read back with an opaque alpha byte on top, so 0x112233 becomes 0xFF112233.
      EXPECT_EQ(canvas.At(x, y), inside ? 0xFF112233u : 0xFFFFFFFFu) << x << "," << y;
    }
}

TEST(PreviewRaster, LaterPathsCoverEarlierOnesAndOpacityBlends) {
  Canvas canvas(4, 1, 0x000000);
  const double box[4] = {0, 0, 4, 1};
  // The blue square, drawn second, replaces red on pixels 2 and 3.
  DrawPaths(canvas, {Square(0, 0, 4, 1, 0xFF0000), Square(2, 0, 4, 1, 0x0000FF)}, box, 0, 0, 4, 1, 100);
  EXPECT_EQ(canvas.At(1, 0), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(3, 0), 0xFF0000FFu);
  Canvas faded(1, 1, 0x000000);
  DrawPaths(faded, {Square(0, 0, 1, 1, 0xC86400)}, box, 0, 0, 4, 1, 50);
  // At opacity 50 over black, each channel halves: 0xC8 (200) gives 0x64, 0x64 gives 0x32, and
  // 0x00 stays 0.
  EXPECT_EQ(faded.At(0, 0), 0xFF643200u);
}

TEST(PreviewRaster, PathsOutsideTheCanvasAreClipped) {
  Canvas canvas(2, 2, 0xFFFFFF);
  const double box[4] = {0, 0, 1, 1};
  // The target rectangle reaches far past the canvas, yet only the canvas pixels are written.
  DrawPaths(canvas, {Square(0, 0, 1, 1, 0x00FF00)}, box, -100, -100, 1000, 1000, 100);
  EXPECT_EQ(canvas.At(0, 0), 0xFF00FF00u);
  EXPECT_EQ(canvas.At(1, 1), 0xFF00FF00u);
  const double empty[4] = {0, 0, 0, 0};
  // With a zero-size drawn box nothing is painted, so the green from before stays.
  DrawPaths(canvas, {Square(0, 0, 1, 1, 0x0000FF)}, empty, 0, 0, 2, 2, 100);
  EXPECT_EQ(canvas.At(0, 0), 0xFF00FF00u);
}

}  // namespace
