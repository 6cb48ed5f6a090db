// Element boxes and the element tween of the gizmo.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes/gizmo/ddraw.h"
#include "shapes/gizmo/element_box.h"

namespace {

constexpr double kHalfTurn = std::numbers::pi;

// An element with bounds 0..100 x 0..50 at (x, y), scaled and turned by `degrees` (clockwise on
// the screen).
ElementTransform Element(double x, double y, double sx = 1, double sy = 1, double degrees = 0) {
  ElementTransform e;
  e.max = CFPoint(100, 50);
  e.translateX = x;
  e.translateY = y;
  e.scaleX = sx;
  e.scaleY = sy;
  if (degrees != 0) {
    double t = degrees * kHalfTurn / 180;
    e.useMatrix = 1;
    e.a = e.d = std::cos(t);
    e.c = e.b = std::sin(t);
  }
  return e;
}

void ExpectBox(const ElementTransform& e, const double xs[4], const double ys[4]) {
  double x[5], y[5], w = 0, h = 0;
  GetElementBox(e, x, y, w, h);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(x[i], xs[i], 1e-6) << "corner " << i;
    EXPECT_NEAR(y[i], ys[i], 1e-6) << "corner " << i;
  }
}

TEST(ElementBox, CornersUnderScaleTurnAndTranslation) {
  double xs[5], ys[5];
  ElementBoxCorners(0, 0, 100, 50, 2, 1, false, 1, 0, 0, 1, xs, ys);
  EXPECT_EQ(xs[2], 200);
  EXPECT_EQ(ys[2], 50);
  EXPECT_EQ(xs[4], 100);
  EXPECT_EQ(ys[4], 25);
  // A quarter turn clockwise: the x axis points down the screen.
  ElementBoxCorners(0, 0, 100, 50, 1, 1, true, 0, 1, 1, 0, xs, ys);
  EXPECT_NEAR(xs[1], 0, 1e-12);
  EXPECT_NEAR(ys[1], 100, 1e-12);
  EXPECT_NEAR(xs[3], -50, 1e-12);
  EXPECT_NEAR(ys[3], 0, 1e-12);

  double w = 0, h = 0;
  GetElementBox(Element(10, 20, 2, 3, 30), xs, ys, w, h);
  EXPECT_NEAR(w, 200, 1e-9);
  EXPECT_NEAR(h, 150, 1e-9);
  EXPECT_NEAR(xs[0], 10, 1e-9);
  EXPECT_NEAR(ys[0], 20, 1e-9);
}

TEST(ElementBox, SetSizeKeepsTheCentreAndMarksARebuild) {
  ElementTransform e = Element(10, 20, 1, 1, 30);
  double xs[5], ys[5], w = 0, h = 0;
  GetElementBox(e, xs, ys, w, h);
  const double cx = xs[4], cy = ys[4];
  SetElementBoxSize(e, 300, 25);
  EXPECT_NEAR(e.scaleX, 3, 1e-12);
  EXPECT_NEAR(e.scaleY, 0.5, 1e-12);
  GetElementBox(e, xs, ys, w, h);
  EXPECT_NEAR(w, 300, 1e-9);
  EXPECT_NEAR(h, 25, 1e-9);
  EXPECT_NEAR(xs[4], cx, 1e-9);
  EXPECT_NEAR(ys[4], cy, 1e-9);
  EXPECT_EQ(e.needsRebuild, 0);
}

TEST(ElementBox, TheGizmoHoldsItsElementsTransform) {
  // The gizmo's transform is the element box's: its handles and the box agree, and the box
  // operations work on the gizmo's own fields.
  CDDraw gizmo;
  static_cast<ElementTransform&>(gizmo) = Element(10, 20, 2, 3, 30);
  gizmo.ComputeHandles();
  double xs[5], ys[5], w = 0, h = 0;
  GetElementBox(gizmo, xs, ys, w, h);
  // Without a line width the handles are the box grown by 0.1 on every side, about the same centre.
  EXPECT_NEAR((gizmo.handleX[0] + gizmo.handleX[2]) / 2, xs[4], 1e-9);
  EXPECT_NEAR((gizmo.handleY[0] + gizmo.handleY[2]) / 2, ys[4], 1e-9);
  EXPECT_NEAR(std::hypot(gizmo.handleX[1] - gizmo.handleX[0], gizmo.handleY[1] - gizmo.handleY[0]),
              w + 2 * 0.1 * 2, 1e-9);
  SetElementBoxSize(gizmo, 2 * w, h);
  EXPECT_NEAR(gizmo.scaleX, 4, 1e-12);
  EXPECT_NEAR(gizmo.scaleY, 3, 1e-12);
  EXPECT_EQ(gizmo.needsRebuild, 0);
}

