// Drawing records: building from shapes, resolved styles, handles, bounds, views and tracing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "authoring/movie.h"
#include "shapes/draw/draw_record.h"
#include "shapes/model/shape.h"

namespace {

// Owns the list a build writes through &first and frees it with DeleteDrawRecordList when the case
// ends, so each loop pass starts clean. Count walks the next links and gives 0 for an empty list.
struct RecordList {
  CDDrawRecord* first = nullptr;
  ~RecordList() { DeleteDrawRecordList(first); }
  int Count() const {
    int n = 0;
    for (CDDrawRecord* r = first; r; r = r->next) ++n;
    return n;
  }
};

// Builds a closed path that starts at (x, y) and has four edges, each with its control set to its
// anchor. For Square(0, 0, 10) the anchors are (10, 0), (10, 10), (0, 10) and (0, 0), so the last
// edge ends at the start.
CGShapeRecord* Square(double x, double y, double size) {
  auto* path = new CGShapeRecord;
  path->closed = 1;
  path->startX = x;
  path->startY = y;
  const double xs[4] = {x + size, x + size, x, x};
  const double ys[4] = {y, y + size, y + size, y};
  for (int i = 0; i < 4; ++i) {
    auto* e = new CGEdgeRecord;
    e->anchorX = e->controlX = xs[i];
    e->anchorY = e->controlY = ys[i];
    path->AppendEdge(e);
  }
  return path;
}

// A shape with no path records makes no list and returns null. Its stale bounds (minX 5, maxY 9)
// are reset to zero, it is marked flattened, and the width out-parameter keeps its -1.
TEST(DrawRecords, ShapeWithoutPathsGivesNothingAndZeroBounds) {
  CMovie movie;
  CGShape shape;
  shape.minX = 5;
  shape.maxY = 9;
  RecordList list;
  int width = -1;
  EXPECT_EQ(shape.BuildDrawRecords(&list.first, &width, &movie), nullptr);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(shape.minX, 0);
  EXPECT_EQ(shape.maxY, 0);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(shape.flattened, 1);
}

// The path's fill and line ids are resolved against the movie's style tables, and the shape's ids
// serve as a fallback. Each row gives the resolved style and the id the record reports.
TEST(DrawRecords, StyleResolutionTable) {
  CMovie movie;
  int32_t red = movie.fillStyles.AddSolid(0x0000FF, 100);    // 2
  int32_t wide = movie.lineStyles.Add(4.0f, 0x00FF00, 100);  // 2
  struct Case {
    const char* name;
    int32_t pathFill, pathLine, shapeFill, shapeLine;
    int32_t fillType;
    uint32_t fillColour;
    int32_t reportedFill;
    float lineWidth;
    uint32_t lineColour;
    int32_t reportedLine;
  };
  // A positive id that is found resolves by id. One that is not found gives no fill and width 1,
  // but the record still reports it. -1 takes the path's embedded styles. 0 falls back to the
  // shape's ids. A missing shape id reports 0. The opacity 100 passed to the tables shows as the
  // top byte 0x64.
  const Case cases[] = {
      {"by id", red, wide, 0, 0, kFillSolid, 0x640000FF, red, 4.0f, 0x6400FF00, wide},
      {"missing ids", 77, 77, 0, 0, kFillNone, 0x64000000, 77, 1.0f, 0, 77},
      {"embedded", -1, -1, red, wide, kFillRadial, 0x64123456, -1, 9.0f, 0x64ABCDEF, -1},
      {"the shape's", 0, 0, red, wide, kFillSolid, 0x640000FF, red, 4.0f, 0x6400FF00, wide},
      {"the shape's missing", 0, 0, 55, 55, kFillNone, 0x64000000, 0, 1.0f, 0, 0},
  };
  for (const Case& c : cases) {
    CGShape shape;
    shape.fillId = c.shapeFill;
    shape.lineId = c.shapeLine;
    // Every path carries the same embedded radial fill and 9-wide line, so only the "embedded" row
    // may show them.
    CGShapeRecord* path = Square(0, 0, 10);
    path->fillId = c.pathFill;
    path->lineId = c.pathLine;
    path->fill.type = kFillRadial;
    path->fill.colour = 0x64123456;
    path->line.width = 9.0f;
    path->line.colour = 0x64ABCDEF;
    shape.AppendRecord(path);
    RecordList list;
    int width = 0;
    shape.BuildDrawRecords(&list.first, &width, &movie);
    ASSERT_EQ(list.Count(), 1) << c.name;
    const CDDrawRecord& r = *list.first;
    EXPECT_EQ(r.fill.type, c.fillType) << c.name;
    EXPECT_EQ(r.fill.colour, c.fillColour) << c.name;
    EXPECT_EQ(r.fillId, c.reportedFill) << c.name;
    EXPECT_EQ(r.line.width, c.lineWidth) << c.name;
    EXPECT_EQ(r.line.colour, c.lineColour) << c.name;
    EXPECT_EQ(r.lineId, c.reportedLine) << c.name;
    // The width out-parameter is the resolved line width rounded: 4.0 gives 4, 9.0 gives 9, and a
    // missing line gives 1.
    EXPECT_EQ(width, static_cast<int>(c.lineWidth + 0.5f)) << c.name;
  }
}

// Two squares in one grouped shape. Bounds are the union, and the width out-parameter comes from
// the last record that moved a bound.
TEST(DrawRecords, BoundsAndTheWidthOfTheRecordThatLastMovedThem) {
  CMovie movie;
  int32_t thin = movie.lineStyles.Add(0.2f, 0, 100);
  int32_t thick = movie.lineStyles.Add(6.4f, 0, 100);
  struct Case {
    double secondX;
    int expectedWidth;
  };
  // A second square inside the first moves no bound; one reaching out moves them.
  for (Case c : {Case{2, 1}, Case{20, 6}}) {
    CGShape shape;
    shape.group = 4;
    CGShapeRecord* a = Square(0, 0, 10);
    a->lineId = thin;
    CGShapeRecord* b = Square(c.secondX, 2, 5);
    b->lineId = thick;
    shape.AppendRecord(a);
    shape.AppendRecord(b);
    RecordList list;
    int width = 0;
    shape.BuildDrawRecords(&list.first, &width, &movie);
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(shape.minX, 0);
    EXPECT_EQ(shape.minY, 0);
    EXPECT_EQ(shape.maxX, std::max(10.0, c.secondX + 5));
    EXPECT_EQ(shape.maxY, 10);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.first->group, 4);
    EXPECT_EQ(list.first->EdgeCount(), 4);
    // Each draw edge starts where the previous edge's anchor ended. Here that is the first anchor
    // (10, 0), and the edge holds two points.
    const CDEdgeRecord* second = list.first->edges->next;
    EXPECT_EQ(second->geometry.startX, 10);  // the previous anchor
    EXPECT_EQ(second->geometry.startY, 0);
    EXPECT_EQ(second->PointCount(), 2);
    EXPECT_EQ(second->sourceShape, &shape);
  }
}

