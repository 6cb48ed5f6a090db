// Operations over lists of drawing records, and the radial fill extremes.
#include <cmath>

#include "shapes/draw/draw_record.h"
#include "shapes/draw/radial_outline.h"
#include "shapes/geometry/geometry.h"
#include "shapes/model/flatten.h"

namespace {
// Applies f to the points that the list operations move: start, P0-P2, the handles, and of every
// edge the start, anchor, control and points; the cubic controls when withCubics says so.
template <class F>
void ForEachListPoint(CDDrawRecord* first, bool cubicsAlways, F f) {
  for (CDDrawRecord* r = first; r; r = r->next) {
    DrawRecordGeometry& g = r->geometry;
    f(g.startX, g.startY);
    for (int i = 0; i < 3; ++i) f(g.px[i], g.py[i]);
    for (int i = 0; i < 4; ++i) f(g.handles.CornerX(i), g.handles.CornerY(i));
    for (int j = 0; j < 16; ++j) f(g.handles.ControlX(j), g.handles.ControlY(j));
    bool cubics = cubicsAlways || r->type == kDrawTextGlyphs;
    for (CDEdgeRecord* e = r->edges; e; e = e->next) {
      DrawEdgeGeometry& eg = e->geometry;
      f(eg.startX, eg.startY);
      f(eg.anchorX, eg.anchorY);
      f(eg.controlX, eg.controlY);
      for (CFPoint& p : e->points) f(p.x, p.y);
      if (cubics) {
        f(eg.cubic1X, eg.cubic1Y);
        f(eg.cubic2X, eg.cubic2Y);
      }
    }
  }
}
}  // namespace

void ScaleDrawRecords(CDDrawRecord* first, double sx, double sy) {
  ForEachListPoint(first, false, [sx, sy](double& x, double& y) {
    x *= sx;
    y *= sy;
  });
}

void TransformDrawRecords(CDDrawRecord* first, double a, double b, double c, double d) {
  ForEachListPoint(first, false, [=](double& x, double& y) { TransformPoint2x2(x, y, a, b, c, d); });
}

void TranslateDrawRecords(CDDrawRecord* first, double dx, double dy) {
  ForEachListPoint(first, true, [dx, dy](double& x, double& y) {
    x += dx;
    y += dy;
  });
}

void AppendColorTransform(int32_t* array, int& position, int32_t redMultiplier, int32_t greenMultiplier,
                          int32_t blueMultiplier, int32_t alphaMultiplier, int32_t redOffset,
                          int32_t greenOffset, int32_t blueOffset, int32_t alphaOffset) {
  const int32_t values[8] = {redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier,
                             redOffset,     greenOffset,     blueOffset,     alphaOffset};
  for (int32_t v : values) array[position++] = v;
}

void FindRadialGradientExtremes(const double cornerX[4], const double cornerY[4], const double controlX[16],
                                const double controlY[16], double& farthestX, double& farthestY,
                                double& nearestX, double& nearestY) {
  if (IsSquareLikeFillBox(cornerX, cornerY)) {
    // A box of (nearly) equal diagonals: the extremes are the ends of its two axes.
    bool tall = SquaredDistance(cornerX[0], cornerY[0], cornerX[3], cornerY[3]) >
                SquaredDistance(cornerX[0], cornerY[0], cornerX[1], cornerY[1]);
    int nearest = tall ? 0 : 4;
    int farthest = tall ? 4 : 0;
    nearestX = controlX[nearest];
    nearestY = controlY[nearest];
    farthestX = controlX[farthest];
    farthestY = controlY[farthest];
    return;
  }
  double mx = (controlX[0] + controlX[8]) / 2;
  double my = (controlY[0] + controlY[8]) / 2;
  farthestX = nearestX = controlX[0];
  farthestY = nearestY = controlY[0];
  double largest = SquaredDistance(mx, my, controlX[0], controlY[0]);
  double smallest = largest;
  ForEachRadialOutlineSample(controlX, controlY, [&](double x, double y) {
    double dist = SquaredDistance(mx, my, x, y);
    if (dist > largest) {
      largest = dist;
      farthestX = x;
      farthestY = y;
    } else if (dist < smallest) {
      smallest = dist;
      nearestX = x;
      nearestY = y;
    }
  });
}
