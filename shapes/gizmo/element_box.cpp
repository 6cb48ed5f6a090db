/*
 * Turns an element's bounds and transform into its box of four corners and a centre, and fits a
 * transform back onto a box. GetElementBox and SetElementBoxSize read and resize the box through
 * ElementBoxCorners. TweenElementTransform blends two keyframes' boxes corner by corner around
 * their centres, and PlaceOnBox fits the first element's bounds onto the blended box, keeping the
 * same corner order.
 */
#include "shapes/gizmo/element_box.h"

#include <cmath>
#include <numbers>

#include "shapes/geometry/geometry.h"

void ElementBoxCorners(double left, double top, double right, double bottom, double scaleX, double scaleY,
                       bool useMatrix, double a, double b, double c, double d, double xs[5], double ys[5]) {
  const double x[4] = {left, right, right, left};
  const double y[4] = {top, top, bottom, bottom};
  xs[4] = ys[4] = 0;
  for (int i = 0; i < 4; ++i) {
    xs[i] = x[i] * scaleX;
    ys[i] = y[i] * scaleY;
    if (useMatrix) TransformPoint2x2(xs[i], ys[i], a, b, c, d);
    // The mean of the four corners is the image of the rectangle's centre, since a rectangle under
    // scale and terms stays a parallelogram.
    xs[4] += xs[i] / 4;
    ys[4] += ys[i] / 4;
  }
}

void BoxAxes(const double xs[5], const double ys[5], double w, double h, double& ux, double& uy, double& vx,
             double& vy) {
  // Side 0-1 over w is the image of one unit along x: corners (0,0), (20,0), (20,10), (0,10) with
  // w 10 and h 5 give u (2,0) and v (0,2).
  ux = w != 0 ? (xs[1] - xs[0]) / w : 1;
  uy = w != 0 ? (ys[1] - ys[0]) / w : 0;
  vx = h != 0 ? (xs[3] - xs[0]) / h : 0;
  vy = h != 0 ? (ys[3] - ys[0]) / h : 1;
}

void GetElementBox(const ElementTransform& e, double xs[5], double ys[5], double& width, double& height) {
  ElementBoxCorners(e.min.x, e.min.y, e.max.x, e.max.y, e.scaleX, e.scaleY, e.useMatrix != 0, e.a, e.b, e.c,
                    e.d, xs, ys);
  for (int i = 0; i < 5; ++i) {
    xs[i] += e.translateX;
    ys[i] += e.translateY;
  }
  // Sides are measured as distances, so a rotated or skewed box reports its true side lengths.
  width = std::hypot(xs[1] - xs[0], ys[1] - ys[0]);
  height = std::hypot(xs[3] - xs[0], ys[3] - ys[0]);
}

void SetElementBoxSize(ElementTransform& e, double width, double height) {
  double xs[5], ys[5], oldWidth = 0, oldHeight = 0;
  GetElementBox(e, xs, ys, oldWidth, oldHeight);
  // scaleX is applied before the terms, so side 0-1 grows in proportion to it: a width of 50 asked
  // to become 100 doubles scaleX.
  if (oldWidth > 0) e.scaleX *= width / oldWidth;
  if (oldHeight > 0) e.scaleY *= height / oldHeight;
  double nxs[5], nys[5], w = 0, h = 0;
  GetElementBox(e, nxs, nys, w, h);
  // Rescaling moves the box about the element's origin, so the translation is shifted by the
  // centre's drift to keep the centre still.
  e.translateX += xs[4] - nxs[4];
  e.translateY += ys[4] - nys[4];
  e.needsRebuild = 0;
}

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The angle of (x, y) seen with y upwards.
double AngleYUp(double x, double y) {
  return VectorAngle(x, -y);
}

