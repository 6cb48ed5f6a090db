/*
 * Hit tests a transform gizmo. HitTestHandles moves the eight handles and the pointer into integer
 * twentieths of a pixel around the point halfway between corners 0 and 2. It then tries, in this
 * order, the corners, the side midpoints, the inside of the box, a flat box's sides, a rotation
 * ring around the corners and skew bands along the sides, and returns the first match. The
 * flat-box tests work in plain pixels instead.
 */
#include "shapes/geometry/handle_hit.h"

#include <cmath>
#include <cstdlib>

#include "shapes/geometry/geometry.h"
#include "shapes/geometry/screen_int.h"

namespace {
// Eighty twentieths is four pixels: half the width of a handle's hit square, and the width of the
// rotation ring.
constexpr int kTolerance = 80;  // twentieths of a pixel

// Whole degrees of a slope, 0..90.
int SlopeDegrees(double dx, double dy) {
  // Callers rule out dx == 0 first; e.g. dx = dy gives 45.
  return static_cast<int>(std::fabs(std::atan(dy / dx)) * 180 / 3.1415926);
}

bool WithinBox(int ax, int ay, int bx, int by) {
  return std::abs(ax - bx) <= kTolerance && std::abs(ay - by) <= kTolerance;
}
}  // namespace

bool PointInQuad(const double cornerX[4], const double cornerY[4], double x, double y) {
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    bool crosses = (cornerY[i] > y) != (cornerY[j] > y);
    if (crosses &&
        x < (cornerX[j] - cornerX[i]) * (y - cornerY[i]) / (cornerY[j] - cornerY[i]) + cornerX[i]) {
      inside = !inside;
    }
  }
  return inside;
}

bool IsFlatBox(const double cornerX[4], const double cornerY[4]) {
  return DistancePointToSegment(cornerX[0], cornerY[0], cornerX[1], cornerY[1], cornerX[2], cornerY[2]) <
             2.5 ||
         DistancePointToSegment(cornerX[2], cornerY[2], cornerX[1], cornerY[1], cornerX[0], cornerY[0]) < 2.5;
}

bool PointOnBoxSide(const double cornerX[4], const double cornerY[4], double x, double y) {
  for (int s = 0; s < 4; ++s) {
    int t = (s + 1) % 4;
    if (PointOnSegment(x, y, cornerX[s], cornerY[s], cornerX[t], cornerY[t])) return true;
  }
  return false;
}

HandleHit HitTestHandles(const double handleX[8], const double handleY[8], int x, int y) {
  HandleHit hit;
  double cx = (handleX[0] + handleX[2]) / 2;
  double cy = (handleY[0] + handleY[2]) / 2;
  int hx[8];
  int hy[8];
  for (int i = 0; i < 8; ++i) {
    hx[i] = ScreenInt((handleX[i] - cx) * 20);
    hy[i] = ScreenInt((handleY[i] - cy) * 20);
  }
  // Made an integer before the scaling, so the pointer lands on multiples of 20 while the handles
  // keep their twentieths.
  int px = ScreenInt(x - cx) * 20;
  int py = ScreenInt(y - cy) * 20;

  for (int corner = 0; corner < 4; ++corner) {
    if (!WithinBox(hx[corner], hy[corner], px, py)) continue;
    hit.handle = hit.part = corner + 1;
    if (hx[corner] == 0) {
      hit.code = kCursorHorizontal;
    } else if ((hx[corner] > 0) == (hy[corner] > 0) && hy[corner] != 0) {
      hit.code = kCursorCornerFalling;
    } else {
      hit.code = kCursorCornerRising;
    }
    return hit;
  }
  for (int k = 4; k < 8; ++k) {
    if (!WithinBox(hx[k], hy[k], px, py)) continue;
    hit.handle = hit.part = k + 1;
    hit.side = k - 3;
    int from = k - 4;
    // Midpoint k sits on the side from corner k-4 to corner (k-3) mod 4, e.g. midpoint 7 on side
    // 3-0; a slope of up to 45 degrees gives the horizontal code.
    int to = (k - 3) % 4;
    int dx = hx[to] - hx[from];
    int dy = hy[to] - hy[from];
    if (dx == 0) {
      hit.code = kCursorVertical;
    } else if (dy == 0) {
      hit.code = kCursorHorizontal;
    } else {
      hit.code = SlopeDegrees(dx, dy) <= 45 ? kCursorHorizontal : kCursorVertical;
    }
    return hit;
  }

  double qx[4];
  double qy[4];
  for (int i = 0; i < 4; ++i) {
    qx[i] = hx[i];
    qy[i] = hy[i];
  }
  if (PointInQuad(qx, qy, px, py)) {
    hit.inside = hit.insideBox = true;
    return hit;
  }
  if (IsFlatBox(handleX, handleY) && PointOnBoxSide(handleX, handleY, x, y)) {
    hit.inside = true;
    return hit;
  }

  for (int corner = 0; corner < 4; ++corner) {
    double distance = std::hypot(static_cast<double>(hx[corner] - px), static_cast<double>(hy[corner] - py));
    // Strictly between 80 and 160 units, that is four to eight pixels from a corner.
    if (distance > kTolerance && distance < 2 * kTolerance) {
      hit.code = kCursorRotate;
      hit.part = corner + 9;
      hit.handle = corner + 1;
      return hit;
    }
  }

  for (int s = 0; s < 4; ++s) {
    int t = (s + 1) % 4;
    double ax = hx[s], ay = hy[s], bx = hx[t], by = hy[t];
    double dx = bx - ax;
    double dy = by - ay;
    int code = 0;
    if (dx == 0) {
      if (std::fabs(px - ax) <= kTolerance && py >= std::min(ay, by) && py <= std::max(ay, by)) {
        code = kCursorSkewVertical;
      }
    } else if (dy == 0) {
      if (std::fabs(py - ay) <= kTolerance && px >= std::min(ax, bx) && px <= std::max(ax, bx)) {
        code = kCursorSkewHorizontal;
      }
    } else {
      double fx = 0;
      double fy = 0;
      double distance = LineFoot(ax, ay, bx, by, px, py, fx, fy);
      // LineFoot moves a foot that falls past the side onto an end point, so a foot equal to an
      // end marks a pointer beyond the side.
      bool footInside = !(fx == ax && fy == ay) && !(fx == bx && fy == by);
      if (footInside && distance <= kTolerance) {
        int degrees = SlopeDegrees(dx, dy);
        // Up to 25 degrees counts as horizontal and 65 or more as vertical; in between, the sign
        // of the slope picks the diagonal.
        if (degrees <= 25) {
          code = kCursorSkewHorizontal;
        } else if (degrees >= 65) {
          code = kCursorSkewVertical;
        } else {
          code = (dx > 0) == (dy > 0) ? kCursorSkewFalling : kCursorSkewRising;
        }
      }
    }
    if (code == 0) continue;
    hit.code = code;
    hit.part = s + 13;
    hit.side = s + 1;
    hit.handle = code == kCursorSkewHorizontal ? 1
                 : code == kCursorSkewVertical ? 2
                 : code == kCursorSkewFalling  ? 4
                                               : 3;
    return hit;
  }
  // Nothing was hit: every field is zero and both flags are false.
  return hit;
}