// An edge whose straight, flagB and flagC are all 0xFF makes no draw edge. That leaves five of
// six, and the next edge starts from the marker's anchor (50, 60). Its anchor x 70 still widens
// maxX.
TEST(DrawRecords, MoveMarkersAreSkippedAndMoveTheStart) {
  CMovie movie;
  CGShape shape;
  CGShapeRecord* path = Square(0, 0, 10);
  auto* marker = new CGEdgeRecord;
  marker->straight = marker->flagB = marker->flagC = 0xFF;
  marker->anchorX = 50;
  marker->anchorY = 60;
  auto* after = new CGEdgeRecord;
  after->anchorX = 70;
  after->anchorY = 60;
  path->AppendEdge(marker);
  path->AppendEdge(after);
  shape.AppendRecord(path);
  RecordList list;
  // Null is accepted for the width out-parameter.
  shape.BuildDrawRecords(&list.first, nullptr, &movie);
  ASSERT_EQ(list.first->EdgeCount(), 5);
  const CDEdgeRecord* last = list.first->edges;
  while (last->next) last = last->next;
  EXPECT_EQ(last->geometry.startX, 50);
  EXPECT_EQ(last->geometry.startY, 60);
  EXPECT_EQ(shape.maxX, 70);
}

// Gradient handles come from the shape unless the path has its own. Offsets are rotated and
// scaled, then the centre is added. The expected numbers show that scale 20000 doubles and 10000
// leaves the size as it is.
TEST(DrawRecords, GradientHandlesAreScaledAndRotatedAboutTheCentre) {
  CMovie movie;
  auto* radial = new CFillStyle;
  radial->type = kFillRadial;
  int32_t fillId = movie.fillStyles.Add(radial);
  CGShape shape;
  shape.fillId = fillId;
  shape.centreX = 100;
  shape.centreY = 50;
  shape.point1X = 7;
  shape.point2Y = 8;
  shape.scale = 20000;
  shape.rotation = 15708;  // a quarter turn
  shape.handles.CornerX(1) = 10;
  shape.handles.ControlY(3) = 5;
  CGShapeRecord* path = Square(0, 0, 10);
  path->centreX = -1;  // not used: the path has no handles of its own
  shape.AppendRecord(path);
  RecordList list;
  shape.BuildDrawRecords(&list.first, nullptr, &movie);
  const DrawRecordGeometry& g = list.first->geometry;
  // The centre and the two extra points are copied into px/py unchanged.
  EXPECT_EQ(g.px[0], 100);
  EXPECT_EQ(g.py[0], 50);
  EXPECT_EQ(g.px[1], 7);
  EXPECT_EQ(g.py[2], 8);
  EXPECT_NEAR(g.handles.CornerX(1), 100, 1e-3);  // (10, 0) turned to (0, 10), doubled
  EXPECT_NEAR(g.handles.CornerY(1), 70, 1e-3);
  EXPECT_NEAR(g.handles.ControlX(3), 90, 1e-3);  // (0, 5) turned to (-5, 0), doubled
  EXPECT_NEAR(g.handles.ControlY(3), 50, 1e-3);
  EXPECT_NEAR(g.handles.CornerX(0), 100, 1e-9);  // the origin corner lands on the centre

  // With ownHandles set, the path's centre, scale and rotation are used instead of the shape's.
  // Corner 2 at (3, 0), with no turn and scale 10000, lands at (3 + 1, 0 + 2).
  path->ownHandles = 1;
  path->centreX = 1;
  path->centreY = 2;
  path->scale = 10000;
  path->rotation = 0;
  path->handles.CornerX(2) = 3;
  RecordList own;
  shape.BuildDrawRecords(&own.first, nullptr, &movie);
  EXPECT_EQ(own.first->geometry.handles.CornerX(2), 4);
  EXPECT_EQ(own.first->geometry.handles.CornerY(2), 2);
}

