// Turning a shape's paths into drawing records.
#include <climits>
#include <cmath>

#include "shapes/draw/draw_record.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_costs.h"
#include "shapes/draw/drawing_styles.h"
#include "shapes/geometry/geometry.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_library.h"

namespace {
// A line width in whole pixels (rounded), at least 1.
int RoundedLineWidth(float width) {
  // Adding 0.5 and truncating rounds to nearest, so 2.4 gives 2 and 2.5 gives 3. The negated test
  // also sends NaN and anything under 0.5 to 1, and large widths are clamped to INT_MAX before the
  // cast could overflow.
  double rounded = static_cast<double>(width) + 0.5;
  if (!(rounded >= 1)) return 1;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}

// A positive fillId is looked up in the library's fill list, and a negative one means the path
// carries its own fill. Zero falls back to the shape's fill id and records the id actually found.
// With no style the record gets no fill, in opaque black.
void ResolveFill(CDDrawRecord& record, const CGShapeRecord& path, const CGShape& shape,
                 const CFillStyleArray* list) {
  const CFillStyle* found = nullptr;
  if (path.fillId > 0) {
    found = list ? DrawingStylesScope::Fill(*list, path.fillId) : nullptr;
  } else if (path.fillId < 0) {
    found = &path.fill;
  } else {
    found = list ? DrawingStylesScope::Fill(*list, shape.fillId) : nullptr;
    if (found) record.fillId = found->id;
  }
  if (found) {
    found->CopyTo(record.fill);
  } else {
    record.fill.type = kFillNone;
    record.fill.colour = kOpaqueBlack;
  }
}

// Chooses the line the same way ResolveFill chooses the fill; when no style is found the line is 1
// wide with colour 0.
void ResolveLine(CDDrawRecord& record, const CGShapeRecord& path, const CGShape& shape,
                 const CLineStyleArray* list) {
  const CLineStyle* found = nullptr;
  if (path.lineId > 0) {
    found = list ? DrawingStylesScope::Line(*list, path.lineId) : nullptr;
  } else if (path.lineId < 0) {
    found = &path.line;
  } else {
    found = list ? DrawingStylesScope::Line(*list, shape.lineId) : nullptr;
    if (found) record.lineId = found->id;
  }
  if (found) {
    found->CopyTo(record.line);
  } else {
    record.line.width = 1.0f;
    record.line.colour = 0;
  }
}

// Gradient handles: the source's corners (and, radial, its controls) scaled and rotated about the
// centre.
void PlaceGradient(CDDrawRecord& record, const CGShapeRecord& path, const CGShape& shape) {
  // When ownHandles is 1 every handle value comes from the path, otherwise from the shape.
  bool own = path.ownHandles == 1;
  const FillHandles& source = own ? path.handles : shape.handles;
  double cx = own ? path.centreX : shape.centreX;
  double cy = own ? path.centreY : shape.centreY;
  int32_t scale = own ? path.scale : shape.scale;
  int32_t rotation = own ? path.rotation : shape.rotation;
  bool radial = record.fill.type == kFillRadial;
  DrawRecordGeometry& g = record.geometry;
  g.px[0] = cx;
  g.py[0] = cy;
  g.px[1] = own ? path.point1X : shape.point1X;
  g.py[1] = own ? path.point1Y : shape.point1Y;
  if (radial) {
    g.px[2] = own ? path.point2X : shape.point2X;
    g.py[2] = own ? path.point2Y : shape.point2Y;
  }
  // Scale and rotation are held in ten-thousandths: a scale of 15000 is 1.5, and a rotation of
  // 15708 is about 1.5708 radians, a quarter turn.
  double s = scale / 10000.0;
  double theta = rotation / 10000.0;
  double cosT = std::cos(theta);
  double sinT = std::sin(theta);
  // Each handle is rotated, then scaled, about the origin and then moved to the centre; a step is
  // skipped when its rotation or scale is the identity.
  auto place = [&](double x, double y, double& outX, double& outY) {
    if (rotation != 0) {
      double rx = cosT * x - sinT * y;
      double ry = sinT * x + cosT * y;
      x = rx;
      y = ry;
    }
    if (scale != 10000) {
      x *= s;
      y *= s;
    }
    outX = x + cx;
    outY = y + cy;
  };
  for (int i = 0; i < 4; ++i) {
    place(source.CornerX(i), source.CornerY(i), g.handles.CornerX(i), g.handles.CornerY(i));
  }
  // Only radial fills carry the 16 control handles.
  if (radial) {
    for (int j = 0; j < 16; ++j) {
      place(source.ControlX(j), source.ControlY(j), g.handles.ControlX(j), g.handles.ControlY(j));
    }
  }
}

// Bitmap handles: the fill box's corners around the centre, through the shape's bitmap scale and
// matrix.
void PlaceBitmap(CDDrawRecord& record, const CGShapeRecord& path, const CGShape& shape,
                 const CShapeLibrary* movie) {
  double cx = 0;
  double cy = 0;
  double xs[4];
  double ys[4];
  // Own handles come from the path. Otherwise a box centred on the origin is used, sized by the
  // shape's bounds, or by the image when the bitmap id is negative and the library knows its size.
  // For example, w 100 and h 40 give corners (-50,-20), (50,-20), (50,20) and (-50,20).
  if (path.ownHandles == 1) {
    cx = path.centreX;
    cy = path.centreY;
    for (int i = 0; i < 4; ++i) {
      xs[i] = path.handles.CornerX(i);
      ys[i] = path.handles.CornerY(i);
    }
  } else {
    cx = shape.centreX;
    cy = shape.centreY;
    double w = shape.maxX - shape.minX;
    double h = shape.maxY - shape.minY;
    int imageW = 0;
    int imageH = 0;
    if (record.fill.bitmapId < 0 && movie &&
        movie->BitmapFillImageSize(record.fill.bitmapId, imageW, imageH)) {
      w = imageW;
      h = imageH;
    }
    const double ox[4] = {-w / 2, w / 2, w / 2, -w / 2};
    const double oy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int i = 0; i < 4; ++i) {
      xs[i] = ox[i];
      ys[i] = oy[i];
    }
  }
  DrawRecordGeometry& g = record.geometry;
  // Each corner is scaled by the shape's bitmap scale, passed through its 2x2 matrix when
  // useMatrix is 1, then offset by the centre.
  for (int i = 0; i < 4; ++i) {
    double x = xs[i];
    double y = ys[i];
    if (shape.bitmapScaleX != 1) x *= shape.bitmapScaleX;
    if (shape.bitmapScaleY != 1) y *= shape.bitmapScaleY;
    if (shape.useMatrix == 1) TransformPoint2x2(x, y, shape.a, shape.b, shape.c, shape.d);
    g.handles.CornerX(i) = x + cx;
    g.handles.CornerY(i) = y + cy;
  }
  g.px[0] = cx;
  g.py[0] = cy;
}

