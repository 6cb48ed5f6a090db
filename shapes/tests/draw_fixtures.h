#pragma once
// Small drawing records for the tests (squares of straight edges, curved edges) and gizmo boxes.
#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"

// A straight edge from (x0, y0) to (x1, y1).
inline CDEdgeRecord* StraightEdge(double x0, double y0, double x1, double y1) {
  auto* edge = new CDEdgeRecord;
  edge->geometry.startX = x0;
  edge->geometry.startY = y0;
  edge->geometry.anchorX = x1;
  edge->geometry.anchorY = y1;
  edge->points = {CFPoint(x0, y0), CFPoint(x1, y1)};
  return edge;
}

// A curved edge given by its cubic form; its polyline is the chord.
inline CDEdgeRecord* CubicEdge(double x0, double y0, double c1x, double c1y, double c2x, double c2y,
                               double x1, double y1) {
  CDEdgeRecord* edge = StraightEdge(x0, y0, x1, y1);
  edge->straight = 0;
  edge->geometry.cubic1X = c1x;
  edge->geometry.cubic1Y = c1y;
  edge->geometry.cubic2X = c2x;
  edge->geometry.cubic2Y = c2y;
  return edge;
}

// A closed, solid-filled record of the square left..right x top..bottom, clockwise from top-left.
inline CDDrawRecord* SquareRecord(double left, double top, double right, double bottom, int32_t group = 0) {
  auto* record = new CDDrawRecord;
  record->fill.type = kFillSolid;
  record->closed = 1;
  record->group = group;
  record->AppendEdge(StraightEdge(left, top, right, top));
  record->AppendEdge(StraightEdge(right, top, right, bottom));
  record->AppendEdge(StraightEdge(right, bottom, left, bottom));
  record->AppendEdge(StraightEdge(left, bottom, left, top));
  return record;
}

// An open record: a straight edge (10, 10)-(60, 10), then a curve to (60, 50) with its control
// point at (80, 30), flattened through (70, 30).
inline CDDrawRecord* OpenHookRecord() {
  auto* record = new CDDrawRecord;
  record->AppendEdge(StraightEdge(10, 10, 60, 10));
  CDEdgeRecord* curve = StraightEdge(60, 10, 60, 50);
  curve->straight = 0;
  curve->geometry.controlX = 80;
  curve->geometry.controlY = 30;
  curve->points = {CFPoint(60, 10), CFPoint(70, 30), CFPoint(60, 50)};
  record->AppendEdge(curve);
  return record;
}

// Lays the gizmo's handles on the screen box left..right x top..bottom (corners, then the side
// midpoints) with the centre in its middle.
inline void LayGizmoBox(CDDraw& gizmo, double left, double top, double right, double bottom) {
  const double xs[4] = {left, right, right, left};
  const double ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    gizmo.handleX[i] = xs[i];
    gizmo.handleY[i] = ys[i];
  }
  for (int k = 0; k < 4; ++k) {
    gizmo.handleX[4 + k] = (xs[k] + xs[(k + 1) % 4]) / 2;
    gizmo.handleY[4 + k] = (ys[k] + ys[(k + 1) % 4]) / 2;
  }
  gizmo.centreX = (left + right) / 2;
  gizmo.centreY = (top + bottom) / 2;
}
