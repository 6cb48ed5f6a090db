// Growth of the paintings whose work follows the rows a figure spans: a line of n points drawn
// with a pen 8n pixels wide, and a filled figure n times as tall as the surface, both reaching far
// beyond the surface. Only the rows on the surface are scanned, so the work follows the points and
// the pixels painted, not the width of the pen nor how far the figure reaches off the surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/growth_check.h"

namespace {

using ::testing::GrowthCase;

// n points zigzagging across the surface's top edge: the band of a pen 8n pixels wide reaches 4n
// rows above it and below it, and the surface is 64 rows tall.
void StrokeAcrossTheTop(const std::string& input) {
  const int n = std::stoi(input);
  CDC dc(64, 64);
  CPen pen(PS_SOLID, 8 * n, RGB(255, 0, 0));
  CPen* previous = dc.SelectObject(&pen);
  std::vector<CPoint> points;
  for (int i = 0; i < n; ++i) points.push_back(CPoint(i % 2 == 0 ? 8 : 56, (i % 3) - 1));
  EXPECT_TRUE(dc.Polyline(points.data(), static_cast<int>(points.size())));
  dc.SelectObject(previous);
  EXPECT_EQ(dc.GetPixel(32, 32), RGB(255, 0, 0));
}

// n thin triangles, each n times 64 rows tall, centred on the surface.
void FillTallFigures(const std::string& input) {
  const int n = std::stoi(input);
  CDC dc(64, 64);
  CBrush brush(RGB(0, 0, 255));
  CBrush* previous = dc.SelectObject(&brush);
  CPen none(PS_NULL, 1, 0);
  CPen* previousPen = dc.SelectObject(&none);
  dc.BeginPath();
  for (int i = 0; i < n; ++i) {
    const CPoint triangle[] = {CPoint(i % 64, -n * 32), CPoint(i % 64 + 2, n * 32),
                               CPoint(i % 64 + 1, n * 32)};
    dc.MoveTo(triangle[0].x, triangle[0].y);
    dc.LineTo(triangle[1].x, triangle[1].y);
    dc.LineTo(triangle[2].x, triangle[2].y);
    dc.CloseFigure();
  }
  dc.EndPath();
  dc.FillPath();
  dc.SelectObject(previousPen);
  dc.SelectObject(previous);
}

TEST(StrokeGrowth, WorkFollowsTheRowsOnTheSurface) {
  const GrowthCase cases[] = {
      // From 2,000 pixels on, every disc of the band has its most sides: only the rows grow.
      {"line of n points, 8n pixels wide, across the surface's edge", 250,
       [](std::size_t n) { return std::to_string(n); }, StrokeAcrossTheTop},
      {"n figures n surfaces tall", 200, [](std::size_t n) { return std::to_string(n); }, FillTallFigures},
  };
  for (const GrowthCase& c : cases) ::testing::ExpectLinearGrowth(c);
}

}  // namespace
