/*
 * Builds the shape that shows an image as a rectangle with a bitmap fill, and the element that
 * places a shape. BuildImageShape is a one-use ImageShapes. Each Build adds the shape through the
 * shared additions, adds a bitmap fill through the shared fill copies, then sets bounds, corner
 * handles and one closed path of straight edges. CreateShapeElement looks the shape up only to
 * copy its bounds.
 */
#include "menu/drawing/image_shape.h"

#include <algorithm>

#include "authoring/editing_context.h"
#include "authoring/image.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"

namespace {

// The anchor and the control sit on the same end point, as every edge here is straight. flagC
// marks the odd sides, which are the right and left ones.
void AppendSide(CGShapeRecord& record, double x, double y, bool vertical) {
  auto* edge = new CGEdgeRecord;
  edge->straight = 1;
  edge->flagB = 1;
  edge->flagC = vertical ? 1 : 0;
  edge->anchorX = edge->controlX = x;
  edge->anchorY = edge->controlY = y;
  record.AppendEdge(edge);
}

}  // namespace

CGShape* BuildImageShape(const CGImage* image, CMovie& movie) {
  return ImageShapes(movie, 1).Build(image);
}

ImageShapes::ImageShapes(CMovie& movie, std::size_t count)
    : movie_(movie), additions_(movie, nullptr), fills_(movie.fillStyles, count) {}

CGShape* ImageShapes::Build(const CGImage* image) {
  if (!image) return nullptr;
  auto* shape = new CGShape;
  additions_.Shape(shape);

  auto* fill = new CFillStyle;
  fill->type = kFillBitmap;
  fill->bitmapId = image->id;
  // A full style list discards the style and answers an id it already had.
  const int32_t fillId = fills_.Add(fill);
  // When no new style was kept, the returned id is checked against the style the list already
  // holds. The shape gets fill 0 unless that style is this image's bitmap fill.
  const CFillStyle* added = fills_.Added() ? fills_.Added() : movie_.fillStyles.Find(fillId);
  shape->fillId = added && added->type == kFillBitmap && added->bitmapId == image->id ? fillId : 0;
  shape->lineId = 0;

  const int w = image->GetWidth();
  const int h = image->GetHeight();
  // Halves use integer division: a 5 x 3 image spans -2..2 by -1..1.
  const double left = -(w / 2);
  const double top = -(h / 2);
  const double right = w / 2;
  const double bottom = h / 2;
  shape->minX = left;
  shape->minY = top;
  shape->maxX = right;
  shape->maxY = bottom;
  const double xs[4] = {left, right, right, left};
  const double ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    shape->handles.CornerX(i) = xs[i];
    shape->handles.CornerY(i) = ys[i];
  }

  auto* record = new CGShapeRecord;
  record->closed = 1;
  record->startX = left;
  record->startY = top;
  // Every side in as many equal pieces as the longer side needs (one up to kLongestImageSide).
  const int pieces = (std::max(w, h) + kLongestImageSide - 1) / kLongestImageSide;
  const double corners[5][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  for (int side = 0; side < 4; ++side) {
    const double* from = corners[side];
    const double* to = corners[side + 1];
    for (int i = 1; i <= pieces; ++i) {
      // The last piece is set to the corner itself, so division rounding cannot leave a gap before
      // the next side starts.
      const double x = i == pieces ? to[0] : from[0] + (to[0] - from[0]) * i / pieces;
      const double y = i == pieces ? to[1] : from[1] + (to[1] - from[1]) * i / pieces;
      AppendSide(*record, x, y, side % 2 == 1);
    }
  }
  shape->AppendRecord(record);
  shape->FlattenEdges();
  return shape;
}

CSymbol* CreateShapeElement(int32_t shapeId, double x, double y, double ox, double oy) {
  auto* element = new CSymbol;
  element->AddUnit(kUnitShape, shapeId);
  element->positionX = x;
  element->positionY = y;
  element->contentOriginX = ox;
  element->contentOriginY = oy;
  if (const CGShape* shape = FindShapeInCurrentMovie(shapeId)) {
    element->boundsMin = CFPoint(shape->minX, shape->minY);
    element->boundsMax = CFPoint(shape->maxX, shape->maxY);
  }
  return element;
}