TEST(ElementTween, EndsAndMiddle) {
  const ElementTransform first = Element(0, 0);
  const ElementTransform second = Element(100, 50, 2, 2);
  ElementTransform result;
  // Frame 0 is the first element; with sizes tweened the last frame is the second.
  TweenElementTransform(first, second, result, 0, 5, true, 0, kTweenTurnNone, 0, 0);
  const double firstX[4] = {0, 100, 100, 0}, firstY[4] = {0, 0, 50, 50};
  ExpectBox(result, firstX, firstY);
  TweenElementTransform(first, second, result, 4, 5, true, 0, kTweenTurnNone, 0, 0);
  const double lastX[4] = {100, 300, 300, 100}, lastY[4] = {50, 50, 150, 150};
  ExpectBox(result, lastX, lastY);
  EXPECT_EQ(result.needsRebuild, 0);
  // Halfway: the centre and the size halfway.
  TweenElementTransform(first, second, result, 2, 5, true, 0, kTweenTurnNone, 0, 0);
  const double halfX[4] = {50, 200, 200, 50}, halfY[4] = {25, 25, 100, 100};
  ExpectBox(result, halfX, halfY);
  EXPECT_NEAR(result.centreX, 125, 1e-9);
  EXPECT_NEAR(result.centreY, 62.5, 1e-9);
  // Without the size flag the box keeps the first element's size round the moving centre.
  TweenElementTransform(first, second, result, 2, 5, false, 0, kTweenTurnNone, 0, 0);
  const double keptX[4] = {75, 175, 175, 75}, keptY[4] = {37.5, 37.5, 87.5, 87.5};
  ExpectBox(result, keptX, keptY);
  // An eased size: (1 * 0.25 + 0 * 0.5) of the way at the middle frame.
  TweenElementTransform(first, second, result, 2, 5, true, 100, kTweenTurnNone, 0, 0);
  EXPECT_NEAR(result.scaleX, 1.25, 1e-9);
}

TEST(ElementTween, RotationKinds) {
  // From unturned to a quarter turn clockwise (its box about the same centre).
  const ElementTransform first = Element(0, 0);
  ElementTransform second = Element(75, -25, 1, 1, 90);
  struct Case {
    const char* name;
    int kind, turns;
    double degrees;  // the turn of the result at the middle frame, clockwise on the screen
  };
  const Case cases[] = {
      {"none keeps the first element's angle", kTweenTurnNone, 0, 0},
      {"the shorter way", kTweenTurnShorter, 0, 45},
      {"the shorter way with a full turn", kTweenTurnShorter, 1, 225},
      {"counter-clockwise, the long way", kTweenTurnCounterClockwise, 0, -135},
      {"clockwise", kTweenTurnClockwise, 0, 45},
      {"clockwise with two turns", kTweenTurnClockwise, 2, 45 + 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElementTransform result;
    TweenElementTransform(first, second, result, 1, 3, true, 0, c.kind, 0, c.turns);
    double expected = std::remainder(c.degrees * kHalfTurn / 180, 2 * kHalfTurn);
    double turned = std::atan2(result.c, result.a);  // the x axis's direction, y down
    EXPECT_NEAR(std::remainder(turned - expected, 2 * kHalfTurn), 0, 1e-9);
    EXPECT_NEAR(result.scaleX, 1, 1e-9);
    EXPECT_NEAR(result.scaleY, 1, 1e-9);
    EXPECT_NEAR(result.centreX, 50, 1e-9);
    EXPECT_NEAR(result.centreY, 25, 1e-9);
  }
}

}  // namespace
