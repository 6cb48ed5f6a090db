/*
 * Builds the real-coordinate outlines that become pixels: Beziers flattened by halving, polygonal
 * ellipses, and the discs and bands that cover a wide pen's stroke. Every builder takes a keep
 * box, and pieces that do not meet it are emitted coarsely or left out, so work follows the
 * visible part. Oriented gives stroke polygons the same turning so a WINDING fill unites their
 * overlaps.
 */
#include "platform/gdi/figure.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "platform/gdi/config.h"

namespace gdi::detail {
namespace {

// Perpendicular distance by cross product over chord length; a chord of near-zero length falls
// back to the distance from its start.
double DistanceFromChord(FPoint p, FPoint a, FPoint b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  double length = std::hypot(dx, dy);
  if (length < 1e-12) return std::hypot(p.x - a.x, p.y - a.y);
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

FPoint Mid(FPoint a, FPoint b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Whether the bounds of the points meet the box.
bool Meets(const FBox& box, std::initializer_list<FPoint> points) {
  // The list must not be empty, as its first point seeds the bounds.
  double l = points.begin()->x, t = points.begin()->y, r = l, b = t;
  for (const FPoint& p : points) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  return box.Meets(l, t, r, b);
}

// De Casteljau halving at t = 1/2; each call appends only its end point, so the output is in curve
// order. The depth cap of 16 bounds a curve to 65536 lines.
void Subdivide(FPoint p0, FPoint p1, FPoint p2, FPoint p3, int depth, std::vector<FPoint>& out,
               const FBox& keep) {
  if (!Meets(keep, {p0, p1, p2, p3})) {
    out.push_back(p3);
    return;
  }
  bool flat = DistanceFromChord(p1, p0, p3) <= config::kFlatness &&
              DistanceFromChord(p2, p0, p3) <= config::kFlatness;
  if (flat || depth >= 16) {
    out.push_back(p3);
    return;
  }
  FPoint p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
  FPoint p012 = Mid(p01, p12), p123 = Mid(p12, p23);
  FPoint middle = Mid(p012, p123);
  Subdivide(p0, p01, p012, middle, depth + 1, out, keep);
  Subdivide(middle, p123, p23, p3, depth + 1, out, keep);
}

// Shoelace formula, closing from the last point back to the first.
double SignedArea(const std::vector<FPoint>& points) {
  double area = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const FPoint& a = points[i];
    const FPoint& b = points[(i + 1) % points.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

// Every polygon of a stroke turns the same way, so that under the WINDING rule they unite.
Figure Oriented(std::vector<FPoint> points) {
  // Reversal leaves every polygon with a non-negative signed area, hence one turning.
  if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());
  return Figure{std::move(points), true};
}

Figure Disc(FPoint centre, double radius) {
  return EllipseFigure(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

}  // namespace

FBox RegionPlane() {
  constexpr double kEdge = config::kCoordinateLimit + 1.0;
  return {-kEdge, -kEdge, kEdge, kEdge};
}

void FlattenBezier(FPoint from, FPoint c1, FPoint c2, FPoint to, std::vector<FPoint>& out, const FBox& keep) {
  Subdivide(from, c1, c2, to, 0, out, keep);
}

// Sides double until the sagitta r(1 - cos(pi/n)) is within the flatness: radius 100 gives 7.6 at
// 8, 1.9 at 16, 0.48 at 32 and 0.12 at 64, so 64 sides; at most 256.
Figure EllipseFigure(double left, double top, double right, double bottom) {
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  // Enough sides that no side strays from the true ellipse by more than the flatness.
  double radius = std::max(rx, ry);
  int sides = 8;
  while (sides < 256 && radius * (1 - std::cos(std::numbers::pi / sides)) > config::kFlatness) sides *= 2;
  std::vector<FPoint> points;
  points.reserve(sides);
  for (int i = 0; i < sides; ++i) {
    double angle = 2 * std::numbers::pi * i / sides;
    points.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
  }
  return Oriented(std::move(points));
}

std::vector<Figure> StrokeOutline(const std::vector<Figure>& figures, double width, const FBox& keep) {
  std::vector<Figure> out;
  double half = width / 2;
  // What a round end or a band covers lies within its points' bounds grown by half the width.
  const FBox near = keep.Grown(half);
  for (const Figure& figure : figures) {
    const std::vector<FPoint>& p = figure.points;
    if (p.empty()) continue;
    // A closed figure gets its closing band only with more than 2 points, since with 2 it would
    // repeat the first.
    size_t segments = p.size() - 1 + (figure.closed && p.size() > 2 ? 1 : 0);
    for (const FPoint& point : p) {
      if (Meets(near, {point})) out.push_back(Disc(point, half));
    }
    for (size_t i = 0; i < segments; ++i) {
      FPoint a = p[i];
      FPoint b = p[(i + 1) % p.size()];
      if (!Meets(near, {a, b})) continue;
      double dx = b.x - a.x, dy = b.y - a.y;
      double length = std::hypot(dx, dy);
      if (length < 1e-12) continue;
      // Normal of length half: from (0,0) to (10,0) with width 4 it is (0,2), giving the band
      // (0,2), (10,2), (10,-2), (0,-2).
      double nx = -dy / length * half, ny = dx / length * half;
      out.push_back(
          Oriented({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
    }
  }
  return out;
}

}  // namespace gdi::detail
