#pragma once
// One edge of a path: a straight segment or a quadratic curve, and its flattened polyline.
#include <cstdint>

#include "shapes/model/cg_object.h"
#include "shapes/model/fpoint.h"

class CGEdgeRecord : public CGObject {
 public:
  CGEdgeRecord() = default;
  ~CGEdgeRecord() override;
  CGEdgeRecord(const CGEdgeRecord&) = delete;
  CGEdgeRecord& operator=(const CGEdgeRecord&) = delete;

  // A move marker starts a new sub-path at its anchor: all three flag bytes are 0xFF.
  bool IsMoveMarker() const { return straight == 0xFF && flagB == 0xFF && flagC == 0xFF; }
  // A new unlinked edge with the three flags, control and anchor; no points.
  CGEdgeRecord* Clone() const;
  // Replaces the points with the polyline from (startX, startY) to the anchor; with endsOnly, a
  // curve gets only its two ends.
  void Flatten(double startX, double startY, bool endsOnly = false);
  void ClearPoints();

  // anchor, control (doubles), then flagB, straight, flagC: 35 bytes.
  void Serialize(CArchive& ar, int version) override;

  uint8_t straight = 1;  // 1 straight segment, 0 quadratic curve
  uint8_t flagB = 1;
  uint8_t flagC = 0;
  double controlX = 0;
  double controlY = 0;
  double anchorX = 0;
  double anchorY = 0;
  CFPoint* points = nullptr;  // owned array of pointCount points
  int32_t pointCount = 0;
  CGEdgeRecord* next = nullptr;
};

// Equally long, and pairwise the same flags, control and anchor (exact).
bool EdgeListsEqual(const CGEdgeRecord* a, const CGEdgeRecord* b);
