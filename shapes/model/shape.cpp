/*
 * Builds, copies, compares and flattens shape definitions. Each shape owns a chain of path
 * records, and each record owns its edges. Clone and the destructor walk the same chain that
 * AppendRecord extends at the tail. FlattenEdges and ClearFlattening change the edges' points and
 * the flattened flag together. The bitmap-fill helpers look up the fill by fillId in a movie's
 * fill list: ResetBitmapFill uses the current movie from CurrentShapeLibrary, while UsesImage and
 * CreateFromImage use the movie passed in.
 */
#include "shapes/model/shape.h"

#include <cmath>
#include <cstdlib>

#include "shapes/model/fill_style.h"
#include "shapes/model/flatten.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape_library.h"

CGShape::~CGShape() {
  DeleteChain(records);
}

CGShape* CGShape::Clone() const {
  auto* copy = new CGShape;
  copy->id = id;
  copy->minX = minX;
  copy->minY = minY;
  copy->maxX = maxX;
  copy->maxY = maxY;
  copy->fillId = fillId;
  copy->lineId = lineId;
  copy->value3 = value3;
  copy->value4 = value4;
  copy->centreX = centreX;
  copy->centreY = centreY;
  copy->point1X = point1X;
  copy->point1Y = point1Y;
  copy->point2X = point2X;
  copy->point2Y = point2Y;
  copy->handles = handles;
  copy->scale = scale;
  copy->rotation = rotation;
  copy->useMatrix = useMatrix;
  copy->a = a;
  copy->c = c;
  copy->b = b;
  copy->d = d;
  copy->bitmapScaleX = bitmapScaleX;
  copy->bitmapScaleY = bitmapScaleY;
  copy->name = name;
  copy->linkage.Copy(linkage);
  copy->group = group;
  CGShapeRecord** tail = &copy->records;
  for (const CGShapeRecord* r = records; r; r = r->next) {
    *tail = r->Clone();
    tail = &(*tail)->next;
  }
  // The copy is marked unflattened whatever the source's state.
  copy->flattened = 0;
  return copy;
}

bool CGShape::IsEqual(const CGShape& other) const {
  return minX == other.minX && minY == other.minY && maxX == other.maxX && maxY == other.maxY &&
         value3 == other.value3 && value4 == other.value4 && centreX == other.centreX &&
         centreY == other.centreY && point1X == other.point1X && point1Y == other.point1Y &&
         point2X == other.point2X && point2Y == other.point2Y && scale == other.scale &&
         rotation == other.rotation && ShapeRecordListsEqual(records, other.records);
}

void CGShape::AppendRecord(CGShapeRecord* record) {
  // next is cleared first, so a record taken from another chain does not bring its followers
  // along. Reaching the tail takes one step per record.
  record->next = nullptr;
  CGShapeRecord** tail = &records;
  while (*tail) tail = &(*tail)->next;
  *tail = record;
}

int CGShape::RecordCount() const {
  int n = 0;
  for (const CGShapeRecord* r = records; r; r = r->next) ++n;
  return n;
}

void CGShape::FlattenEdges() {
  // total counts points across all records, so the cap passed as the third argument applies to the
  // whole shape, not to each path.
  int64_t total = 0;
  for (CGShapeRecord* r = records; r; r = r->next) {
    double x = r->startX;
    double y = r->startY;
    // The first edge, and the edge right after a move marker, are never taken as markers.
    for (CGEdgeRecord* e = r->edges; e;) {
      e->Flatten(x, y, total >= kMaxShapeFlattenedPoints);
      total += e->pointCount;
      // The next edge starts where this one ends.
      x = e->anchorX;
      y = e->anchorY;
      CGEdgeRecord* following = e->next;
      if (following && following->IsMoveMarker()) {
        // The marker's points are cleared and the walk jumps past it, leaving the pen on the
        // marker's anchor.
        following->ClearPoints();
        x = following->anchorX;
        y = following->anchorY;
        following = following->next;
      }
      e = following;
    }
  }
  flattened = 1;
}

void CGShape::ClearFlattening() {
  for (CGShapeRecord* r = records; r; r = r->next) {
    for (CGEdgeRecord* e = r->edges; e; e = e->next) e->ClearPoints();
  }
  flattened = 0;
}

