#pragma once
// One path of a shape: a start point, its edges, and its styles by id or embedded.
#include <cstdint>

#include "shapes/model/cg_object.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/fill_handles.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"

class CGShapeRecord : public CGObject {
 public:
  CGShapeRecord() = default;
  ~CGShapeRecord() override;
  CGShapeRecord(const CGShapeRecord&) = delete;
  CGShapeRecord& operator=(const CGShapeRecord&) = delete;

  // Deep copy: every field, the embedded styles and clones of all edges; unlinked.
  CGShapeRecord* Clone() const;
  // Takes ownership; appended at the end.
  void AppendEdge(CGEdgeRecord* edge);
  int EdgeCount() const;

  // See the archive layout in shape_archive.cpp: 614 bytes plus 35 per edge.
  void Serialize(CArchive& ar, int version) override;

  double startX = 0;
  double startY = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  uint8_t closed = 0;
  uint8_t flagD = 1;
  uint8_t ownHandles = 0;  // 1: the handles below place the fill instead of the shape's
  double centreX = 0;
  double centreY = 0;
  double point1X = 0;
  double point1Y = 0;
  int32_t scale = 10000;  // 1/10000
  int32_t rotation = 0;   // 1/10000 radian
  double point2X = 0;
  double point2Y = 0;
  FillHandles handles;
  int32_t lineId = 0;  // 0: the shape's; > 0: in the movie's list; < 0: the embedded line
  int32_t fillId = 0;  // the same for fills
  CFillStyle fill;
  CLineStyle line;
  CGEdgeRecord* edges = nullptr;
  CGShapeRecord* next = nullptr;
};

// Equally long and pairwise the same start, flags and edges.
bool ShapeRecordListsEqual(const CGShapeRecord* a, const CGShapeRecord* b);
