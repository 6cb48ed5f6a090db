// Hit testing of the gizmo's handles, box and strokes.
#include <gtest/gtest.h>

#include "shapes/gizmo/ddraw.h"

namespace {

// A 100 x 50 box from (0, 0), handles as ComputeHandles lays them out.
void BoxHandles(double* hx, double* hy, double w = 100, double h = 50) {
  // Indices 0 to 3 are the corners clockwise from the top-left, and 4 to 7 the midpoints of the
  // top, right, bottom and left sides. With the default size the corners are (0, 0) and (100, 50).
  const double xs[8] = {0, w, w, 0, w / 2, w, w / 2, 0};
  const double ys[8] = {0, 0, h, h, 0, h / 2, h, h / 2};
  for (int i = 0; i < 8; ++i) {
    hx[i] = xs[i];
    hy[i] = ys[i];
  }
}

TEST(HitTestHandles, Table) {
  double hx[8];
  double hy[8];
  BoxHandles(hx, hy);
  struct Case {
    const char* name;
    int x, y;
    int handle, side, part, code;
    bool inside, insideBox;
  };
  // Handles are reported one above their index. Corners give 1 to 4 and the top midpoint (index 4)
  // gives 5. A point a few pixels off still counts: (103, 52) hits corner 3. A point just outside
  // a corner reaches its rotation ring (part 9). A point off a side reaches part 13 or 14, with
  // side 1 for the top and 2 for the right. Inside the box every number is zero.
  const Case cases[] = {
      {"top-left corner", 1, 1, 1, 0, 1, 293, false, false},
      {"top-right corner", 99, 0, 2, 0, 2, 294, false, false},
      {"bottom-right corner", 103, 52, 3, 0, 3, 293, false, false},
      {"top midpoint", 50, 2, 5, 1, 5, 295, false, false},
      {"right midpoint", 101, 25, 6, 2, 6, 296, false, false},
      {"inside", 50, 25, 0, 0, 0, 0, true, true},
      {"rotation ring of the top-left corner", -5, -2, 1, 0, 9, 298, false, false},
      {"along the top side", 30, -3, 1, 1, 13, 299, false, false},
      {"along the right side", 104, 15, 2, 2, 14, 300, false, false},
      {"far away", 500, 500, 0, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    // Every result comes back in the one HandleHit, so each field is checked for each case.
    HandleHit hit = HitTestHandles(hx, hy, c.x, c.y);
    EXPECT_EQ(hit.handle, c.handle) << c.name;
    EXPECT_EQ(hit.side, c.side) << c.name;
    EXPECT_EQ(hit.part, c.part) << c.name;
    EXPECT_EQ(hit.code, c.code) << c.name;
    EXPECT_EQ(hit.inside, c.inside) << c.name;
    EXPECT_EQ(hit.insideBox, c.insideBox) << c.name;
  }
}

// A box of zero height has its top and bottom on the same line. The point (20, 0) on that line
// counts as inside but not insideBox, and gives code 0.
TEST(HitTestHandles, FlatBoxSidesCountAsInside) {
  double hx[8];
  double hy[8];
  BoxHandles(hx, hy, 100, 0);
  HandleHit hit = HitTestHandles(hx, hy, 20, 0);
  EXPECT_TRUE(hit.inside);
  EXPECT_FALSE(hit.insideBox);
  EXPECT_EQ(hit.code, 0);
}

TEST(GizmoHitTest, StrokesAreFoundInsideTheBoxAndFillsNeedRegions) {
  CDDraw gizmo;
  BoxHandles(gizmo.handleX, gizmo.handleY);
  auto* record = new CDDrawRecord;
  record->fill.type = kFillSolid;
  auto* straight = new CDEdgeRecord;
  straight->geometry = {0, 0, 10, 10, 10, 40, 0, 0, 0, 0};  // vertical, from (10, 10) to (10, 40)
  auto* curve = new CDEdgeRecord;
  curve->straight = 0;
  curve->points = {CFPoint(20, 10), CFPoint(40, 11), CFPoint(60, 30)};
  record->AppendEdge(straight);
  record->AppendEdge(curve);
  gizmo.records = record;

  struct Case {
    double x, y;
    bool hit;
    int orientation;
  };
  // (11, 20) lies a pixel from the vertical edge. (30, 11) lies by the curve's leg from (20, 10)
  // to (40, 11), and (50, 21) by its leg on to (60, 30); each leg reports its own orientation.
  // (30, 30) lies between the strokes, and (10, -1.5) lies above the box.
  for (Case c : {Case{11, 20, true, 1}, Case{30, 11, true, 2}, Case{50, 21, true, 3}, Case{30, 30, false, 0},
                 Case{10, -1.5, false, 0}}) {
    int kind = 0;
    int orientation = 0;
    EXPECT_EQ(gizmo.HitTest(c.x, c.y, kind, orientation, true, true), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(kind, 2);
      EXPECT_EQ(orientation, c.orientation) << c.x << "," << c.y;
    }
  }
  // The point that hit the stroke above is tested again with only the last flag cleared.
  int kind = 0;
  int orientation = 0;
  EXPECT_FALSE(gizmo.HitTest(11, 20, kind, orientation, true, false));  // no region: no fill hit
}

// A text element with no records is found only through its handles, as kind 1. Inside its box
// nothing is hit. A zero-height box is hit along its flat side.
TEST(GizmoHitTest, TextWithoutRecordsIsHitOnItsHandles) {
  CDDraw gizmo;
  gizmo.elementKind = kDrawTextGlyphs;
  BoxHandles(gizmo.handleX, gizmo.handleY);
  int kind = 0;
  int orientation = 0;
  EXPECT_TRUE(gizmo.HitTest(1, 1, kind, orientation, true, true));
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(gizmo.HitTest(50, 25, kind, orientation, true, true));  // inside the box: no hit
  BoxHandles(gizmo.handleX, gizmo.handleY, 100, 0);
  EXPECT_TRUE(gizmo.HitTest(20, 0, kind, orientation, true, true));  // a flat box's side
}

}  // namespace
