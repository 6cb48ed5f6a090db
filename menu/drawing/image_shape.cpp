#include "menu/drawing/image_shape.h"

#include "authoring/editing_context.h"
#include "authoring/image.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"

namespace {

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
  if (!image) return nullptr;
  auto* shape = new CGShape;
  movie.AddShape(shape);

  auto* fill = new CFillStyle;
  fill->type = kFillBitmap;
  fill->bitmapId = image->id;
  // A full style list discards the style and answers an id it already had.
  const int32_t fillId = movie.fillStyles.Add(fill);
  const CFillStyle* added = movie.fillStyles.Find(fillId);
  shape->fillId = added && added->type == kFillBitmap && added->bitmapId == image->id ? fillId : 0;
  shape->lineId = 0;

  const int w = image->GetWidth();
  const int h = image->GetHeight();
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
  const bool split = w > kLongestImageSide || h > kLongestImageSide;
  if (split) AppendSide(*record, 0, top, false);
  AppendSide(*record, right, top, false);
  if (split) AppendSide(*record, right, 0, true);
  AppendSide(*record, right, bottom, true);
  if (split) AppendSide(*record, 0, bottom, false);
  AppendSide(*record, left, bottom, false);
  if (split) AppendSide(*record, left, 0, true);
  AppendSide(*record, left, top, true);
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
