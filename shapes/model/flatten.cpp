/*
 * Fills a per-thread point buffer with samples of a quadratic curve, spaced by its chord length,
 * for callers to read back.
 */
#include "shapes/model/flatten.h"

#include <cmath>
#include <vector>

CFPoint* GetFlattenBuffer() {
  thread_local std::vector<CFPoint> buffer(kFlattenBufferSize);
  return buffer.data();
}

int FlattenQuadratic(double x0, double y0, double cx, double cy, double x2, double y2) {
  CFPoint* out = GetFlattenBuffer();
  int count = 0;
  out[count++] = CFPoint(x0, y0);
  double chord = std::hypot(x2 - x0, y2 - y0);
  // One sample per whole unit below the chord; past the capacity, an even step that leaves room for
  // both ends.
  constexpr int kMaxInner = kFlattenBufferSize - 2;
  double step = 1.0;
  // A chord of 10000 gets a step of 10000 / 3999, about 2.5, so at most 3998 inner samples plus
  // both ends fill the 4000 points.
  if (chord > kMaxInner + 1) step = chord / (kMaxInner + 1);
  for (int i = 1; i <= kMaxInner; ++i) {
    double t = i * step;
    // A chord of 0 takes no inner sample and returns one point, since P2 then equals P0.
    if (!(t < chord)) break;
    double u = t / chord;
    double v = 1 - u;
    double px = v * v * x0 + 2 * u * v * cx + u * u * x2;
    double py = v * v * y0 + 2 * u * v * cy + u * u * y2;
    const CFPoint& last = out[count - 1];
    if (px == last.x && py == last.y) continue;
    out[count++] = CFPoint(px, py);
  }
  const CFPoint& last = out[count - 1];
  if (!(last.x == x2 && last.y == y2)) out[count++] = CFPoint(x2, y2);
  return count;
}