// A picture 40 x 30 fills a shape 20 x 10 centred at (10, 5). The bitmap id's sign picks the box,
// and the box is centred on the shape's centre.
TEST(DrawRecords, BitmapBoxOfATiledFillTakesTheImageSize) {
  CMovie movie;
  auto picture = std::make_shared<ImageBitmap>();
  picture->width = 40;
  picture->height = 30;
  int32_t imageId = movie.AddImage(new CGImage(picture));
  struct Case {
    int32_t bitmapId;
    double halfW, halfH;
  };
  // Clipped fills span the shape's own box (20 x 10); tiled ones the image; a missing image keeps
  // the shape's box.
  for (Case c : {Case{imageId, 10, 5}, Case{-imageId, 20, 15}, Case{-99, 10, 5}}) {
    auto* fill = new CFillStyle;
    fill->type = kFillBitmap;
    fill->bitmapId = c.bitmapId;
    CGShape shape;
    shape.fillId = movie.fillStyles.Add(fill);
    shape.minX = 0;
    shape.maxX = 20;
    shape.minY = 0;
    shape.maxY = 10;
    shape.centreX = 10;
    shape.centreY = 5;
    shape.AppendRecord(Square(0, 0, 20));
    RecordList list;
    shape.BuildDrawRecords(&list.first, nullptr, &movie);
    const FillHandles& h = list.first->geometry.handles;
    // Corner 0 is centre minus half box, and corner 2 is centre plus half box. In the tiled case
    // that is (10 − 20, 5 − 15) and (10 + 20, 5 + 15).
    EXPECT_EQ(h.CornerX(0), 10 - c.halfW) << c.bitmapId;
    EXPECT_EQ(h.CornerY(0), 5 - c.halfH) << c.bitmapId;
    EXPECT_EQ(h.CornerX(2), 10 + c.halfW) << c.bitmapId;
    EXPECT_EQ(h.CornerY(2), 5 + c.halfH) << c.bitmapId;
    EXPECT_EQ(list.first->geometry.px[0], 10);
  }

  // Bitmap scale and matrix apply to the offsets before the centre is added.
  auto* fill = new CFillStyle;
  fill->type = kFillBitmap;
  fill->bitmapId = imageId;
  CGShape shape;
  shape.fillId = movie.fillStyles.Add(fill);
  shape.maxX = 4;
  shape.maxY = 2;
  shape.bitmapScaleX = 2;
  shape.useMatrix = 1;
  shape.a = 0;
  shape.b = -1;
  shape.c = 1;
  shape.d = 0;  // x' = y, y' = x
  // The expected corner carries no centre offset. Only the scaled and swapped offset shows.
  shape.AppendRecord(Square(0, 0, 4));
  RecordList list;
  shape.BuildDrawRecords(&list.first, nullptr, &movie);
  EXPECT_EQ(list.first->geometry.handles.CornerX(1), -1);  // (2, -1) scaled to (4, -1), swapped
  EXPECT_EQ(list.first->geometry.handles.CornerY(1), 4);
}

