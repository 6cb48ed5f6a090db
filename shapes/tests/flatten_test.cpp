// Flattening of edges and curves, and the shape-level walk over paths and move markers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "shapes/model/flatten.h"
#include "shapes/model/shape.h"

namespace {

// Builds a curved edge with control (cx, cy) and anchor (ax, ay). The start is not stored on the
// edge; Flatten takes it as its two arguments.
CGEdgeRecord* Curve(double cx, double cy, double ax, double ay) {
  auto* e = new CGEdgeRecord;
  e->straight = 0;
  e->controlX = cx;
  e->controlY = cy;
  e->anchorX = ax;
  e->anchorY = ay;
  return e;
}

// Builds a straight edge by putting the control on the anchor, so that only the anchor matters
// once straight is 1.
CGEdgeRecord* Line(double ax, double ay) {
  auto* e = Curve(ax, ay, ax, ay);
  e->straight = 1;
  return e;
}

// Setting straight, flagB and flagC all to 0xFF makes the edge a move marker in the shape walk. As
// the tests below show, a marker gets no points, and the edge after it starts at the marker's
// anchor.
CGEdgeRecord* Marker(double ax, double ay) {
  auto* e = Line(ax, ay);
  e->straight = e->flagB = e->flagC = 0xFF;
  return e;
}

// From (0, 0) with control (1, 1) to (2, 0), six points means five steps of t = 0.2. At t = 0.2, x
// = 2·0.8·0.2·1 + 0.04·2 = 0.4 and y = 2·0.8·0.2·1 = 0.32.
TEST(Flatten, ShortCurveIsSampledOnAChordScaledToFive) {
  std::unique_ptr<CGEdgeRecord> edge(Curve(1, 1, 2, 0));
  edge->Flatten(0, 0);
  ASSERT_EQ(edge->pointCount, 6);
  EXPECT_NEAR(edge->points[0].x, 0, 1e-12);
  EXPECT_NEAR(edge->points[1].x, 0.4, 1e-12);
  EXPECT_NEAR(edge->points[1].y, 0.32, 1e-12);
  EXPECT_NEAR(edge->points[5].x, 2, 1e-12);
  EXPECT_NEAR(edge->points[5].y, 0, 1e-12);
}

TEST(Flatten, EdgesThatNeedOnlyTheirEndsTable) {
  struct Case {
    const char* name;
    uint8_t straight;
    double cx, cy, ax, ay;
  };
  const Case cases[] = {
      {"straight edge", 1, 50, 50, 100, 0},
      {"control on the chord", 0, 50, 0, 100, 0},
      {"control on a short chord", 0, 1, 1, 2, 2},
      {"anchor within 0.01 of the start", 0, 40, 40, 0.005, -0.005},
  };
  // Each case must come out as exactly its two ends. The last point must equal the anchor bit for
  // bit, not merely lie close to it.
  for (const Case& c : cases) {
    std::unique_ptr<CGEdgeRecord> edge(Curve(c.cx, c.cy, c.ax, c.ay));
    edge->straight = c.straight;
    edge->Flatten(0, 0);
    ASSERT_EQ(edge->pointCount, 2) << c.name;
    EXPECT_EQ(edge->points[1].x, c.ax) << c.name;
    EXPECT_EQ(edge->points[1].y, c.ay) << c.name;
  }
}

TEST(Flatten, QuadraticCountIsOnePerUnitPlusBothEnds) {
  struct Case {
    double x2;
    int count;
  };
  // Each expected count is ceil(chord) + 1, with at least 2. For example, a chord of 10.2 gives 11
  // + 1 = 12 and a chord of 0.5 gives 2.
  for (Case c : {Case{0.5, 2}, Case{1, 2}, Case{1.5, 3}, Case{10, 11}, Case{10.2, 12}, Case{3999, 4000}}) {
    int n = FlattenQuadratic(0, 0, c.x2 / 2, 7, c.x2, 0);
    EXPECT_EQ(n, c.count) << c.x2;
    const CFPoint* buffer = GetFlattenBuffer();
    EXPECT_EQ(buffer[0].x, 0);
    EXPECT_EQ(buffer[n - 1].x, c.x2);
  }
}

TEST(Flatten, LongChordsStayWithinTheBuffer) {
  for (double length : {4000.0, 4001.5, 12345.0, 1e9, 1e300}) {
    // Past the buffer the count is capped at two short of kFlattenBufferSize or at it. The last
    // point still lands exactly on the anchor, even at 1e300. The x values must never step
    // backwards.
    int n = FlattenQuadratic(0, 0, length / 2, length / 3, length, 0);
    EXPECT_LE(n, kFlattenBufferSize) << length;
    EXPECT_GE(n, kFlattenBufferSize - 2) << length;
    const CFPoint* buffer = GetFlattenBuffer();
    EXPECT_EQ(buffer[n - 1].x, length);
    for (int i = 1; i < n; ++i) ASSERT_GE(buffer[i].x, buffer[i - 1].x) << length;
  }
  // Without a length nothing is sampled between the ends.
  EXPECT_EQ(FlattenQuadratic(0, 0, 1, 1, NAN, 0), 2);
  EXPECT_EQ(FlattenQuadratic(0, 0, 1, 1, INFINITY, 0), 2);
}

TEST(Flatten, EachThreadHasItsOwnBuffer) {
  CFPoint* mine = GetFlattenBuffer();
  CFPoint* theirs = nullptr;
  // Points returned by FlattenQuadratic live in the calling thread's buffer. So another thread's
  // buffer must be a different pointer.
  std::thread([&] { theirs = GetFlattenBuffer(); }).join();
  EXPECT_NE(mine, theirs);
}

TEST(Flatten, MoveMarkerGetsNoPointsAndMovesTheStart) {
  CGShape shape;
  auto* path = new CGShapeRecord;
  path->startX = 0;
  path->startY = 0;
  path->AppendEdge(Line(10, 0));
  path->AppendEdge(Marker(100, 100));
  path->AppendEdge(Line(110, 100));
  shape.AppendRecord(path);
  shape.FlattenEdges();
  EXPECT_EQ(shape.flattened, 1);
  const CGEdgeRecord* first = path->edges;
  const CGEdgeRecord* marker = first->next;
  const CGEdgeRecord* after = marker->next;
  EXPECT_EQ(first->pointCount, 2);
  EXPECT_EQ(marker->pointCount, 0);
  ASSERT_EQ(after->pointCount, 2);
  EXPECT_EQ(after->points[0].x, 100);
  EXPECT_EQ(after->points[0].y, 100);

  // ClearFlattening must free each edge's points and zero its count, not merely reset the shape's
  // flattened flag.
  shape.ClearFlattening();
  EXPECT_EQ(shape.flattened, 0);
  EXPECT_EQ(first->pointCount, 0);
  EXPECT_EQ(first->points, nullptr);
}

TEST(Flatten, FirstEdgeAndEdgeAfterAMarkerAreNeverMarkers) {
  CGShape shape;
  auto* path = new CGShapeRecord;
  // Although built as markers, only the middle edge is treated as one. The first edge has no start
  // to move, and an edge right after a marker is drawn from that marker's anchor.
  path->AppendEdge(Marker(5, 5));    // first edge: flattened as an edge
  path->AppendEdge(Marker(20, 20));  // a marker
  path->AppendEdge(Marker(30, 30));  // right after a marker: flattened as an edge from (20, 20)
  shape.AppendRecord(path);
  shape.FlattenEdges();
  const CGEdgeRecord* e = path->edges;
  EXPECT_EQ(e->pointCount, 2);
  EXPECT_EQ(e->next->pointCount, 0);
  ASSERT_EQ(e->next->next->pointCount, 2);
  EXPECT_EQ(e->next->next->points[0].x, 20);
}

TEST(Shapes, CloneIsDeepAndNotFlattened) {
  CGShape shape;
  shape.name = "s";
  shape.linkage.identifier = "Menus";
  auto* path = new CGShapeRecord;
  path->fill.type = kFillLinear;
  path->fill.gradient.count = 2;
  path->fill.gradient.stops[1] = TGradientRecord(255, 0x64FFFFFF);
  path->AppendEdge(Curve(1, 1, 2, 0));
  shape.AppendRecord(path);
  shape.FlattenEdges();
  // The clone must share no records or edges with the original, and it starts unflattened.
  // Changing its anchor afterwards must make IsEqual fail, which shows the edges are separate
  // copies.
  std::unique_ptr<CGShape> copy(shape.Clone());
  EXPECT_EQ(copy->flattened, 0);
  EXPECT_TRUE(copy->IsEqual(shape));
  EXPECT_NE(copy->records, shape.records);
  EXPECT_NE(copy->records->edges, shape.records->edges);
  EXPECT_EQ(copy->records->edges->pointCount, 0);
  EXPECT_EQ(copy->records->fill.gradient.stops[1].ratio, 255);
  EXPECT_EQ(copy->linkage.identifier, "Menus");
  copy->records->edges->anchorX = 3;
  EXPECT_FALSE(copy->IsEqual(shape));
}

TEST(Shapes, EqualityComparesGeometryNotIdsOrStyles) {
  CGShape a;
  a.AppendRecord(new CGShapeRecord);
  std::unique_ptr<CGShape> b(a.Clone());
  // None of these fields take part in IsEqual. Changes to flagD, to value4, or to the number of
  // records are each enough to make it false.
  b->id = 4;
  b->fillId = 3;
  b->handles.values[0] = 1;
  b->name = "other";
  b->records->fillId = 8;
  EXPECT_TRUE(a.IsEqual(*b));
  b->records->flagD = 0;
  EXPECT_FALSE(a.IsEqual(*b));
  std::unique_ptr<CGShape> c(a.Clone());
  c->value4 = 1;
  EXPECT_FALSE(a.IsEqual(*c));
  std::unique_ptr<CGShape> d(a.Clone());
  d->AppendRecord(new CGShapeRecord);
  EXPECT_FALSE(a.IsEqual(*d));
}

}  // namespace

