// Plane geometry of the editing context.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes/geometry/geometry.h"

namespace {

TEST(Geometry, DistancePointToSegmentTable) {
  struct Case {
    double px, py, ax, ay, bx, by, expected;
  };
  const Case cases[] = {
      {5, 20, 0, 0, 10, 0, 20},            // above a horizontal segment
      {15, 0, 0, 0, 10, 0, kFarDistance},  // beyond its x range
      {3, 5, 0, 0, 0, 10, 3},              // beside a vertical segment
      {3, 11, 0, 0, 0, 10, kFarDistance},
      {0, 2, 0, 0, 2, 2, std::sqrt(2.0)},  // off a diagonal
      {5, 5, 0, 0, 10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DistancePointToSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.expected, 1e-9)
        << c.px << "," << c.py;
  }
}

TEST(Geometry, PointOnSegmentTable) {
  EXPECT_TRUE(PointOnSegment(5, 0.04, 0, 0, 10, 0));
  EXPECT_FALSE(PointOnSegment(5, 0.06, 0, 0, 10, 0));
  EXPECT_TRUE(PointOnSegment(0.04, 5, 0, 0, 0, 10));
  EXPECT_FALSE(PointOnSegment(0, 11, 0, 0, 0, 10));
  EXPECT_TRUE(PointOnSegment(5, 5, 0, 0, 10, 10));
  EXPECT_FALSE(PointOnSegment(11, 11, 0, 0, 10, 10));
}

TEST(Geometry, LineFootIsClampedToTheSegment) {
  double fx = 0;
  double fy = 0;
  EXPECT_NEAR(LineFoot(0, 0, 10, 10, 0, 10, fx, fy), std::sqrt(50.0), 1e-9);
  EXPECT_NEAR(fx, 5, 1e-9);
  EXPECT_NEAR(fy, 5, 1e-9);
  // A foot past b lies farther than the length from a, and that test comes first: the foot becomes a.
  EXPECT_NEAR(LineFoot(0, 0, 10, 0, 20, 5, fx, fy), std::hypot(20.0, 5.0), 1e-9);
  EXPECT_EQ(fx, 0);
  EXPECT_NEAR(DistanceToLineFoot(0, 0, 0, 10, 4, 5), 4, 1e-9);
  EXPECT_NEAR(DistanceToLineFoot(0, 0, 0, 10, 4, -3), std::hypot(4.0, 13.0), 1e-9);  // before a: foot is b
}

TEST(Geometry, PointAtDistanceOnLineTable) {
  double x = 0;
  double y = 0;
  PointAtDistanceOnLine(0, 0, 10, 0, 4, x, y);
  EXPECT_NEAR(x, 4, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  PointAtDistanceOnLine(0, 0, 10, 0, 14, x, y);  // beyond b: the other side
  EXPECT_NEAR(x, -14, 1e-9);
  PointAtDistanceOnLine(0, 0, 0, -10, 3, x, y);  // vertical
  EXPECT_NEAR(y, -3, 1e-9);
  PointAtDistanceOnLine2(0, 0, 10, 0, 4, x, y);  // from b, toward a
  EXPECT_NEAR(x, 6, 1e-9);
  PointAtDistanceOnLine2(0, 0, 0, 10, 4, x, y);
  EXPECT_NEAR(y, 6, 1e-9);
}

TEST(Geometry, EasedTweenFraction) {
  EXPECT_DOUBLE_EQ(EasedTweenFraction(5, 11, 0), 0.5);
  EXPECT_DOUBLE_EQ(EasedTweenFraction(5, 11, 1), 0.25);
  EXPECT_DOUBLE_EQ(EasedTweenFraction(10, 11, 0.3), 1);
  EXPECT_EQ(EasedTweenFraction(0, 1, 0.5), 0);  // a single frame has nothing to tween
}

TEST(Geometry, TransformsAndAngles) {
  double x = 2;
  double y = 3;
  TransformPoint2x2(x, y, 1, 2, 3, 4);  // x' = a x - b y, y' = c x + d y
  EXPECT_EQ(x, -4);
  EXPECT_EQ(y, 18);
  x = 1;
  y = 1;
  ScaleRotateTranslatePoint(x, y, 2, 3, 0, 1, 1, 0, 10, 20);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 22);

  constexpr double pi = std::numbers::pi;
  struct Case {
    double x, y, angle;
  };
  for (Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, pi / 2}, Case{-1, 1, 3 * pi / 4}, Case{-1, 0, pi},
                 Case{-1, -1, 5 * pi / 4}, Case{0, -2, 3 * pi / 2}, Case{1, -1, 7 * pi / 4}}) {
    EXPECT_NEAR(VectorAngle(c.x, c.y), c.angle, 1e-12) << c.x << "," << c.y;
  }

  EXPECT_TRUE(LineIntersection(1, 0, -1, 4, x, y));
  EXPECT_DOUBLE_EQ(x, 2);
  EXPECT_DOUBLE_EQ(y, 2);
  EXPECT_FALSE(LineIntersection(1, 0, 1, 4, x, y));

  FootOnSlopeLine(0, 0, 0, 5, 5, 2, x, y);  // flat k: straight down onto the line through q
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, -5);
  FootOnSlopeLine(2, 0, 1, 0, 0, 1, x, y);  // perpendicular to y = x through (2, 0) meets y = x at (1, 1)
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
}

TEST(Geometry, ImageFileKindTable) {
  struct Case {
    const char* path;
    int kind;
  };
  for (Case c : {Case{"a.bmp", 1}, Case{"a.JPE", 2}, Case{"a.jpeg", 3}, Case{"C:\\pics\\b.JPG", 4},
                 Case{"x/y.Gif", 5}, Case{"z.png", 6}, Case{"a.tif", -1}, Case{"noext", -1},
                 Case{"dir.png/file", -1}, Case{"a.pngx", -1}}) {
    EXPECT_EQ(ImageFileKind(c.path), c.kind) << c.path;
  }
}

}  // namespace