// The ramp for a linear fill has twice as many colours as px[1] is long: 50 gives 100. It runs
// from the first stop's colour to the last's.
TEST(DrawRecords, LinearRampLengthIsTwiceTheGradientLine) {
  CDDrawRecord record;
  record.fill.type = kFillLinear;
  record.fill.gradient.count = 2;
  record.fill.gradient.stops[0] = TGradientRecord(0, 0x64000000);
  record.fill.gradient.stops[1] = TGradientRecord(255, 0x640000FF);
  record.geometry.px[1] = 50;
  record.BuildGradientRamp();
  ASSERT_EQ(record.ramp.size(), 100u);
  EXPECT_EQ(record.ramp.front(), 0x64000000u);
  EXPECT_EQ(record.ramp.back(), 0x640000FFu);

  // Lengths too large or not a number give an empty ramp rather than a huge one.
  record.geometry.px[1] = 1e300;  // no screen is that wide: no ramp
  record.BuildGradientRamp();
  EXPECT_TRUE(record.ramp.empty());
  record.geometry.px[1] = NAN;
  record.BuildGradientRamp();
  EXPECT_TRUE(record.ramp.empty());

  // Controls 0 and 8 at x −10 and 10 put the centre at (0, 0). The distance to P3 (0, 25.9) is
  // 25.9, which the ramp truncates to 25 entries.
  record.fill.type = kFillRadial;  // from the circle's centre (controls 0 and 8) to P3
  record.geometry.handles.ControlX(0) = -10;
  record.geometry.handles.ControlX(8) = 10;
  record.geometry.px[3] = 0;
  record.geometry.py[3] = 25.9;
  record.BuildGradientRamp();
  EXPECT_EQ(record.ramp.size(), 25u);
}

TEST(DrawRecords, ViewsMapTheCommittedGeometry) {
  CMovie movie;
  CGShape shape;
  shape.AppendRecord(Square(10, 20, 10));
  RecordList list;
  shape.BuildDrawRecords(&list.first, nullptr, &movie);
  CDDrawRecord& r = *list.first;
  // CommitView stores the base geometry. ApplyView then maps it: the start (10, 20) lands on (22,
  // 22), and the first anchor x 20 lands on 42, with both coordinates doubled about (10, 20) and
  // then moved to 22.
  r.CommitView(0, 0, 0, 0, 1);
  r.ApplyView(99, 99, 10, 20, 2, 22);
  EXPECT_EQ(r.geometry.startX, 22);
  EXPECT_EQ(r.geometry.startY, 22);
  EXPECT_EQ(r.edges->geometry.anchorX, 42);
  EXPECT_EQ(r.edges->points[1].x, 42);

  // A copy takes the committed place, not the applied one.
  CDDrawRecord copy;
  copy.CopyFrom(r);
  EXPECT_EQ(copy.geometry.startX, 10);
  EXPECT_EQ(copy.base.startX, 10);
  EXPECT_EQ(copy.edges->geometry.anchorX, 20);
  EXPECT_EQ(copy.edges->points[1].x, 20);
  EXPECT_EQ(copy.next, nullptr);
  EXPECT_EQ(copy.regionValid, 0);

  // Offset moves the committed base, not only the shown geometry. An apply with zoom 1 and zero
  // offsets then shows the moved base.
  r.Offset(1, 1);
  EXPECT_EQ(r.base.startX, 11);
  r.ApplyView(0, 0, 0, 0, 1, 0);  // back to the (moved) committed place
  EXPECT_EQ(r.geometry.startX, 11);
  EXPECT_EQ(r.edges->points[0].x, 11);
}