namespace {

// A damaged file of long curves must not turn 35 stored bytes into thousands of points each
// without bound.
TEST(Flatten, ShapeFlatteningStopsSamplingPastItsBudget) {
  CGShape shape;
  auto* path = new CGShapeRecord;
  // Every curve spans a chord of 3999, so unbudgeted it would give 4000 points. The loop makes 50
  // more curves than the budget covers, and x alternates between 3999 and 0 so that each curve
  // runs back across the last. The control sits 1 off the chord, which keeps each curve from
  // collapsing to its ends.
  constexpr int kCurves = static_cast<int>(kMaxShapeFlattenedPoints / 3999) + 50;
  for (int i = 0; i < kCurves; ++i) {
    double x = (i % 2) ? 0 : 3999;
    path->AppendEdge(Curve(2000, 1, x, 0));
  }
  shape.AppendRecord(path);
  shape.FlattenEdges();
  int64_t total = 0;
  int endsOnly = 0;
  for (const CGEdgeRecord* e = path->edges; e; e = e->next) {
    total += e->pointCount;
    if (e->pointCount == 2) ++endsOnly;
  }
  // The total may pass the budget only by two end points per curve. At least 40 of the extra
  // curves must be cut down to ends only, while the first curve keeps its full 4000 points.
  EXPECT_LE(total, kMaxShapeFlattenedPoints + 2 * kCurves);
  EXPECT_GT(total, kMaxShapeFlattenedPoints - 4000);
  EXPECT_GE(endsOnly, 40);
  EXPECT_EQ(path->edges->pointCount, 4000);
}

}  // namespace
