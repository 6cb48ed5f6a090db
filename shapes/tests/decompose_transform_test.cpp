// The placement a transformed box stands for: scaled, skewed or turned boxes, y down and y up.
#include <gtest/gtest.h>

#include <cmath>

#include "shapes/geometry/decompose_transform.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Corners of a w x h box scaled by (sx, sy), turned by theta about corner 0 at (x, y); the centre
// in entry 4.
void Box(double w, double h, double sx, double sy, double theta, double x, double y, double xs[5],
         double ys[5]) {
  const double ux[4] = {0, w * sx, w * sx, 0};
  const double uy[4] = {0, 0, h * sy, h * sy};
  for (int i = 0; i < 4; ++i) {
    xs[i] = x + ux[i] * std::cos(theta) - uy[i] * std::sin(theta);
    ys[i] = y + ux[i] * std::sin(theta) + uy[i] * std::cos(theta);
  }
  xs[4] = (xs[0] + xs[2]) / 2;
  ys[4] = (ys[0] + ys[2]) / 2;
}

// The skewed form's y scale read with y down: (y0 - y3) / h, +-1 when its length is h.
double SignedY(const double ys[5], double h) {
  const double d = ys[0] - ys[3];
  return std::fabs(std::fabs(d) - h) < 0.0001 ? (d / h < 0 ? -1 : 1) : d / h;
}

TEST(DecomposeTransform, ScaledSkewedAndTurnedBoxes) {
  struct Case {
    const char* name;
    double sx, sy, theta;
    int kind;
    double scaleX, scaleY;
    double terms[4];
  } const cases[] = {
      {"untransformed", 1, 1, 0, kDecomposedScaled, 1, 1, {1, 0, 0, 1}},
      {"scaled", 2, 0.5, 0, kDecomposedScaled, 2, 0.5, {1, 0, 0, 1}},
      {"a quarter turn", 1, 1, kPi / 2, kDecomposedTurned, 1, 1, {0, 1, -1, 0}},
      {"a quarter turn, scaled", 3, 2, kPi / 2, kDecomposedTurned, 3, 2, {0, 1, -1, 0}},
      // Any other turn comes out as skew terms with the x and y differences as scales.
      {"turned by 30 degrees",
       1,
       1,
       kPi / 6,
       kDecomposedSkewed,
       -std::cos(kPi / 6),
       -std::cos(kPi / 6),
       {1, std::tan(kPi / 6), std::tan(kPi / 6), 1}},
  };
  for (const Case& c : cases) {
    double xs[5], ys[5];
    Box(100, 50, c.sx, c.sy, c.theta, 10, 20, xs, ys);
    double cx = 1, cy = 2;
    const DecomposedTransform t = DecomposeTransformBox(xs, ys, 100, 50, cx, cy);
    EXPECT_EQ(t.kind, c.kind) << c.name;
    EXPECT_NEAR(t.scaleX, c.scaleX, 1e-9) << c.name;
    EXPECT_NEAR(t.scaleY, c.scaleY, 1e-9) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(t.terms[i], c.terms[i], 1e-9) << c.name << " term " << i;
    EXPECT_NEAR(cx, 1 + xs[4], 1e-9) << c.name;
    EXPECT_NEAR(cy, 2 + ys[4], 1e-9) << c.name;
  }
  // A skewed box whose side lengths equal the sizes gives scales of +-1; no size gives 1.
  double xs[5], ys[5];
  Box(100, 50, 1, 1, 0, 0, 0, xs, ys);
  xs[2] += 10;  // corner 2 leans right: side 1-2 is no longer vertical
  xs[3] += 10;
  double cx = 0, cy = 0;
  DecomposedTransform t = DecomposeTransformBox(xs, ys, 100, 50, cx, cy);
  EXPECT_EQ(t.kind, kDecomposedSkewed);
  EXPECT_EQ(t.scaleX, -1);
  EXPECT_EQ(t.scaleY, -1);
  EXPECT_NEAR(t.terms[2], std::tan(-std::atan(10.0 / 50)), 1e-12);
  Box(0, 0, 1, 1, 0, 0, 0, xs, ys);
  t = DecomposeTransformBox(xs, ys, 0, 0, cx, cy);
  EXPECT_EQ(t.kind, kDecomposedScaled);
  EXPECT_EQ(t.scaleX, 1);
  EXPECT_EQ(t.scaleY, 1);
}

TEST(DecomposeTransform, YUpBoxesReadTheOtherSides) {
  // A box 200 x 80 stored for a y axis pointing up: corner 2 at the origin, corner 1 above it,
  // corner 3 to its right.
  const double xs[5] = {200, 0, 0, 200, 100};
  const double ys[5] = {80, 80, 0, 0, 40};
  double cx = 0, cy = 0;
  DecomposedTransform t = DecomposeTransformBoxYUp(xs, ys, 100, 40, cx, cy);
  EXPECT_EQ(t.kind, kDecomposedScaled);
  EXPECT_EQ(t.scaleX, 2);  // side 2-3
  EXPECT_EQ(t.scaleY, 2);  // side 1-2
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 40);
  // Read with y down the same corners are upside down: not a plain scale.
  EXPECT_NE(DecomposeTransformBox(xs, ys, 100, 40, cx, cy).kind, kDecomposedScaled);

  // Leaning: the skewed forms of the two readings differ in the sign of the y scale.
  const double leanX[5] = {210, 10, 0, 200, 105};
  double ux = 0, uy = 0;
  const DecomposedTransform yUp = DecomposeTransformBoxYUp(leanX, ys, 100, 40, ux, uy);
  EXPECT_EQ(yUp.kind, kDecomposedSkewed);
  EXPECT_EQ(yUp.scaleY, -SignedY(ys, 40));
}

}  // namespace
