/*
 * Stateless plane geometry on doubles: distances and perpendicular feet between points and
 * segments, points placed along lines, line intersections in slope form, point transforms, a
 * vector's angle, a tween easing fraction and an image kind read from a file extension. Nearly
 * vertical or horizontal segments are special-cased with small tolerances, because the slope form
 * would divide by a near-zero run.
 */
#include "shapes/geometry/geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {
bool Within(double v, double a, double b) {
  return v >= std::min(a, b) && v <= std::max(a, b);
}
}  // namespace

double DistancePointToSegment(double px, double py, double ax, double ay, double bx, double by) {
  if (std::fabs(ax - bx) < 0.05) {
    // A run under 0.05 counts as vertical, and the distance is to the middle x; e.g. a(0,0),
    // b(0,10), p(3,5) gives 3.
    if (Within(py, ay, by)) return std::fabs(2 * px - ax - bx) / 2;
  } else if (std::fabs(ay - by) < 0.05) {
    if (Within(px, ax, bx)) return std::fabs(2 * py - ay - by) / 2;
  } else {
    double k = (by - ay) / (bx - ax);
    // Distance to the line y = kx + (ay - k*ax); here only the x range bounds the extent.
    if (Within(px, ax, bx)) return std::fabs(py - k * px - (ay - k * ax)) / std::sqrt(k * k + 1);
  }
  return kFarDistance;
}

bool PointOnSegment(double px, double py, double ax, double ay, double bx, double by) {
  if (std::fabs(ax - bx) < 0.05) return std::fabs(2 * px - ax - bx) < 0.1 && Within(py, ay, by);
  if (!Within(px, ax, bx)) return false;
  if (std::fabs(ay - by) >= 0.05) {
    double k = (by - ay) / (bx - ax);
    // Compares the vertical offset from the line, not the perpendicular distance, against 0.05.
    return std::fabs(k * px + (ay - k * ax) - py) < 0.05;
  }
  return std::fabs(2 * py - ay - by) < 0.1;
}

double LineFoot(double ax, double ay, double bx, double by, double px, double py, double& footX,
                double& footY) {
  if (std::fabs(ax - bx) < 0.001) {
    footX = (ax + bx) / 2;
    footY = py;
  } else if (std::fabs(ay - by) < 0.001) {
    footX = px;
    footY = (ay + by) / 2;
  } else {
    double k = (by - ay) / (bx - ax);
    double m = -1 / k;
    // Equating y = k(x - bx) + by with the perpendicular y = m(x - px) + py, where m = -1/k, gives
    // this x.
    footX = (by - py - bx * k + m * px) / (m - k);
    footY = py - m * (px - footX);
  }
  double length = std::hypot(bx - ax, by - ay);
  // A foot outside the segment lies farther than its length from one end and is moved onto an end
  // point; HitTestHandles tests for that equality.
  if (std::hypot(footX - ax, footY - ay) > length) {
    footX = ax;
    footY = ay;
  } else if (std::hypot(footX - bx, footY - by) > length) {
    footX = bx;
    footY = by;
  }
  return std::hypot(px - footX, py - footY);
}

double DistanceToLineFoot(double x1, double y1, double x2, double y2, double px, double py) {
  double fx = 0;
  double fy = 0;
  return LineFoot(x1, y1, x2, y2, px, py, fx, fy);
}

void PointAtDistanceOnLine(double ax, double ay, double bx, double by, double d, double& x, double& y) {
  if (std::fabs(bx - ax) < 0.0001) {
    x = (ax + bx) / 2;
    // Takes ay + d when it stays between a and b, else ay - d; so a d longer than the segment goes
    // the other way.
    y = Within(ay + d, ay, by) ? ay + d : ay - d;
    return;
  }
  double k = (by - ay) / (bx - ax);
  // Moving step along x moves d along the line; e.g. k = 0.75 and d = 5 give a step of 4 and a
  // rise of 3.
  double step = d / std::sqrt(k * k + 1);
  x = Within(ax + step, ax, bx) ? ax + step : ax - step;
  y = ay + k * (x - ax);
}

