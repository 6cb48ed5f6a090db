/*
 * Copies, flattens and compares path edges; Flatten replaces the edge's owned point array with its
 * two ends or with curve samples read back from the shared flattening buffer.
 */
#include "shapes/model/edge_record.h"

#include <cmath>

#include "shapes/geometry/geometry.h"
#include "shapes/model/flatten.h"

CGEdgeRecord::~CGEdgeRecord() {
  ClearPoints();
}

CGEdgeRecord* CGEdgeRecord::Clone() const {
  auto* copy = new CGEdgeRecord;
  copy->straight = straight;
  copy->flagB = flagB;
  copy->flagC = flagC;
  copy->controlX = controlX;
  copy->controlY = controlY;
  copy->anchorX = anchorX;
  copy->anchorY = anchorY;
  return copy;
}

void CGEdgeRecord::ClearPoints() {
  delete[] points;
  points = nullptr;
  pointCount = 0;
}

void CGEdgeRecord::Flatten(double startX, double startY, bool endsOnly) {
  ClearPoints();
  auto setEnds = [&] {
    points = new CFPoint[2]{CFPoint(startX, startY), CFPoint(anchorX, anchorY)};
    pointCount = 2;
  };
  // Straight edges, endsOnly calls and curves whose ends lie within 0.01 on both axes get just
  // their two ends; the second check also keeps chord away from 0 below.
  if (straight != 0 || endsOnly) return setEnds();
  if (std::fabs(anchorX - startX) < 0.01 && std::fabs(anchorY - startY) < 0.01) return setEnds();

  double cx = controlX - startX;
  double cy = controlY - startY;
  double ax = anchorX - startX;
  double ay = anchorY - startY;
  double chord = std::hypot(ax, ay);
  // Short curves are sampled on a chord scaled up to 5 pixels, so they still get five samples.
  double k = chord < 5 ? 5 / chord : 1;
  // A chord of 2 gives k = 2.5: the scaled chord is 5, sampled at 1..4 plus both ends, and each
  // sample is divided by k on the way back.
  cx *= k;
  cy *= k;
  ax *= k;
  ay *= k;
  // A control point within 0.01 of the scaled chord makes the curve practically straight, so only
  // its ends are kept.
  if (DistancePointToSegment(cx, cy, 0, 0, ax, ay) < 0.01) return setEnds();

  int n = FlattenQuadratic(0, 0, cx, cy, ax, ay);
  const CFPoint* samples = GetFlattenBuffer();
  points = new CFPoint[n];
  for (int i = 0; i < n; ++i) points[i] = CFPoint(startX + samples[i].x / k, startY + samples[i].y / k);
  pointCount = n;
}

bool EdgeListsEqual(const CGEdgeRecord* a, const CGEdgeRecord* b) {
  for (; a && b; a = a->next, b = b->next) {
    if (a->straight != b->straight || a->flagB != b->flagB || a->flagC != b->flagC) return false;
    if (a->controlX != b->controlX || a->controlY != b->controlY) return false;
    if (a->anchorX != b->anchorX || a->anchorY != b->anchorY) return false;
  }
  return !a && !b;
}
