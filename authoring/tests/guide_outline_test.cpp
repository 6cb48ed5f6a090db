// A guide's outline as guided elements walk it: the distance to the first piece holding a point,
// and the point at a distance, on outlines that run back over themselves and on many pieces; and
// how long a refill keeps it.
#include "authoring/guide_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "authoring/span_refresh.h"
#include "authoring/symbol.h"
#include "shapes/draw/draw_edge.h"
#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"

namespace guide_outline_test {

struct RecordsDeleter {
  void operator()(CDDrawRecord* r) const { DeleteDrawRecordList(r); }
};
using Records = std::unique_ptr<CDDrawRecord, RecordsDeleter>;

// One path of straight edges through the points, then a curved edge of the traced points when given.
Records Path(const std::vector<CFPoint>& points, const std::vector<CFPoint>& traced = {}) {
  Records record(NewSolidPathRecord(points.front().x, points.front().y, 0));
  for (std::size_t i = 1; i < points.size(); ++i)
    record->AppendEdge(NewStraightEdge(points[i - 1], points[i]));
  if (!traced.empty()) {
    auto* curve = new CDEdgeRecord;
    curve->straight = 0;
    curve->geometry.startX = points.back().x;
    curve->geometry.startY = points.back().y;
    curve->geometry.anchorX = traced.back().x;
    curve->geometry.anchorY = traced.back().y;
    curve->points = traced;
    record->AppendEdge(curve);
  }
  return record;
}

TEST(GuideOutline, DistanceToTheFirstPieceHoldingAPoint) {
  // Out along x and back, then up 20, then a traced curve of two points to (10, 40).
  const Records there = Path({{0, 0}, {10, 0}, {0, 0}, {0, 20}}, {{5, 30}, {10, 40}});
  const GuideOutline outline(there.get());
  const double curve = 2 * std::hypot(5.0, 10.0);
  EXPECT_DOUBLE_EQ(outline.Total(), 40 + curve);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y, distance;
  } const cases[] = {
      {0, 0, 0},
      {5, 0, 5},  // held by the way out and the way back: the way out counts
      {10, 0, 10},
      {0, 7, 27},
      {0, 20, 40},  // the end of the way up, held before the curve
      {5, 30, 40 + curve / 2},
      {10, 40, 40 + curve},
      {5, 5, -1},
      {0, -1, -1},
      {nan, 0, -1},  // off the outline
  };
  for (const Case& c : cases)
    EXPECT_NEAR(outline.DistanceTo(c.x, c.y), c.distance, 1e-9) << c.x << " " << c.y;

  struct Along {
    double d, x, y;
  } const points[] = {
      {0, 0, 0},      {5, 5, 0},     {15, 5, 0}, {27, 0, 7}, {40 + curve / 2, 5, 30},
      {1000, 10, 40}, {nan, 10, 40},  // past the end, or no distance: the end
  };
  for (const Along& p : points) {
    double x = -1, y = -1;
    outline.PointAt(p.d, x, y);
    EXPECT_NEAR(x, p.x, 1e-9) << p.d;
    EXPECT_NEAR(y, p.y, 1e-9) << p.d;
  }
}

TEST(GuideOutline, ManyPiecesOfAnyCount) {
  for (int count : {1, 2, 37, 1000}) {
    std::vector<CFPoint> row;
    for (int i = 0; i <= count; ++i) row.push_back({static_cast<double>(i) * 3, (i % 2) * 4.0});
    const Records records = Path(row);
    const GuideOutline outline(records.get());
    ASSERT_NEAR(outline.Total(), count * 5.0, 1e-9) << count;
    for (int i = 0; i <= count; ++i) {
      EXPECT_NEAR(outline.DistanceTo(row[i].x, row[i].y), i * 5.0, 1e-9) << count << " " << i;
      double x = 0, y = 0;
      outline.PointAt(i * 5.0, x, y);
      EXPECT_NEAR(x, row[i].x, 1e-9) << count << " " << i;
      EXPECT_NEAR(y, row[i].y, 1e-9) << count << " " << i;
    }
  }
  double x = 7, y = 8;
  GuideOutline(nullptr).PointAt(1, x, y);  // no pieces: untouched
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(GuideOutline(nullptr).DistanceTo(0, 0), -1);
}

// A refill keeps a guide element's outline while the drawing it was made from lives: a drawing made
// in its place (freed first, so it may take the same address) gives a new outline.
TEST(GuideOutline, KeptByARefillWhileItsDrawingLives) {
  CSymbol guide;
  auto drawingOf = [](double length) {
    auto drawing = std::make_shared<CDDraw>();
    drawing->records = Path({{0, 0}, {length, 0}}).release();
    return drawing;
  };
  SpanRefreshScope refill;
  guide.drawing = drawingOf(10);
  const GuideOutline& first = refill.Outline(guide);
  EXPECT_EQ(&refill.Outline(guide), &first);
  EXPECT_DOUBLE_EQ(first.Total(), 10);
  guide.drawing.reset();
  guide.drawing = drawingOf(20);
  EXPECT_DOUBLE_EQ(refill.Outline(guide).Total(), 20);
}

}  // namespace guide_outline_test
