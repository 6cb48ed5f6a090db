// Paintings of curves far larger than the surface: the work follows what can show on the surface,
// not the size of the curves on screen, and what shows is the same as where nothing is cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/growth_check.h"

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kFillColour = RGB(0, 0, 255);

// How a figure of curves is painted.
enum class Painting { kThinOutline, kWideStroke, kFill };

// Adds a circle of radius r centred at (cx, cy), made of four cubic arcs, to the context: drawn,
// or into its path.
void Circle(CDC& dc, double cx, double cy, double r) {
  constexpr double k = 0.5523;
  auto at = [&](double x, double y) { return CPoint(int(cx + x * r), int(cy + y * r)); };
  dc.MoveTo(at(1, 0).x, at(1, 0).y);
  const CPoint arcs[] = {at(1, k),   at(k, 1),   at(0, 1),  at(-k, 1), at(-1, k), at(-1, 0),
                         at(-1, -k), at(-k, -1), at(0, -1), at(k, -1), at(1, -k), at(1, 0)};
  dc.PolyBezierTo(arcs, 12);
}

// Four circles of radius `scale` whose tops cross the middle of a 64 x 64 surface, painted eight
// times over: from a scale of 64 on, most of each circle lies off the surface.
void PaintCircles(const std::string& input, Painting paint) {
  const double scale = std::strtod(input.c_str(), nullptr);
  for (int round = 0; round < 8; ++round) {
    CDC dc(64, 64);
    CPen pen(PS_SOLID, paint == Painting::kWideStroke ? 2 : 1, kInk);
    CBrush brush(kFillColour);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.SetPolyFillMode(WINDING);  // the circles overlap: their union is filled
    if (paint == Painting::kFill) dc.BeginPath();
    for (int i = 0; i < 4; ++i) Circle(dc, 8 + 16 * i, 32 + scale, scale);
    if (paint == Painting::kFill) {
      dc.EndPath();
      dc.FillPath();
      EXPECT_EQ(dc.GetPixel(32, 60), kFillColour);
    } else {
      EXPECT_EQ(dc.GetPixel(32, 60), kPaper);
    }
  }
}

TEST(PaintScale, WorkDoesNotFollowTheScaleOfTheCurves) {
  const std::vector<std::string> scales = {"64", "512", "1000000000"};
  const struct {
    const char* name;
    Painting paint;
  } rows[] = {
      {"circles outlined 1 pixel wide, scale 64 / 512 / 10^9", Painting::kThinOutline},
      {"circles stroked 2 pixels wide, scale 64 / 512 / 10^9", Painting::kWideStroke},
      {"circles filled as a path, scale 64 / 512 / 10^9", Painting::kFill},
  };
  for (const auto& row : rows) {
    ::testing::ExpectCostKept(row.name, scales,
                              [paint = row.paint](const std::string& input) { PaintCircles(input, paint); });
  }
}

// A figure of random lines and curves around the window (64 x 64 at `origin`), drawn with the pen
// and brush of the case, into a path when it is filled.
struct FigureCase {
  int penWidth;
  int penStyle;
  int fillMode;
  bool path;
  bool clip;
};

void PaintFigure(CDC& dc, const FigureCase& c, int origin, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> coordinate(-90, 154);
  auto point = [&] { return CPoint(origin + coordinate(random), origin + coordinate(random)); };
  CPen pen(c.penStyle, c.penWidth, kInk);
  CBrush brush(kFillColour);
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  dc.SetPolyFillMode(c.fillMode);
  CRgn clip;
  clip.CreateRectRgn(origin + 10, origin + 4, origin + 50, origin + 60);
  if (c.clip) dc.SelectClipRgn(&clip);
  if (c.path) dc.BeginPath();
  for (int figure = 0; figure < 3; ++figure) {
    const CPoint start = point();
    dc.MoveTo(start.x, start.y);
    for (int step = 0; step < 4; ++step) {
      const CPoint curve[] = {point(), point(), point()};
      if (step == 1) {
        dc.LineTo(curve[2].x, curve[2].y);
      } else {
        dc.PolyBezierTo(curve, 3);
      }
    }
    if (c.path) dc.CloseFigure();
  }
  if (c.path) {
    dc.EndPath();
    dc.StrokeAndFillPath();
  }
}

// Whether a pixel of one picture has its colour in the other within a pixel of the same place.
bool NearColour(const CDC& dc, int x, int y, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dc.GetPixel(x + dx, y + dy) == colour) return true;
    }
  }
  return false;
}

TEST(PaintScale, TheSurfaceShowsWhatALargerSurfaceShowsThere) {
  // The same figures on a 64 x 64 surface, reaching far beyond it, and on a 256 x 256 one that
  // holds them whole, the window at (96, 96): fills and wide pens agree pixel for pixel; a thin
  // line cut at the small surface's edge starts from a rounded point there, so its pixels may lie
  // a pixel aside (and show or hide what lies under them).
  const FigureCase cases[] = {
      {1, PS_SOLID, ALTERNATE, false, false}, {1, PS_SOLID, ALTERNATE, false, true},
      {2, PS_SOLID, ALTERNATE, false, false}, {3, PS_SOLID, WINDING, false, true},
      {7, PS_SOLID, ALTERNATE, false, false}, {20, PS_SOLID, ALTERNATE, false, true},
      {1, PS_NULL, ALTERNATE, true, false},   {1, PS_NULL, WINDING, true, true},
      {5, PS_SOLID, WINDING, true, false},    {2, PS_SOLID, ALTERNATE, true, true},
      {1, PS_SOLID, WINDING, true, false},
  };
  for (const FigureCase& c : cases) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      CDC small(64, 64);
      PaintFigure(small, c, 0, seed);
      CDC large(256, 256);
      PaintFigure(large, c, 96, seed);
      int painted = 0;
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          const COLORREF a = small.GetPixel(x, y), b = large.GetPixel(x + 96, y + 96);
          painted += a != kPaper;
          if (a == b) continue;
          // Where the pictures differ, a thin line's pixel in one has one of the line's within a
          // pixel in the other.
          const bool thinLine = c.penWidth == 1 && c.penStyle != PS_NULL && (a == kInk || b == kInk);
          EXPECT_TRUE(thinLine && (a != kInk || NearColour(large, x + 96, y + 96, kInk)) &&
                      (b != kInk || NearColour(small, x, y, kInk)))
              << "pen " << c.penWidth << " path " << c.path << " clip " << c.clip << " seed " << seed
              << " at " << x << ", " << y;
        }
      }
      EXPECT_GT(painted, 0) << "pen " << c.penWidth << " seed " << seed;
    }
  }
}

}  // namespace
