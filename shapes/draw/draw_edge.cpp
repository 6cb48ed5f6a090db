/*
 * Keeps each edge in two forms, a current `geometry` with `points` and a committed `base` with
 * `basePoints`. ApplyView always rebuilds the current form from the committed one, and CommitView
 * copies the current form back. Offset moves both forms together. Flatten rebuilds the current
 * points from the current start, control and anchor. The two factory functions allocate bare edges
 * that the caller then owns, usually through CDDrawRecord::AppendEdge.
 */
#include "shapes/draw/draw_edge.h"

#include <cmath>

#include "shapes/model/flatten.h"

namespace {
// Visits all five coordinate pairs, the cubic controls included, so view mapping and offsets keep
// the cubic controls in step with the rest of the edge.
template <class F>
void ForEachCoordinatePair(DrawEdgeGeometry& g, F f) {
  f(g.controlX, g.controlY);
  f(g.startX, g.startY);
  f(g.anchorX, g.anchorY);
  f(g.cubic1X, g.cubic1Y);
  f(g.cubic2X, g.cubic2Y);
}
}  // namespace

void CDEdgeRecord::ApplyView(double originX, double originY, double zoom, int margin) {
  // Starting from the committed form stops repeated calls from compounding the zoom. For example,
  // with origin (10,0), zoom 2 and margin 5, a base x of 13 always maps to 5 + 2 * 3 = 11.
  geometry = base;
  ForEachCoordinatePair(geometry, [&](double& x, double& y) {
    x = margin + zoom * (x - originX);
    y = margin + zoom * (y - originY);
  });
  // Points flattened since the last commit are discarded here; only the committed points are
  // mapped.
  points = basePoints;
  for (CFPoint& p : points) {
    p.x = margin + zoom * (p.x - originX);
    p.y = margin + zoom * (p.y - originY);
  }
}

void CDEdgeRecord::CommitView() {
  base = geometry;
  basePoints = points;
}

void CDEdgeRecord::CopyFrom(const CDEdgeRecord& other) {
  straight = other.straight;
  flagB = other.flagB;
  flagC = other.flagC;
  geometry = other.base;
  base = other.base;
  points = other.basePoints;
  basePoints = other.basePoints;
  sourceEdge = other.sourceEdge;
  sourceRecord = other.sourceRecord;
  sourceShape = other.sourceShape;
  // A copy starts unlinked, so it is not chained into the other edge's list.
  next = nullptr;
}

void CDEdgeRecord::KeepCommitted() {
  geometry = base;
  points = basePoints;
}

// Both forms move, so a later ApplyView, which starts from `base`, keeps the offset.
void CDEdgeRecord::Offset(double dx, double dy) {
  auto move = [dx, dy](double& x, double& y) {
    x += dx;
    y += dy;
  };
  ForEachCoordinatePair(geometry, move);
  ForEachCoordinatePair(base, move);
  for (CFPoint& p : points) move(p.x, p.y);
  for (CFPoint& p : basePoints) move(p.x, p.y);
}

void CDEdgeRecord::Flatten() {
  const DrawEdgeGeometry& g = geometry;
  double direct = std::hypot(g.anchorX - g.startX, g.anchorY - g.startY);
  double around = std::hypot(g.controlX - g.startX, g.controlY - g.startY) +
                  std::hypot(g.anchorX - g.controlX, g.anchorY - g.controlY);
  bool closeEnds = std::fabs(g.anchorX - g.startX) < 1 && std::fabs(g.anchorY - g.startY) < 1;
  // Two points are enough when the edge is straight, when its ends lie within 1 unit of each other
  // on both axes, or when the detour through the control is under 3 units longer than the chord.
  // For example, with start (0,0), control (5,1) and anchor (10,0): around = 2 * hypot(5,1) ≈
  // 10.198 and direct = 10, so the edge becomes a single segment.
  if (straight != 0 || closeEnds || around - direct < 3) {
    points = {CFPoint(g.startX, g.startY), CFPoint(g.anchorX, g.anchorY)};
    return;
  }
  // The n samples are copied out of the flatten buffer into `points` right after the call.
  int n = FlattenQuadratic(g.startX, g.startY, g.controlX, g.controlY, g.anchorX, g.anchorY);
  const CFPoint* samples = GetFlattenBuffer();
  points.assign(samples, samples + n);
}

// The control is set equal to the anchor, and the cubic controls stay at 0.
CDEdgeRecord* NewStraightEdge(const CFPoint& from, const CFPoint& to) {
  auto* edge = new CDEdgeRecord;
  edge->straight = 1;
  edge->geometry.startX = from.x;
  edge->geometry.startY = from.y;
  edge->geometry.controlX = edge->geometry.anchorX = to.x;
  edge->geometry.controlY = edge->geometry.anchorY = to.y;
  return edge;
}

// Because the control is c1 and straight is 0, Flatten samples a quadratic through c1 and c2 is
// ignored. CDDrawRecord::ComputeCubicControls would also overwrite cubic1 and cubic2 from that
// control.
CDEdgeRecord* NewCubicEdge(const CFPoint& from, const CFPoint& c1, const CFPoint& c2, const CFPoint& to) {
  auto* edge = new CDEdgeRecord;
  edge->straight = 0;
  edge->geometry.startX = from.x;
  edge->geometry.startY = from.y;
  edge->geometry.controlX = c1.x;
  edge->geometry.controlY = c1.y;
  edge->geometry.cubic1X = c1.x;
  edge->geometry.cubic1Y = c1.y;
  edge->geometry.cubic2X = c2.x;
  edge->geometry.cubic2Y = c2.y;
  edge->geometry.anchorX = to.x;
  edge->geometry.anchorY = to.y;
  return edge;
}