void PointAtDistanceOnLine2(double ax, double ay, double bx, double by, double d, double& x, double& y) {
  if (std::fabs(bx - ax) < 0.00001) {
    x = (ax + bx) / 2;
    double forward = by + d;
    bool sameSide = (forward >= by && ay >= by) || (forward <= by && ay <= by);
    y = sameSide ? forward : by - d;
    return;
  }
  double k = (by - ay) / (bx - ax);
  double step = d / std::sqrt(k * k + 1);
  double candidate = bx + step;
  // For a positive d this picks the step toward a; e.g. a(0,0), b(4,3), d = 5: the step is 4, the
  // candidate 8 fails both tests, and the result is a itself.
  bool forward = (ax <= candidate && bx <= ax) || (bx >= candidate && bx >= ax);
  x = forward ? candidate : bx - step;
  y = ay + k * (x - ax);
}

double EasedTweenFraction(double i, double n, double e) {
  if (n <= 1) return 0;
  double t = i / (n - 1);
  // E.g. i = 1 of n = 3: t = 0.5, giving 0.25 at e = 1 and 0.5 at e = 0.
  return e * t * t + (1 - e) * t;
}

void TransformPoint2x2(double& x, double& y, double a, double b, double c, double d) {
  double nx = a * x - b * y;
  double ny = c * x + d * y;
  x = nx;
  y = ny;
}

void ScaleRotateTranslatePoint(double& x, double& y, double sx, double sy, double a, double b, double c,
                               double d, double tx, double ty) {
  x *= sx;
  y *= sy;
  TransformPoint2x2(x, y, a, b, c, d);
  x += tx;
  y += ty;
}

double VectorAngle(double x, double y) {
  constexpr double pi = std::numbers::pi;
  if (x == 0 && y == 0) return 0;
  if (x == 0) return y > 0 ? pi / 2 : 3 * pi / 2;
  double alpha = std::atan(std::fabs(y / x));
  if (x > 0 && y >= 0) return alpha;
  if (x < 0 && y >= 0) return pi - alpha;
  // E.g. (-1, -1): alpha is pi/4, and the third quadrant gives 5pi/4.
  if (x < 0) return pi + alpha;
  return alpha == 0 ? 0 : 2 * pi - alpha;
}

bool LineIntersection(double k1, double b1, double k2, double b2, double& x, double& y) {
  if (k2 == k1) {
    x = 0;
    y = 0;
    return false;
  }
  x = (b1 - b2) / (k2 - k1);
  y = (b1 * k2 - b2 * k1) / (k2 - k1);
  return true;
}

void FootOnSlopeLine(double px, double py, double k, double qx, double qy, double m, double& x, double& y) {
  if (px == qx && py == qy) {
    x = px;
    y = py;
    return;
  }
  if (std::fabs(k) < 0.00001) {
    x = px;
    y = qy + m * (px - qx);
    return;
  }
  double denominator = m + 1 / k;
  if (denominator == 0) {  // the two lines are parallel: p is the nearest answer there is
    x = px;
    y = py;
    return;
  }
  // Equating the perpendicular y = py - (x - px)/k with y = qy + m(x - qx) gives this x.
  x = (py - qy + px / k + m * qx) / denominator;
  y = qy + m * (x - qx);
}

int ImageFileKind(std::string_view path) {
  size_t dot = path.rfind('.');
  size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a directory, so e.g. "a.b/c" gives -1.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return -1;
  std::string_view ext = path.substr(dot + 1);
  static constexpr std::string_view kKinds[] = {"bmp", "jpe", "jpeg", "jpg", "gif", "png"};
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    if (ext.size() != kKinds[i].size()) continue;
    bool same = std::equal(ext.begin(), ext.end(), kKinds[i].begin(),
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    // Only the path side is lowered, since the table is in lower case; e.g. "x.JPG" gives 4.
    if (same) return static_cast<int>(i) + 1;
  }
  return -1;
}