// The turn from one angle to another (y up: positive is counter-clockwise on the screen).
double Turn(double from, double to, int kind, int turns) {
  // From 0.1 to 6.2, remainder gives about -0.18, and the counter-clockwise case adds 2*pi to make
  // about 6.10. The sign of turns is ignored.
  double delta = std::remainder(to - from, kTwoPi);  // the shorter way, in [-pi, pi]
  double extra = kTwoPi * std::abs(turns);
  switch (kind) {
    case kTweenTurnCounterClockwise:
      if (delta < 0) delta += kTwoPi;
      return delta + extra;
    case kTweenTurnClockwise:
      if (delta > 0) delta -= kTwoPi;
      return delta - extra;
    default:
      // The shorter way adds the extra turns in delta's direction, and a delta of 0 takes them
      // counter-clockwise.
      return delta + (delta < 0 ? -extra : extra);
  }
}

// Scales, terms and translation that put the rectangle of the bounds onto the box.
void PlaceOnBox(ElementTransform& e, const double xs[5], const double ys[5]) {
  double ux = 0, uy = 0, vx = 0, vy = 0;
  BoxAxes(xs, ys, e.max.x - e.min.x, e.max.y - e.min.y, ux, uy, vx, vy);
  e.scaleX = std::hypot(ux, uy);
  e.scaleY = std::hypot(vx, vy);
  e.a = e.scaleX > 0 ? ux / e.scaleX : 1;
  e.c = e.scaleX > 0 ? uy / e.scaleX : 0;
  // b takes the second axis's x negated, because the terms give x' = a*x - b*y.
  e.b = e.scaleY > 0 ? -vx / e.scaleY : 0;
  e.d = e.scaleY > 0 ? vy / e.scaleY : 1;
  // The terms are used only when they differ exactly from the identity.
  e.useMatrix = e.a != 1 || e.c != 0 || e.b != 0 || e.d != 1;
  // Corner 0 is the bounds' top-left under the linear part, then translated.
  e.translateX = xs[0] - (ux * e.min.x + vx * e.min.y);
  e.translateY = ys[0] - (uy * e.min.x + vy * e.min.y);
}

}  // namespace

void TweenElementTransform(const ElementTransform& first, const ElementTransform& second,
                           ElementTransform& result, int i, int n, bool sizeFlag, int sizeEase,
                           int rotationKind, int rotationEase, int turns) {
  double xs1[5], ys1[5], xs2[5], ys2[5], w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  GetElementBox(first, xs1, ys1, w1, h1);
  GetElementBox(second, xs2, ys2, w2, h2);
  const double f = EasedTweenFraction(i, n, sizeFlag ? sizeEase / 100.0 : 0);
  const double g = EasedTweenFraction(i, n, rotationEase / 100.0);
  // The centre moves by f: centres at x 0 and 100 with f 0.25 give 25.
  const double cx = xs1[4] + (xs2[4] - xs1[4]) * f;
  const double cy = ys1[4] + (ys2[4] - ys1[4]) * f;
  double xs[5], ys[5];
  xs[4] = ys[4] = 0;
  for (int k = 0; k < 4; ++k) {
    double r1 = std::hypot(xs1[k] - xs1[4], ys1[k] - ys1[4]);
    double r2 = std::hypot(xs2[k] - xs2[4], ys2[k] - ys2[4]);
    double t1 = AngleYUp(xs1[k] - xs1[4], ys1[k] - ys1[4]);
    double t2 = AngleYUp(xs2[k] - xs2[4], ys2[k] - ys2[4]);
    double r = r1 + (r2 - r1) * f;
    double angle = rotationKind == kTweenTurnNone ? t1 : t1 + Turn(t1, t2, rotationKind, turns) * g;
    xs[k] = cx + r * std::cos(angle);
    // Angles are measured with y up, so the sine is subtracted on the screen's downward y.
    ys[k] = cy - r * std::sin(angle);
    xs[4] += xs[k] / 4;
    ys[4] += ys[k] / 4;
  }
  result.min = first.min;
  result.max = first.max;
  PlaceOnBox(result, xs, ys);
  // SetElementBoxSize keeps the box centre, so the centre set below still fits the resized box.
  if (!sizeFlag) SetElementBoxSize(result, w1, h1);
  // This mean can differ from (cx, cy), because each corner blends its own distance and angle.
  result.centreX = xs[4];
  result.centreY = ys[4];
  result.needsRebuild = 0;
}
