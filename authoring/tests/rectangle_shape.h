// A closed rectangular outline from (0, 0) to (w, h) of straight edges, for tests that draw shapes.
#pragma once

#include <utility>

#include "shapes/model/shape.h"

inline CGShape* Rectangle(double w, double h, int32_t lineId = 0) {
  auto* shape = new CGShape;
  shape->lineId = lineId;
  auto* path = new CGShapeRecord;
  path->closed = 1;
  for (auto [x, y] : {std::pair{w, 0.0}, {w, h}, {0.0, h}, {0.0, 0.0}}) {
    auto* edge = new CGEdgeRecord;
    edge->anchorX = edge->controlX = x;
    edge->anchorY = edge->controlY = y;
    path->AppendEdge(edge);
  }
  shape->AppendRecord(path);
  return shape;
}
