// Operations over lists of drawing records, and the radial fill extremes.
#include <algorithm>
#include <cmath>

#include "shapes/draw/draw_record.h"
#include "shapes/draw/radial_outline.h"
#include "shapes/geometry/geometry.h"
#include "shapes/model/flatten.h"

namespace {
// Applies f to the points of one record that the list operations move: start, P0-P2, the handles,
// and of every edge the start, anchor, control and points; the cubic controls when `cubics` says
// so. Answers how many it moved.
template <class F>
int64_t ForEachMovedPoint(CDDrawRecord& r, bool cubics, F f) {
  // Only the current geometry is moved; `base` is not touched.
  DrawRecordGeometry& g = r.geometry;
  f(g.startX, g.startY);
  for (int i = 0; i < 3; ++i) f(g.px[i], g.py[i]);
  for (int i = 0; i < 4; ++i) f(g.handles.CornerX(i), g.handles.CornerY(i));
  for (int j = 0; j < 16; ++j) f(g.handles.ControlX(j), g.handles.ControlY(j));
  // 24 = the start point + P0-P2 + 4 corners + 16 controls. P3 and P4 are neither moved nor
  // counted.
  int64_t moved = 24;
  for (CDEdgeRecord* e = r.edges; e; e = e->next) {
    DrawEdgeGeometry& eg = e->geometry;
    f(eg.startX, eg.startY);
    f(eg.anchorX, eg.anchorY);
    f(eg.controlX, eg.controlY);
    for (CFPoint& p : e->points) f(p.x, p.y);
    if (cubics) {
      f(eg.cubic1X, eg.cubic1Y);
      f(eg.cubic2X, eg.cubic2Y);
    }
    // Each edge adds its start, anchor and control, plus both cubic controls when they moved, plus
    // its points.
    moved += (cubics ? 5 : 3) + static_cast<int64_t>(e->points.size());
  }
  return moved;
}

// As ForEachMovedPoint over a list: the cubic controls of text records, or of all when
// cubicsAlways says so.
template <class F>
int64_t ForEachListPoint(CDDrawRecord* first, bool cubicsAlways, F f) {
  int64_t moved = 0;
  for (CDDrawRecord* r = first; r; r = r->next)
    moved += ForEachMovedPoint(*r, cubicsAlways || r->type == kDrawTextGlyphs, f);
  return moved;
}
}  // namespace

int64_t ScaleDrawRecords(CDDrawRecord* first, double sx, double sy) {
  return ForEachListPoint(first, false, [sx, sy](double& x, double& y) {
    x *= sx;
    y *= sy;
  });
}

int64_t TransformDrawRecords(CDDrawRecord* first, double a, double b, double c, double d) {
  return ForEachListPoint(first, false, [=](double& x, double& y) { TransformPoint2x2(x, y, a, b, c, d); });
}

int64_t TranslateDrawRecords(CDDrawRecord* first, double dx, double dy) {
  // Translation moves cubic controls for every record type.
  return ForEachListPoint(first, true, [dx, dy](double& x, double& y) {
    x += dx;
    y += dy;
  });
}

DrawMove DrawMove::Scale(double sx, double sy) {
  return {{sx, 0, 0, 0, sy, 0}};
}

DrawMove DrawMove::Transform(double a, double b, double c, double d) {
  // This gives x' = a x - b y and y' = c x + d y.
  return {{a, -b, 0, c, d, 0}};
}

DrawMove DrawMove::Translate(double dx, double dy) {
  return {{1, 0, dx, 0, 1, dy}};
}

void DrawMove::Then(const DrawMove& o) {
  const double* p = m;
  // The composed move applies this move first, then `o`. For example, Translate(1,0) followed by
  // Scale(2,2) gives {2,0,2,0,2,0}, which maps (0,0) to (2,0).
  const double n[6] = {o.m[0] * p[0] + o.m[1] * p[3],          o.m[0] * p[1] + o.m[1] * p[4],
                       o.m[0] * p[2] + o.m[1] * p[5] + o.m[2], o.m[3] * p[0] + o.m[4] * p[3],
                       o.m[3] * p[1] + o.m[4] * p[4],          o.m[3] * p[2] + o.m[4] * p[5] + o.m[5]};
  std::copy(n, n + 6, m);
}

void DeferDrawRecordsMove(CDDrawRecord* first, const DrawMove& move) {
  for (CDDrawRecord* r = first; r; r = r->next) {
    // Moves gather in call order, and each record is marked so that MakeDeferredMoves visits it.
    r->deferredMove.Then(move);
    r->moveDeferred = 1;
  }
}

int64_t MakeDeferredMoves(CDDrawRecord* first) {
  int64_t moved = 0;
  for (CDDrawRecord* r = first; r; r = r->next) {
    // Records with nothing deferred are skipped and add nothing to the count.
    if (!r->moveDeferred) continue;
    const double* m = r->deferredMove.m;
    // Deferred moves always include the cubic controls, whatever the record type.
    moved += ForEachMovedPoint(*r, true, [m](double& x, double& y) {
      // The new x is held in a temporary so that y is computed from the old x.
      const double nx = m[0] * x + m[1] * y + m[2];
      y = m[3] * x + m[4] * y + m[5];
      x = nx;
    });
    // Resetting to the identity and clearing the mark keeps the move from being made a second
    // time.
    r->deferredMove = DrawMove();
    r->moveDeferred = 0;
  }
  return moved;
}

void AppendColorTransform(int32_t* array, int& position, int32_t redMultiplier, int32_t greenMultiplier,
                          int32_t blueMultiplier, int32_t alphaMultiplier, int32_t redOffset,
                          int32_t greenOffset, int32_t blueOffset, int32_t alphaOffset) {
  const int32_t values[8] = {redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier,
                             redOffset,     greenOffset,     blueOffset,     alphaOffset};
  // The array needs 8 free slots starting at `position`.
  for (int32_t v : values) array[position++] = v;
}

void FindRadialGradientExtremes(const double cornerX[4], const double cornerY[4], const double controlX[16],
                                const double controlY[16], double& farthestX, double& farthestY,
                                double& nearestX, double& nearestY) {
  // The square-like case compares sides 0-3 and 0-1, not the diagonals. The taller box takes
  // control 4 as the farthest point and control 0 as the nearest.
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
  // Both extremes start at control 0 and its squared distance from the midpoint of controls 0 and
  // 8.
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