// A record appends an edge whose quadratic control is 3, with its anchor at 6 from start 0.
// ComputeCubicControls raises it to cubic controls: two thirds of the way toward the control from
// each end gives 2 and 4.
TEST(DrawRecords, ListTransformsTouchCubicsAsSpecified) {
  auto* shapeRecord = new CDDrawRecord;
  auto* textRecord = new CDDrawRecord;
  textRecord->type = kDrawTextGlyphs;
  shapeRecord->next = textRecord;
  for (CDDrawRecord* r = shapeRecord; r; r = r->next) {
    auto* e = new CDEdgeRecord;
    e->straight = 0;
    e->geometry.controlX = 3;
    e->geometry.anchorX = 6;
    r->AppendEdge(e);
    r->ComputeCubicControls();
    EXPECT_EQ(e->geometry.cubic1X, 2);
    EXPECT_EQ(e->geometry.cubic2X, 4);
  }
  // The list takes ownership of both records and their edges.
  RecordList list{shapeRecord};
  // Scaling by 10 moves every anchor, but a shape record's cubics stay at 2 while the text
  // record's become 20.
  ScaleDrawRecords(shapeRecord, 10, 1);
  EXPECT_EQ(shapeRecord->edges->geometry.anchorX, 60);
  EXPECT_EQ(shapeRecord->edges->geometry.cubic1X, 2);  // shape records keep their cubics
  EXPECT_EQ(textRecord->edges->geometry.cubic1X, 20);
  TranslateDrawRecords(shapeRecord, 1, 0);
  EXPECT_EQ(shapeRecord->edges->geometry.cubic1X, 3);  // the translation moves every cubic
  // The swap moves the anchor x of 61 into y. The shape record's cubic y stays 0, so this
  // transform leaves its cubics as they were.
  TransformDrawRecords(shapeRecord, 0, -1, 1, 0);      // x' = y, y' = x
  EXPECT_EQ(shapeRecord->edges->geometry.anchorY, 61);
  EXPECT_EQ(shapeRecord->edges->geometry.cubic1Y, 0);
  EXPECT_EQ(shapeRecord->base.startX, 0);  // base copies untouched

  int32_t values[16] = {};
  int position = 0;
  // Eight values are written in argument order from position, and position advances by 8.
  AppendColorTransform(values, position, 100, 90, 80, 70, 1, 2, 3, 4);
  EXPECT_EQ(position, 8);
  EXPECT_EQ(values[1], 90);
  EXPECT_EQ(values[7], 4);
}

// Both squares share group 2, so tracing the first record also traces the second.
TEST(DrawRecords, TracingFollowsTheGroup) {
  CMovie movie;
  CGShape shape;
  shape.fillId = 1;  // the default solid fill
  shape.group = 2;
  shape.AppendRecord(Square(0, 0, 10));
  shape.AppendRecord(Square(20, 0, 10));
  RecordList list;
  shape.BuildDrawRecords(&list.first, nullptr, &movie);
  TracedPath path;
  bool any = false;
  list.first->TracePath(path, any);
  EXPECT_TRUE(any);
  // Two closed sub-paths of a move and four lines each: the squares end at their starts.
  ASSERT_EQ(path.commands.size(), 10u);
  EXPECT_EQ(path.commands[0].kind, TracedCommand::kMove);
  EXPECT_EQ(path.commands[5].kind, TracedCommand::kMove);
  EXPECT_EQ(path.commands[5].points[0], (TracedPoint{20, 0}));

  // With the groups cleared, a record traces only its own square.
  list.first->group = 0;
  list.first->next->group = 0;
  TracedPath alone;
  any = false;
  list.first->TracePath(alone, any);
  EXPECT_EQ(alone.commands.size(), 5u);

  // An open record traces nothing and leaves any false.
  list.first->closed = 0;
  TracedPath none;
  any = false;
  list.first->TracePath(none, any);
  EXPECT_FALSE(any);
  EXPECT_TRUE(none.commands.empty());
}

