// Editing through the gizmo: edge parts under a point, handle drags and their fixed points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes/gizmo/ddraw.h"
#include "shapes/tests/draw_fixtures.h"

namespace {

// A box from (0, 0) to (100, 50) on the screen, centre (50, 25), the element's origin at (20, 10).
void LayEditBox(CDDraw& gizmo) {
  LayGizmoBox(gizmo, 0, 0, 100, 50);
  gizmo.translateX = 20;
  gizmo.translateY = 10;
}

TEST(GizmoEdit, HandleDragsTable) {
  struct Case {
    const char* name;
    int kind;
    double dx, dy, pointerX, pointerY;
    double x[4], y[4];    // new corners
    double cx, cy;        // the new centre relative to the new origin
    double angleDegrees;  // rotations only
  };
  const Case cases[] = {
      {"corner 2 outwards", 3, 10, 10, 0, 0, {0, 110, 110, 0}, {0, 0, 60, 60}, 33, 18, 0},
      {"corner 0 outwards", 1, -10, -10, 0, 0, {-10, 100, 100, -10}, {-10, -10, 50, 50}, 33, 18, 0},
      {"corner 0 onto corner 1: nothing", 1, 100, 0, 0, 0, {0, 100, 100, 0}, {0, 0, 50, 50}, 30, 15, 0},
      {"right side, its drag along it ignored", 6, 20, 7, 0, 0, {0, 120, 120, 0}, {0, 0, 50, 50}, 36, 15, 0},
      {"top side down", 5, 0, 10, 0, 0, {0, 100, 100, 0}, {10, 10, 50, 50}, 30, 12, 0},
      {"bottom side onto the top: nothing", 7, 0, -50, 0, 0, {0, 100, 100, 0}, {0, 0, 50, 50}, 30, 15, 0},
      // Corner 0 turned a quarter clockwise about the centre onto the pointer (75, -25).
      {"rotate by corner 0", 9, 0, 0, 75, -25, {75, 75, 25, 25}, {-25, 75, 75, -25}, -15, 30, -90},
      {"skew the top side", 13, 10, 3, 0, 0, {10, 110, 100, 0}, {0, 0, 50, 50}, 27, 15, 0},
      {"skew below a thousandth: nothing", 13, 0.0005, 0, 0, 0, {0, 100, 100, 0}, {0, 0, 50, 50}, 30, 15, 0},
      {"unknown kind: nothing", 17, 5, 5, 0, 0, {0, 100, 100, 0}, {0, 0, 50, 50}, 30, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDDraw gizmo;
    LayEditBox(gizmo);
    double xs[5], ys[5], angle = 1;
    gizmo.ApplyHandleDrag(c.kind, c.dx, c.dy, c.pointerX, c.pointerY, xs, ys, angle);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(xs[i], c.x[i], 1e-9) << i;
      EXPECT_NEAR(ys[i], c.y[i], 1e-9) << i;
    }
    EXPECT_NEAR(xs[4], c.cx, 1e-9);
    EXPECT_NEAR(ys[4], c.cy, 1e-9);
    EXPECT_NEAR(angle * 180 / std::numbers::pi, c.angleDegrees, 1e-9);
    // The drag reports; it does not move the gizmo.
    EXPECT_EQ(gizmo.handleX[2], 100);
    EXPECT_EQ(gizmo.translateX, 20);
  }
}

TEST(GizmoEdit, OriginOutsideTheBoxScalesWithIt) {
  struct Case {
    const char* name;
    int kind;
    double dx, dy;
    double originX, originY;
    double newOriginX, newOriginY;  // where the box's stretch takes the origin
  };
  const Case cases[] = {
      // The left side stays; the box grows from 100 to 110 wide.
      {"right side out, origin left of the box", 6, 10, 0, -50, 25, -55, 25},
      {"right side out, origin right of the box", 6, 10, 0, 150, 25, 165, 25},
      // Corner 0 stays; the top side stretches and stays where it is.
      {"corner 2 out, origin on the top side", 3, 10, 10, 50, 0, 55, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDDraw gizmo;
    LayGizmoBox(gizmo, 0, 0, 100, 50);
    gizmo.translateX = c.originX;
    gizmo.translateY = c.originY;
    double xs[5], ys[5], angle = 0;
    gizmo.ApplyHandleDrag(c.kind, c.dx, c.dy, 0, 0, xs, ys, angle);
    // Entry 4 is the new centre relative to the new origin.
    const double centreX = (xs[0] + xs[2]) / 2;
    const double centreY = (ys[0] + ys[2]) / 2;
    EXPECT_NEAR(centreX - xs[4], c.newOriginX, 1e-9);
    EXPECT_NEAR(centreY - ys[4], c.newOriginY, 1e-9);
  }
}

TEST(GizmoEdit, CornerDragKeepsATurnedBoxAParallelogram) {
  CDDraw gizmo;
  // A box turned 45 degrees: corners (0, 50), (50, 0), (100, 50), (50, 100).
  const double xs[4] = {0, 50, 100, 50};
  const double ys[4] = {50, 0, 50, 100};
  for (int i = 0; i < 4; ++i) {
    gizmo.handleX[i] = xs[i];
    gizmo.handleY[i] = ys[i];
  }
  double x[5], y[5], angle = 0;
  gizmo.ApplyHandleDrag(3, 10, 10, 0, 0, x, y, angle);  // corner 2 out along side 1-2
  EXPECT_NEAR(x[2], 110, 1e-9);
  EXPECT_NEAR(y[2], 60, 1e-9);
  EXPECT_NEAR(x[0], 0, 1e-9);  // the opposite corner stays
  EXPECT_NEAR(y[0], 50, 1e-9);
  // Opposite sides stay parallel.
  EXPECT_NEAR((x[1] - x[0]) * (y[2] - y[3]) - (y[1] - y[0]) * (x[2] - x[3]), 0, 1e-6);
  EXPECT_NEAR((x[3] - x[0]) * (y[2] - y[1]) - (y[3] - y[0]) * (x[2] - x[1]), 0, 1e-6);
  EXPECT_NEAR(x[1], 50, 1e-9);  // the drag runs along side 1-2: corner 1 stays
  EXPECT_NEAR(y[1], 0, 1e-9);
  EXPECT_NEAR(x[3], 60, 1e-9);
  EXPECT_NEAR(y[3], 110, 1e-9);
}

TEST(GizmoEdit, DragAnchors) {
  CDDraw gizmo;
  LayEditBox(gizmo);
  struct Case {
    int kind;
    double x, y;
  };
  const Case cases[] = {{1, 0, 50},  {2, 100, 50}, {3, 100, 0},  {4, 0, 0},   {5, 0, 50},
                        {6, 0, 50},  {7, 100, 0},  {8, 100, 0},  {9, 50, 25}, {12, 50, 25},
                        {13, 0, 50}, {14, 0, 50},  {15, 100, 0}, {16, 100, 0}};
  for (const Case& c : cases) {
    double x = -1, y = -1;
    gizmo.GetDragAnchor(c.kind, x, y);
    EXPECT_EQ(x, c.x) << c.kind;
    EXPECT_EQ(y, c.y) << c.kind;
  }
}

TEST(GizmoEdit, EdgePartsUnderAPoint) {
  CDDraw gizmo;
  CDDrawRecord* open = OpenHookRecord();
  // A closed square further right.
  CDDrawRecord* square = SquareRecord(100, 10, 140, 50);
  open->next = square;
  gizmo.records = open;
  const CDEdgeRecord* first = open->edges;
  const CDEdgeRecord* second = first->next;
  struct Case {
    const char* name;
    int x, y;
    const CDDrawRecord* record;
    const CDEdgeRecord* edge;
    const CDEdgeRecord* neighbour;
    int part, code;
  };
  const Case cases[] = {
      {"the open record's first start", 8, 12, open, first, second, -1, kEdgeHitAnchor},
      {"an anchor", 61, 8, open, first, second, 1, kEdgeHitAnchor},
      {"a control point", 78, 32, open, second, nullptr, 0, kEdgeHitControl},
      {"on a straight edge", 30, 10, open, first, second, 2, kEdgeHitLine},
      {"on a curve's polyline", 65, 20, open, second, nullptr, 2, kEdgeHitLine},
      {"half a pixel is too far", 30, 11, nullptr, nullptr, nullptr, 0, kEdgeHitNone},
      {"a closed record's last edge: the sub-path's first is its neighbour", 100, 30, square,
       square->edges->next->next->next, square->edges, 2, kEdgeHitLine},
      {"a closed record's corner is the anchor of the edge that ends there", 140, 10, square, square->edges,
       square->edges->next, 1, kEdgeHitAnchor},
      {"nothing", 90, 70, nullptr, nullptr, nullptr, 0, kEdgeHitNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDEdgeRecord* edge = nullptr;
    CDEdgeRecord* neighbour = nullptr;
    int part = 7, code = 0;
    EXPECT_EQ(gizmo.HitTestEdges(c.x, c.y, edge, neighbour, part, code), c.record);
    EXPECT_EQ(edge, c.edge);
    EXPECT_EQ(neighbour, c.neighbour);
    EXPECT_EQ(part, c.part);
    EXPECT_EQ(code, c.code);
  }
  // Elements that hold anything but shapes have no edges to hit.
  gizmo.notOnlyShapes = 1;
  CDEdgeRecord* edge = nullptr;
  CDEdgeRecord* neighbour = nullptr;
  int part = 0, code = 0;
  EXPECT_EQ(gizmo.HitTestEdges(61, 8, edge, neighbour, part, code), nullptr);
  EXPECT_EQ(code, kEdgeHitNone);
}

}  // namespace
