#pragma once
// One edge of a drawing record, with its flattened polyline, in a current and a committed form.
#include <cstdint>
#include <vector>

#include "shapes/model/fpoint.h"

class CGEdgeRecord;
class CGShapeRecord;
class CGShape;

struct DrawEdgeGeometry {
  double controlX = 0;
  double controlY = 0;
  double startX = 0;
  double startY = 0;
  double anchorX = 0;
  double anchorY = 0;
  double cubic1X = 0;
  double cubic1Y = 0;
  double cubic2X = 0;
  double cubic2Y = 0;
};

class CDEdgeRecord {
 public:
  CDEdgeRecord() = default;
  virtual ~CDEdgeRecord() = default;
  CDEdgeRecord(const CDEdgeRecord&) = delete;
  CDEdgeRecord& operator=(const CDEdgeRecord&) = delete;

  // Current geometry and points = margin + zoom * (base - origin), per axis.
  void ApplyView(double originX, double originY, double zoom, int margin);
  // Base geometry and points = current ones.
  void CommitView();
  // Flags and source links; current and base geometry both from the other's base geometry.
  void CopyFrom(const CDEdgeRecord& other);
  // In place, what CopyFrom makes of it: the committed geometry and points also current; no next.
  void KeepCommitted();
  // Moves current and base geometry and points.
  void Offset(double dx, double dy);
  // Recomputes the points from the current start, control and anchor.
  void Flatten();
  int PointCount() const { return static_cast<int>(points.size()); }

  uint8_t straight = 1;
  uint8_t flagB = 1;
  uint8_t flagC = 1;
  DrawEdgeGeometry geometry;
  std::vector<CFPoint> points;
  const CGEdgeRecord* sourceEdge = nullptr;
  const CGShapeRecord* sourceRecord = nullptr;
  const CGShape* sourceShape = nullptr;
  CDEdgeRecord* next = nullptr;
  DrawEdgeGeometry base;
  std::vector<CFPoint> basePoints;
};

// A new straight edge from one point to another (its control is the end point).
CDEdgeRecord* NewStraightEdge(const CFPoint& from, const CFPoint& to);
// A new curved edge that holds a cubic Bezier: its two controls as cubic1 and cubic2 (the first
// also as its control), traced as they are.
CDEdgeRecord* NewCubicEdge(const CFPoint& from, const CFPoint& c1, const CFPoint& c2, const CFPoint& to);