// One record with a straight edge and a curved edge. Traced points are whole pixels: 0.7 gives 0,
// 10.2 and 10.9 give 10, and 5.5 gives 5.
TEST(DrawRecords, OpenSubPathsAreClosedAndRegionsStayEmpty) {
  CDDrawRecord record;
  record.closed = 1;
  record.fill.type = kFillSolid;
  auto* a = new CDEdgeRecord;
  a->geometry.startX = 0.7;
  a->geometry.anchorX = 10.2;
  auto* b = new CDEdgeRecord;
  b->straight = 0;
  // Because the start falls in the previous anchor's pixel, no new move is issued. The commands
  // are move, line, bezier, and the closing line back to (0, 0).
  b->geometry.startX = 10.9;  // same whole pixel as the previous anchor
  b->geometry.anchorX = 10;
  b->geometry.anchorY = 10;
  b->geometry.cubic1X = 5.5;
  record.AppendEdge(a);
  record.AppendEdge(b);
  TracedPath path;
  bool any = false;
  record.TracePath(path, any);
  ASSERT_EQ(path.commands.size(), 4u);
  EXPECT_EQ(path.commands[2].kind, TracedCommand::kBezier);
  EXPECT_EQ(path.commands[2].points[0], (TracedPoint{5, 0}));
  EXPECT_EQ(path.commands[3].kind, TracedCommand::kLine);
  EXPECT_EQ(path.commands[3].points[0], (TracedPoint{0, 0}));

  // BuildRegion leaves this record's region empty and not valid.
  record.BuildRegion();
  EXPECT_EQ(record.regionValid, 0);
  EXPECT_TRUE(record.region.IsEmpty());
}

TEST(DrawRecords, RadialExtremesTable) {
  // A circle of radius 10 around (0, 0), its controls in eight arcs from the top clockwise.
  double cornerX[4] = {-10, 10, 10, -10};
  double cornerY[4] = {-10, -10, 10, 10};
  double controlX[16] = {0, 10, 10, 10, 0, -10, -10, -10, 0};
  double controlY[16] = {-10, -10, 0, 10, 10, 10, 0, -10, -10};
  // The outputs are the farthest point (fx, fy) and the nearest point (nx, ny) of the outline from
  // the centre.
  double fx = 0, fy = 0, nx = 0, ny = 0;
  FindRadialGradientExtremes(cornerX, cornerY, controlX, controlY, fx, fy, nx, ny);
  EXPECT_EQ(fx, 0);  // square box: |c0 - c3| equals |c0 - c1|, so control 0 is the farthest
  EXPECT_EQ(fy, -10);
  EXPECT_EQ(ny, 10);

  // An ellipse 20 wide and 8 high: the farthest point lies on the wide axis, the nearest on the short.
  double ex[4] = {-20, 20, 20, -20};
  double ey[4] = {-8, -8, 8, 8};
  double cx[16] = {0, 20, 20, 20, 0, -20, -20, -20, 0};
  double cy[16] = {-8, -8, 0, 8, 8, 8, 0, -8, -8};
  ex[1] = 21;  // diagonals differ: walk the outline
  FindRadialGradientExtremes(ex, ey, cx, cy, fx, fy, nx, ny);
  // The first axis half-length is 20 or 21, so only loose bounds are checked. The farthest point
  // must lie beyond radius 10, and the nearest must lie within 8 of the centre.
  EXPECT_NEAR(std::fabs(fx), 15, 6);
  EXPECT_GT(fx * fx + fy * fy, 100);
  EXPECT_LE(nx * nx + ny * ny, 64.0 + 1e-9);
}

}  // namespace
