/*
 * Owns the edge chain of one path: the destructor frees it, AppendEdge adds to its tail, and Clone
 * deep-copies it along with every field and both embedded styles.
 */
#include "shapes/model/shape_record.h"
#include "shapes/model/linked_chain.h"

CGShapeRecord::~CGShapeRecord() {
  DeleteChain(edges);
}

CGShapeRecord* CGShapeRecord::Clone() const {
  auto* copy = new CGShapeRecord;
  copy->startX = startX;
  copy->startY = startY;
  copy->value1 = value1;
  copy->value2 = value2;
  copy->closed = closed;
  copy->flagD = flagD;
  copy->ownHandles = ownHandles;
  copy->centreX = centreX;
  copy->centreY = centreY;
  copy->point1X = point1X;
  copy->point1Y = point1Y;
  copy->scale = scale;
  copy->rotation = rotation;
  copy->point2X = point2X;
  copy->point2Y = point2Y;
  copy->handles = handles;
  copy->lineId = lineId;
  copy->fillId = fillId;
  // CopyTo copies the embedded styles into the clone's own members; for the line style it also
  // clears next.
  fill.CopyTo(copy->fill);
  line.CopyTo(copy->line);
  CGEdgeRecord** tail = &copy->edges;
  for (const CGEdgeRecord* e = edges; e; e = e->next) {
    *tail = e->Clone();
    tail = &(*tail)->next;
  }
  return copy;
}

void CGShapeRecord::AppendEdge(CGEdgeRecord* edge) {
  edge->next = nullptr;
  CGEdgeRecord** tail = &edges;
  while (*tail) tail = &(*tail)->next;
  *tail = edge;
}

int CGShapeRecord::EdgeCount() const {
  int n = 0;
  for (const CGEdgeRecord* e = edges; e; e = e->next) ++n;
  return n;
}

bool ShapeRecordListsEqual(const CGShapeRecord* a, const CGShapeRecord* b) {
  // Styles, ids, values and fill placement are not compared, so two paths that differ only in
  // fillId count as equal. Lists of different lengths fail at the final check.
  for (; a && b; a = a->next, b = b->next) {
    if (a->startX != b->startX || a->startY != b->startY) return false;
    if (a->closed != b->closed || a->flagD != b->flagD || a->ownHandles != b->ownHandles) return false;
    if (!EdgeListsEqual(a->edges, b->edges)) return false;
  }
  return !a && !b;
}