struct BoundsTracker {
  bool any = false;
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;

  // True when the point set or moved a bound.
  bool Add(double x, double y) {
    // The first point sets all four bounds and always counts as a move.
    if (!any) {
      any = true;
      minX = maxX = x;
      minY = maxY = y;
      return true;
    }
    bool moved = false;
    if (x < minX) minX = x, moved = true;
    if (y < minY) minY = y, moved = true;
    if (x > maxX) maxX = x, moved = true;
    if (y > maxY) maxY = y, moved = true;
    return moved;
  }
};
}  // namespace

CDDrawRecord* CGShape::BuildDrawRecords(CDDrawRecord** first, int* lineWidth, const CShapeLibrary* movie) {
  // Edges are flattened into points first. With no library given, the current one supplies the
  // style lists; with neither, every style resolves to its default.
  if (!flattened) FlattenEdges();
  if (!movie) movie = CurrentShapeLibrary();
  const CFillStyleArray* fills = movie ? &movie->ShapeFillStyles() : nullptr;
  const CLineStyleArray* lines = movie ? &movie->ShapeLineStyles() : nullptr;

  // Each path costs kDrawRecordCost, and once the budget refuses a path, that path and all later
  // ones are dropped.
  DrawingBudgetScope budget;
  DrawingStylesScope styles;
  CDDrawRecord* head = nullptr;
  // tail always points at the link that will take the next record, which keeps the records in path
  // order.
  CDDrawRecord** tail = &head;
  BoundsTracker bounds;
  for (const CGShapeRecord* path = records; path; path = path->next) {
    if (!DrawingBudgetScope::Take(kDrawRecordCost)) break;
    auto* record = new CDDrawRecord;
    record->type = kDrawShapePath;
    record->definitionId = 0;
    record->geometry.startX = path->startX;
    record->geometry.startY = path->startY;
    record->value1 = path->value1;
    record->value2 = path->value2;
    record->closed = path->closed;
    record->flagD = path->flagD;
    record->lineId = path->lineId;
    record->fillId = path->fillId;
    record->group = group;
    ResolveFill(*record, *path, *this, fills);
    ResolveLine(*record, *path, *this, lines);
    if (record->fill.type == kFillLinear || record->fill.type == kFillRadial)
      PlaceGradient(*record, *path, *this);
    if (record->fill.type == kFillBitmap) PlaceBitmap(*record, *path, *this, movie);

    double x = path->startX;
    double y = path->startY;
    CDEdgeRecord** edgeTail = &record->edges;
    for (const CGEdgeRecord* e = path->edges; e;) {
      // Every point when they fit in the budget, else the two ends; past the budget no more edges.
      const int64_t points = e->pointCount >= 1 && e->points ? e->pointCount : 0;
      int64_t kept = points;
      if (!DrawingBudgetScope::Take(kDrawEdgeCost + points * kDrawPointCost)) {
        kept = points < 2 ? points : 2;
        if (!DrawingBudgetScope::Take(kDrawEdgeCost + kept * kDrawPointCost)) break;
      }
      auto* edge = new CDEdgeRecord;
      edge->straight = e->straight;
      edge->flagB = e->flagB;
      edge->flagC = e->flagC;
      edge->geometry.controlX = e->controlX;
      edge->geometry.controlY = e->controlY;
      edge->geometry.startX = x;
      edge->geometry.startY = y;
      edge->geometry.anchorX = e->anchorX;
      edge->geometry.anchorY = e->anchorY;
      // kept differs from points only when it was cut to 2, because edges with fewer than two
      // points are always kept whole; an edge with zero points gets no points.
      if (kept == points)
        edge->points.assign(e->points, e->points + points);
      else if (kept == 2)
        edge->points = {e->points[0], e->points[points - 1]};
      edge->sourceEdge = e;
      edge->sourceRecord = path;
      edge->sourceShape = this;
      *edgeTail = edge;
      edgeTail = &edge->next;
      // Every point that moves a bound resets lineWidth, so it ends as the width of the record
      // whose point last moved one.
      for (const CFPoint& p : edge->points) {
        if (bounds.Add(p.x, p.y) && lineWidth) *lineWidth = RoundedLineWidth(record->line.width);
      }
      // The next edge starts at this edge's anchor. A move marker that follows moves the start to
      // the marker's anchor and is skipped, so it never becomes an edge.
      x = e->anchorX;
      y = e->anchorY;
      const CGEdgeRecord* following = e->next;
      if (following && following->IsMoveMarker()) {
        x = following->anchorX;
        y = following->anchorY;
        following = following->next;
      }
      e = following;
    }
    *tail = record;
    tail = &record->next;
  }
  // With no points at all, the shape's bounds are all 0.
  minX = bounds.minX;
  minY = bounds.minY;
  maxX = bounds.maxX;
  maxY = bounds.maxY;
  // The head is stored through first when first is given, and is also returned.
  if (first) *first = head;
  return head;
}
