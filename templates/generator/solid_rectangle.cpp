/*
 * Converts 0xRRGGBB colours to the style byte order and builds rectangles as closed shapes.
 * SolidRectangle adds one new solid fill style to the movie for each call, sets bounds and centre,
 * and traces a single path from the top-left corner round the other three corners and back again.
 */
#include "templates/generator/solid_rectangle.h"

#include "shapes/model/edge_record.h"
#include "shapes/model/shape_record.h"

namespace zentrix::templates {

std::uint32_t StyleRgb(std::uint32_t rgb) {
  // Swaps the outer bytes and keeps green: 0x112233 becomes 0x332211.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

CGShape* SolidRectangle(CMovie& movie, double x, double y, double w, double h, std::uint32_t styleColour) {
  auto* shape = new CGShape;
  shape->fillId = movie.fillStyles.AddSolid(styleColour, 100);
  shape->lineId = 0;
  shape->minX = x;
  shape->minY = y;
  shape->maxX = x + w;
  shape->maxY = y + h;
  shape->centreX = x + w / 2;
  shape->centreY = y + h / 2;
  auto* path = new CGShapeRecord;
  path->closed = 1;
  path->startX = x;
  path->startY = y;
  const double corners[4][2] = {{x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
  for (const auto& corner : corners) {
    auto* edge = new CGEdgeRecord;
    // With the control point on the anchor, each edge is a straight line.
    edge->anchorX = edge->controlX = corner[0];
    edge->anchorY = edge->controlY = corner[1];
    path->AppendEdge(edge);
  }
  shape->AppendRecord(path);
  return shape;
}

}  // namespace zentrix::templates
