/*
 * Compares placements and tests whether frame records follow a linear tween. Null matrix or
 * colour-transform pointers compare equal to each other and changed against a non-null one.
 * DecomposeMatrix derives scale factors and rotations in degrees from a matrix's linear terms.
 * MatrixStepContinues uses them to check that the one-frame change from b to c matches the average
 * step from a to b over n frames. IsLinearTween applies that check, and a per-channel colour
 * check, to the last elements of two records and the next placement.
 */
#include "swf/model/placement_compare.h"

#include <cmath>

namespace SWFMovieData {

bool MatrixEqual(const Matrix& a, const Matrix& b) {
  return a.scaleX == b.scaleX && a.rotateSkew1 == b.rotateSkew1 && a.scaleY == b.scaleY &&
         a.rotateSkew0 == b.rotateSkew0 && a.translateX == b.translateX && a.translateY == b.translateY;
}

bool MatrixChanged(const Matrix* a, const Matrix* b) {
  if (!a && !b) return false;
  if (!a || !b) return true;
  return !MatrixEqual(*a, *b);
}

bool ColorTransformEqual(const ColorTransform& a, const ColorTransform& b) {
  return a.redMult == b.redMult && a.greenMult == b.greenMult && a.blueMult == b.blueMult &&
         a.alphaMult == b.alphaMult && a.redAdd == b.redAdd && a.greenAdd == b.greenAdd &&
         a.blueAdd == b.blueAdd && a.alphaAdd == b.alphaAdd;
}

bool ColorTransformChanged(const ColorTransform* a, const ColorTransform* b) {
  if (!a && !b) return false;
  if (!a || !b) return true;
  return !ColorTransformEqual(*a, *b);
}

ColorTransform ColorTransformDifference(const ColorTransform& a, const ColorTransform& b) {
  ColorTransform d;
  d.redMult = a.redMult - b.redMult;
  d.greenMult = a.greenMult - b.greenMult;
  d.blueMult = a.blueMult - b.blueMult;
  d.alphaMult = a.alphaMult - b.alphaMult;
  d.redAdd = a.redAdd - b.redAdd;
  d.greenAdd = a.greenAdd - b.greenAdd;
  d.blueAdd = a.blueAdd - b.blueAdd;
  d.alphaAdd = a.alphaAdd - b.alphaAdd;
  return d;
}

namespace {

constexpr float kEpsilon = 1e-6f;
constexpr float kPi = 3.141592653589793f;

// Callers pass x only when its magnitude is at least kEpsilon, so the division stays finite; a
// negative x moves the angle by pi into the left half-plane.
float QuadrantAtan(float y, float x) {
  float a = std::atan(y / x);
  if (x < 0) a = y >= 0 ? a + kPi : a - kPi;
  return a;
}

}  // namespace

void DecomposeMatrix(Matrix& m) {
  // A near-zero scale term leaves the other term of that axis as the whole scale factor.
  m.scaleFactorX = std::fabs(m.scaleX) < kEpsilon
                       ? std::fabs(m.rotateSkew0)
                       : std::sqrt(m.scaleX * m.scaleX + m.rotateSkew0 * m.rotateSkew0);
  m.scaleFactorY = std::fabs(m.scaleY) < kEpsilon
                       ? std::fabs(m.rotateSkew1)
                       : std::sqrt(m.rotateSkew1 * m.rotateSkew1 + m.scaleY * m.scaleY);
  // With scaleX near zero the angle is plus or minus 90 degrees by the sign of rotateSkew0; the y
  // angle uses the negated rotateSkew1, so equal scales with rotateSkew1 = -rotateSkew0 give equal
  // angles.
  float rx = std::fabs(m.scaleX) < kEpsilon ? (m.rotateSkew0 > 0 ? kPi / 2 : -kPi / 2)
                                            : QuadrantAtan(m.rotateSkew0, m.scaleX);
  float ry = std::fabs(m.scaleY) < kEpsilon ? (m.rotateSkew1 > 0 ? -kPi / 2 : kPi / 2)
                                            : QuadrantAtan(-m.rotateSkew1, m.scaleY);
  m.rotationX = rx * 180.0f / kPi;
  m.rotationY = ry * 180.0f / kPi;
}

namespace {

bool ComponentPasses(double a, double b, double c, int n) {
  // d is the average per-frame step and w how far the next change strays from it: a=0, b=10, c=12,
  // n=5 gives d=2, w=0. Near-zero steps need an absolute deviation below 0.01, larger ones under
  // 1% of the step.
  double d = (b - a) / n;
  double w = (c - b) - d;
  if (std::fabs(d) <= 0.01) return std::fabs(w) < 0.01;
  return std::fabs(w / d) < 0.01;
}

bool TranslationPasses(double a, double b, double c, int n) {
  // Whole units: steps up to 20, negative ones included, allow an absolute error below 20, larger
  // steps 2%. a=0, b=100, c=105, n=4 gives s=25, e=-20, ratio 0.8: fails.
  long long s = static_cast<long long>(std::trunc((b - a) / n));
  long long e = static_cast<long long>(std::trunc(c - b)) - s;
  if (s <= 20) return std::llabs(e) < 20;
  return std::fabs(static_cast<double>(e) / static_cast<double>(s)) < 0.02;
}

// A missing matrix compares as a default-constructed one.
const Matrix& OrIdentity(const Matrix* m) {
  static const Matrix identity;
  return m ? *m : identity;
}

const ColorTransform& OrIdentity(const ColorTransform* c) {
  static const ColorTransform identity;
  return c ? *c : identity;
}

// The same scale and skew terms, each small enough that decomposing them gives finite values:
// then rotations and scale factors are equal and pass the step test whatever they are.
bool SameModerateLinearTerms(const Matrix& a, const Matrix& b, const Matrix& c) {
  constexpr float kModerate = 1e6f;
  const float terms[4] = {a.scaleX, a.rotateSkew1, a.scaleY, a.rotateSkew0};
  // The negated test also rejects NaN terms.
  for (float t : terms)
    if (!(std::fabs(t) <= kModerate)) return false;
  return a.scaleX == b.scaleX && a.rotateSkew1 == b.rotateSkew1 && a.scaleY == b.scaleY &&
         a.rotateSkew0 == b.rotateSkew0 && a.scaleX == c.scaleX && a.rotateSkew1 == c.rotateSkew1 &&
         a.scaleY == c.scaleY && a.rotateSkew0 == c.rotateSkew0;
}

}  // namespace

bool MatrixStepContinues(const Matrix& a0, const Matrix& b0, const Matrix& c0, int n) {
  if (n < 1) n = 1;
  // Identical moderate linear terms decompose identically with zero step, so only translations
  // need testing.
  if (SameModerateLinearTerms(a0, b0, c0))
    return TranslationPasses(a0.translateX, b0.translateX, c0.translateX, n) &&
           TranslationPasses(a0.translateY, b0.translateY, c0.translateY, n);
  Matrix a = a0, b = b0, c = c0;
  DecomposeMatrix(a);
  DecomposeMatrix(b);
  DecomposeMatrix(c);
  if (!ComponentPasses(a.rotationX, b.rotationX, c.rotationX, n)) return false;
  if (!ComponentPasses(a.rotationY, b.rotationY, c.rotationY, n)) return false;
  if (!ComponentPasses(a.scaleFactorX, b.scaleFactorX, c.scaleFactorX, n)) return false;
  if (!ComponentPasses(a.scaleFactorY, b.scaleFactorY, c.scaleFactorY, n)) return false;
  if (!TranslationPasses(a.translateX, b.translateX, c.translateX, n)) return false;
  return TranslationPasses(a.translateY, b.translateY, c.translateY, n);
}

bool IsLinearTween(const Frame& first, const Frame& last, const Element& next) {
  return IsLinearTween(first, last, next.matrix, next.colorTransform);
}

bool IsLinearTween(const Frame& first, const Frame& last, const Matrix* nextMatrix,
                   const ColorTransform* nextColorTransform) {
  if (first.elements.empty() || last.elements.empty()) return false;
  // Only the last element of each record is compared.
  const Element& a = *first.elements.back();
  const Element& b = *last.elements.back();
  // Starts 1 and 11 give n = 10; equal or reversed starts count as one frame.
  int n = static_cast<int>(last.start) - static_cast<int>(first.start);
  if (n < 1) n = 1;
  if (!MatrixStepContinues(OrIdentity(a.matrix), OrIdentity(b.matrix), OrIdentity(nextMatrix), n))
    return false;
  ColorTransform d = ColorTransformDifference(OrIdentity(b.colorTransform), OrIdentity(a.colorTransform));
  ColorTransform w = ColorTransformDifference(OrIdentity(nextColorTransform), OrIdentity(b.colorTransform));
  // Per-frame colour steps; multiplier terms are weighted by 256 in the test below.
  const float dm[4] = {d.redMult / n, d.greenMult / n, d.blueMult / n, d.alphaMult / n};
  const float da[4] = {d.redAdd / n, d.greenAdd / n, d.blueAdd / n, d.alphaAdd / n};
  const float wm[4] = {w.redMult - dm[0], w.greenMult - dm[1], w.blueMult - dm[2], w.alphaMult - dm[3]};
  const float wa[4] = {w.redAdd - da[0], w.greenAdd - da[1], w.blueAdd - da[2], w.alphaAdd - da[3]};
  // A weighted step of at most 10 needs a weighted deviation of at most 1; a larger step allows
  // under 10%. An add step of 20 followed by a change of 21 gives w=1, ratio 0.05: passes.
  auto passes = [](double dd, double ww, double scale) {
    if (std::fabs(dd * scale) <= 10.000001) return std::fabs(ww * scale) <= 1.00001;
    return std::fabs(ww / dd) < 0.1;
  };
  for (int i = 0; i < 4; ++i) {
    if (!passes(da[i], wa[i], 1.0)) return false;
    if (!passes(dm[i], wm[i], 256.0)) return false;
  }
  return true;
}

}  // namespace SWFMovieData