void CGShape::ResetBitmapFill() {
  // With no current library, no such fill, or a fill that is not a bitmap fill, nothing changes,
  // not even the centre.
  CShapeLibrary* library = CurrentShapeLibrary();
  const CFillStyle* fill = library ? library->ShapeFillStyles().Find(fillId) : nullptr;
  if (!fill || fill->type != kFillBitmap) return;
  double w = std::fabs(maxX - minX);
  double h = std::fabs(maxY - minY);
  centreX = 0;
  centreY = 0;
  // A negative bitmap id marks a tiled fill.
  bool tiled = fill->bitmapId < 0;
  double dw = 0;
  double dh = 0;
  int imageW = 0;
  int imageH = 0;
  // For a tiled fill the box grows or shrinks to the image size from its top-left corner. A 100 by
  // 60 shape with a 40 by 40 image gives dw -60 and dh -20, so the x corners are -50 and -10 and
  // the y corners are -30 and 10. When the size lookup fails, the box stays the shape's size.
  if (tiled && library->BitmapFillImageSize(fill->bitmapId, imageW, imageH)) {
    dw = imageW - w;
    dh = imageH - h;
  }
  const double xs[4] = {-w / 2, w / 2 + dw, w / 2 + dw, -w / 2};
  const double ys[4] = {-h / 2, -h / 2, h / 2 + dh, h / 2 + dh};
  for (int i = 0; i < 4; ++i) {
    handles.CornerX(i) = xs[i];
    handles.CornerY(i) = ys[i];
  }
  if (tiled) {
    // Only a tiled box is re-centred: in the example above the centre becomes (-30, -10).
    centreX = (xs[0] + xs[2]) / 2;
    centreY = (ys[0] + ys[2]) / 2;
  }
  // The placement matrix and the bitmap scales return to identity, so only the corners place the
  // fill.
  useMatrix = 0;
  a = 1;
  c = 0;
  b = 0;
  d = 1;
  bitmapScaleX = 1;
  bitmapScaleY = 1;
}

bool CGShape::UsesImage(int32_t imageId, const CShapeLibrary* movie) const {
  // A fill id of 0 returns false before any lookup.
  if (fillId == 0 || !movie) return false;
  const CFillStyle* fill = movie->ShapeFillStyles().Find(fillId);
  return fill && fill->IsBitmapOf(imageId);
}

CGShape* CGShape::CreateFromImage(const CGImage* image, CShapeLibrary* movie) {
  if (!image || !movie) return nullptr;
  int32_t imageId = 0;
  int imageW = 0;
  int imageH = 0;
  movie->DescribeImage(*image, imageId, imageW, imageH);
  auto* shape = new CGShape;
  // The movie owns the shape from this point, before its fill and path exist.
  movie->AddShape(shape);
  auto* fill = new CFillStyle;
  fill->type = kFillBitmap;
  fill->bitmapId = imageId;
  shape->fillId = movie->ShapeFillStyles().Add(fill);
  shape->lineId = 0;

  // The halves are integers, so a 101 by 51 image gives bounds -50..50 and -25..25.
  int halfW = imageW / 2;
  int halfH = imageH / 2;
  shape->minX = -halfW;
  shape->minY = -halfH;
  shape->maxX = halfW;
  shape->maxY = halfH;
  const double xs[4] = {shape->minX, shape->maxX, shape->maxX, shape->minX};
  const double ys[4] = {shape->minY, shape->minY, shape->maxY, shape->maxY};
  for (int i = 0; i < 4; ++i) {
    shape->handles.CornerX(i) = xs[i];
    shape->handles.CornerY(i) = ys[i];
  }
  shape->point1X = shape->maxX;
  shape->point2Y = shape->minY;

  auto* record = new CGShapeRecord;
  record->closed = 1;
  record->flagD = 1;
  record->startX = shape->minX;
  record->startY = shape->minY;
  // Clockwise from the top-left corner; flagC marks the vertical sides.
  for (int i = 1; i <= 4; ++i) {
    auto* edge = new CGEdgeRecord;
    edge->straight = 1;
    edge->flagB = 1;
    edge->flagC = (i % 2 == 0) ? 1 : 0;
    // A straight edge keeps its control point on its anchor. i % 4 makes the fourth edge end on
    // corner 0, which closes the path at its start.
    edge->anchorX = edge->controlX = xs[i % 4];
    edge->anchorY = edge->controlY = ys[i % 4];
    record->AppendEdge(edge);
  }
  shape->AppendRecord(record);
  return shape;
}

// An empty list gives 0.
int CountShapes(const CGShape* first) {
  int n = 0;
  for (; first; first = first->next) ++n;
  return n;
}
