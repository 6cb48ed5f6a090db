/*
 * Turns the corners and centre of a transformed box into a placement. Each public entry measures
 * two angles from two of the box's sides, adds the box centre to the caller's running centre, and
 * passes both angles to Decompose. Decompose picks the scaled, skewed or turned form and sets the
 * scales against w and h. Components under 0.0001 are zeroed first, so nearly axis-aligned sides
 * give exact angles.
 */
#include "shapes/geometry/decompose_transform.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 0.0001;

double Zeroed(double v) {
  return std::fabs(v) < kTiny ? 0 : v;
}

// The angle of (dx, dy) from the downward vertical: 0 down (or no length), pi up, -pi/2 to the
// right, pi/2 to the left.
double AngleFromDown(double dx, double dy) {
  dx = Zeroed(dx);
  dy = Zeroed(dy);
  // The axis cases come first, so atan never divides by zero; e.g. (1, 1) gives -pi/4, and (1, -1)
  // gives pi/4 - pi = -3pi/4.
  if (dx == 0) return dy < 0 ? kPi : 0;
  if (dy == 0) return dx > 0 ? -kPi / 2 : kPi / 2;
  double angle = -std::atan(dx / dy);
  if (dy < 0) angle += dx > 0 ? -kPi : kPi;
  return angle;
}

// The direction of (dx, dy) from the x axis, in (-pi, pi].
double AngleFromX(double dx, double dy) {
  dx = Zeroed(dx);
  dy = Zeroed(dy);
  if (dy == 0) return dx < 0 ? kPi : 0;
  if (dx == 0) return dy > 0 ? kPi / 2 : -kPi / 2;
  double angle = std::atan(dy / dx);
  // atan covers only the right half-plane; e.g. (-1, 1): atan(-1) = -pi/4, plus pi gives 3pi/4.
  if (dx < 0) angle += dy > 0 ? kPi : -kPi;
  return angle;
}

// A length against its size: 1 when they agree or there is no size.
double Ratio(double length, double size) {
  if (size == 0 || std::fabs(length - size) < kTiny) return 1;
  return length / size;
}

// A signed difference against its size: +-1 when its length agrees with the size.
double SignedRatio(double difference, double size) {
  if (size == 0) return 1;
  // E.g. a difference of -10 against a size of 10 gives exactly -1.
  if (std::fabs(std::fabs(difference) - std::fabs(size)) < kTiny) return difference / size < 0 ? -1 : 1;
  return difference / size;
}

double Distance(const double xs[5], const double ys[5], int i, int j) {
  return std::hypot(xs[j] - xs[i], ys[j] - ys[i]);
}

DecomposedTransform Decompose(double alpha, double beta, const double xs[5], const double ys[5], double w,
                              double h, bool yUp) {
  DecomposedTransform out;
  if (std::fabs(alpha) < kTiny && std::fabs(beta) < kTiny) {
    out.kind = kDecomposedScaled;
    out.scaleX = Ratio(yUp ? Distance(xs, ys, 2, 3) : Distance(xs, ys, 0, 1), w);
    out.scaleY = Ratio(Distance(xs, ys, 1, 2), h);
  } else if (std::fabs(std::fabs(alpha) - kPi / 2) >= 0.01 || std::fabs(std::fabs(beta) - kPi / 2) >= 0.01) {
    out.kind = kDecomposedSkewed;
    out.terms[0] = 1;
    out.terms[1] = std::tan(beta);
    out.terms[2] = std::tan(alpha);
    out.terms[3] = 1;
    out.scaleX = SignedRatio(xs[0] - xs[1], w);
    out.scaleY = SignedRatio(ys[0] - ys[3], h);
    if (yUp) out.scaleY = -out.scaleY;
  } else {
    out.kind = kDecomposedTurned;
    out.terms[0] = std::cos(alpha);
    out.terms[1] = std::sin(alpha);
    out.terms[2] = -std::sin(alpha);
    out.terms[3] = std::cos(alpha);
    // Plain division, without Ratio's snapping to 1 for lengths within 0.0001 of the size.
    out.scaleX = w != 0 ? Distance(xs, ys, 0, 1) / w : 1;
    out.scaleY = h != 0 ? Distance(xs, ys, 0, 3) / h : 1;
  }
  return out;
}

}  // namespace

DecomposedTransform DecomposeTransformBox(const double xs[5], const double ys[5], double w, double h,
                                          double& centreX, double& centreY) {
  const double alpha = AngleFromDown(xs[2] - xs[1], ys[2] - ys[1]);
  const double beta = AngleFromX(xs[1] - xs[0], ys[1] - ys[0]);
  // Added, not assigned: the caller must set the centre first.
  centreX += xs[4];
  centreY += ys[4];
  return Decompose(alpha, beta, xs, ys, w, h, false);
}

DecomposedTransform DecomposeTransformBoxYUp(const double xs[5], const double ys[5], double w, double h,
                                             double& centreX, double& centreY) {
  const double alpha = -AngleFromDown(xs[1] - xs[2], ys[1] - ys[2]);
  const double beta = -AngleFromX(xs[3] - xs[2], ys[3] - ys[2]);
  centreX += xs[4];
  centreY += ys[4];
  return Decompose(alpha, beta, xs, ys, w, h, true);
}
