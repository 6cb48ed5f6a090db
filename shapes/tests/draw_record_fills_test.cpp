// The radial fill measures of a drawing record and its colour transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "shapes/draw/draw_record.h"

namespace {

// Handles of an ellipse of radii 100 and 50 about (0, 0): anchors at every eighth of a turn on
// the even controls, quadratic controls between them on the odd ones. Control 0 is (100, 0),
// control 4 (0, 50), control 8 (-100, 0). The box is given separately.
void SetEllipse(CDDrawRecord& record, const double cornerX[4], const double cornerY[4]) {
  FillHandles& h = record.geometry.handles;
  for (int i = 0; i < 4; ++i) {
    h.CornerX(i) = cornerX[i];
    h.CornerY(i) = cornerY[i];
  }
  const double eighth = std::acos(-1.0) / 4;
  for (int k = 0; k < 8; ++k) {
    h.ControlX(2 * k) = 100 * std::cos(k * eighth);
    h.ControlY(2 * k) = 50 * std::sin(k * eighth);
    const double middle = (k + 0.5) * eighth;
    h.ControlX(2 * k + 1) = 100 * std::cos(middle) / std::cos(eighth / 2);
    h.ControlY(2 * k + 1) = 50 * std::sin(middle) / std::cos(eighth / 2);
  }
}

TEST(DrawRecordRadial, BoxesOfEqualDiagonalsGiveTheEndsOfTheAxes) {
  struct Case {
    const char* what;
    double cornerX[4], cornerY[4];
    int p1, p2;  // the controls that P1 and P2 take
  };
  const Case cases[] = {
      {"rectangle", {-100, 100, 100, -100}, {-50, -50, 50, 50}, 0, 4},
      // The 1-3 diagonal longer by less than 2: still equal enough, control 4 to P1.
      {"1-3 longer", {-100, 100, 100, -100}, {-50, -50, 50, 50.01}, 4, 0},
      {"0-2 longer", {-100, 100, 100.005, -100}, {-50, -50, 50, 50}, 0, 4},
  };
  for (const Case& c : cases) {
    for (bool farthest : {true, false}) {
      CDDrawRecord record;
      SetEllipse(record, c.cornerX, c.cornerY);
      farthest ? record.FindRadialFarthest() : record.FindRadialNearest();
      const FillHandles& h = record.geometry.handles;
      EXPECT_DOUBLE_EQ(record.geometry.px[1], h.ControlX(c.p1)) << c.what;
      EXPECT_DOUBLE_EQ(record.geometry.py[1], h.ControlY(c.p1)) << c.what;
      EXPECT_DOUBLE_EQ(record.geometry.px[2], h.ControlX(c.p2)) << c.what;
      EXPECT_DOUBLE_EQ(record.geometry.py[2], h.ControlY(c.p2)) << c.what;
    }
  }
}

TEST(DrawRecordRadial, ASkewedBoxIsMeasuredAlongTheOutline) {
  // A sheared box: its diagonals differ, so the outline is sampled.
  const double cornerX[4] = {-120, 80, 120, -80};
  const double cornerY[4] = {-50, -50, 50, 50};
  CDDrawRecord far;
  SetEllipse(far, cornerX, cornerY);
  far.FindRadialFarthest();
  const double* px = far.geometry.px;
  const double* py = far.geometry.py;
  EXPECT_NEAR(px[2], 0, 1e-9);  // P2: the centre, halfway between controls 0 and 8
  EXPECT_NEAR(py[2], 0, 1e-9);
  EXPECT_GE(std::hypot(px[1], py[1]), 100);  // at the end of the long axis, or just beyond it
  EXPECT_GT(std::fabs(px[1]), 95);

  CDDrawRecord near;
  SetEllipse(near, cornerX, cornerY);
  near.FindRadialNearest();
  EXPECT_EQ(near.geometry.px[1], 100);  // P1: control 0
  EXPECT_EQ(near.geometry.py[1], 0);
  EXPECT_NEAR(std::hypot(near.geometry.px[2], near.geometry.py[2]), 50, 0.5);  // the short axis
  EXPECT_LT(std::fabs(near.geometry.px[2]), 5);

  // The same points as the extremes the element code asks for.
  const FillHandles& h = far.geometry.handles;
  double fx, fy, nx, ny;
  FindRadialGradientExtremes(&h.values[0], &h.values[4], &h.values[8], &h.values[24], fx, fy, nx, ny);
  EXPECT_DOUBLE_EQ(fx, px[1]);
  EXPECT_DOUBLE_EQ(fy, py[1]);
  EXPECT_DOUBLE_EQ(nx, near.geometry.px[2]);
  EXPECT_DOUBLE_EQ(ny, near.geometry.py[2]);
}

TEST(DrawRecordColours, TransformsApplyInTurnToTheRampAndTheLine) {
  int32_t transforms[16];
  int position = 0;
  // Half the red plus 10; then red -100, green +300, opacity +80.
  AppendColorTransform(transforms, position, 50, 100, 100, 100, 10, 0, 0, 0);
  AppendColorTransform(transforms, position, 100, 100, 100, 100, -100, 300, 0, 80);
  ASSERT_EQ(position, 16);

  struct Case {
    uint32_t colour;
    int count;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x64000080, 1, 0x6400004A},  // red 128 -> 74
      {0x64000080, 2, 0x6400FF00},  // red 74 - 100 stops at 0, green stops at 255
      {0x32C81400, 2, 0x64C8FF00},  // opacity 50 + 80 stops at 100, blue kept
      {0x0A0000FF, 1, 0x0A000089},  // red 255 -> 137, opacity kept
      {0x64123456, 0, 0x64123456},  // nothing to apply
  };
  for (const Case& c : cases) {
    CDDrawRecord record;
    record.ramp = {c.colour, c.colour};
    record.baseRamp = {c.colour};
    record.line.colour = c.colour;
    record.ApplyColorTransforms(transforms, c.count);
    EXPECT_EQ(record.ramp, (std::vector<uint32_t>{c.expected, c.expected})) << std::hex << c.colour;
    EXPECT_EQ(record.line.colour, c.expected) << std::hex << c.colour;
    EXPECT_EQ(record.baseRamp, std::vector<uint32_t>{c.colour});  // the committed ramp stays
  }
  CDDrawRecord record;
  record.line.colour = 0x64000080;
  record.ApplyColorTransforms(nullptr, 2);
  EXPECT_EQ(record.line.colour, 0x64000080u);
}

}  // namespace
