// The gizmo drawn on a surface: its box, handles and centre, its edges and marks, its outline
// while dragged and the preview of a drag, read back pixel by pixel.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/tests/draw_fixtures.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = 0xC8C8C8;
constexpr COLORREF kOrange = 0xFF9900;

// A gizmo whose box runs from (10, 10) to (110, 60) on the screen, centre (60, 35).
void LayBox(CDDraw& gizmo) {
  LayGizmoBox(gizmo, 10, 10, 110, 60);
}

TEST(GizmoDrawing, ModesDrawTheBoxHandlesCentreOrEdges) {
  struct Case {
    int mode;
    bool centre, highlighted;
    COLORREF boxSide, handleInside, centrePixel, edgePixel;
  };
  // boxSide (40, 60): on the bottom side; handleInside (107, 32): inside the right midpoint's
  // handle; centrePixel (60, 35); edgePixel (30, 20): on the record's straight edge.
  const Case cases[] = {
      {0, true, false, kGrey, kWhite, kWhite, kWhite},
      {0, false, true, kOrange, kWhite, kWhite, kWhite},
      {1, false, false, kGrey, 0xF0F0F0, kWhite, kWhite},
      {1, true, true, kOrange, 0xFCD6C5, 0x00FFFF, kWhite},
      {2, true, false, kWhite, kWhite, kWhite, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.highlighted);
    CDC dc(200, 100);
    CDDraw gizmo;
    LayBox(gizmo);
    gizmo.records = new CDDrawRecord;
    gizmo.records->AppendEdge(StraightEdge(30, 20, 90, 20));
    gizmo.Draw(c.mode, &dc, c.centre, c.highlighted);
    EXPECT_EQ(dc.GetPixel(40, 60), c.boxSide);
    EXPECT_EQ(dc.GetPixel(107, 32), c.handleInside);
    EXPECT_EQ(dc.GetPixel(60, 35), c.centrePixel);
    EXPECT_EQ(dc.GetPixel(30, 20), c.edgePixel);
  }
}

TEST(GizmoDrawing, BoxRoundsItsRightAndBottomSidesAndRestoresTheContext) {
  CDC dc(60, 60);
  CDDraw gizmo;
  const double xs[4] = {10.6, 40.4, 40.6, 10.4};
  const double ys[4] = {10.7, 10.7, 30.5, 30.4};
  for (int i = 0; i < 4; ++i) {
    gizmo.handleX[i] = xs[i];
    gizmo.handleY[i] = ys[i];
  }
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  dc.SelectObject(&red);
  gizmo.DrawBox(&dc, false, false, false);
  // Corners: (10, 10), (40, 10), (41, 31), (10, 30).
  EXPECT_EQ(dc.GetPixel(10, 10), kGrey);
  EXPECT_EQ(dc.GetPixel(40, 10), kGrey);
  EXPECT_EQ(dc.GetPixel(41, 31), kGrey);
  EXPECT_EQ(dc.GetPixel(10, 29), kGrey);
  EXPECT_EQ(dc.GetPixel(11, 11), kWhite);
  // The context's own pen is selected again.
  dc.MoveTo(0, 50);
  dc.LineTo(5, 50);
  EXPECT_EQ(dc.GetPixel(2, 50), RGB(255, 0, 0));
}

TEST(GizmoDrawing, EdgesShowDottedControlPolygonsAnchorsAndControls) {
  CDC dc(100, 80);
  CDDraw gizmo;
  gizmo.records = OpenHookRecord();
  gizmo.DrawEdges(&dc, true, true, false);
  // The straight edge, dotted: every other pixel.
  EXPECT_EQ(dc.GetPixel(20, 10), kGrey);
  EXPECT_EQ(dc.GetPixel(21, 10), kWhite);
  // The curve's control polygon runs through its control point (80, 30).
  EXPECT_EQ(dc.GetPixel(70, 20), kGrey);
  // Anchor squares from -3 to +3 with no fill: the first start, the anchors and the open end.
  EXPECT_EQ(dc.GetPixel(7, 12), kGrey);
  EXPECT_EQ(dc.GetPixel(8, 8), kWhite);
  EXPECT_EQ(dc.GetPixel(57, 12), kGrey);
  EXPECT_EQ(dc.GetPixel(57, 50), kGrey);
  // The control's mark: a rounded square from (77, 27) to (81, 31).
  EXPECT_EQ(dc.GetPixel(79, 27), kGrey);
  EXPECT_EQ(dc.GetPixel(79, 33), kWhite);

  // An element that holds anything but shapes shows no edges.
  CDC other(100, 80);
  gizmo.notOnlyShapes = 1;
  gizmo.DrawEdges(&other, true, true, true);
  gizmo.Draw(2, &other, true, true);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(other.GetPixel(x, y), kWhite) << x << "," << y;
  }
}

TEST(GizmoDrawing, OutlineAtAnOffset) {
  for (bool teal : {true, false}) {
    CDC dc(200, 100);
    CDDraw gizmo;
    LayBox(gizmo);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    gizmo.DrawOutlineAt(&dc, 10, 5, teal);
    EXPECT_EQ(dc.GetPixel(70, 15), RGB(255, 0, 0));  // the box's top side, moved
    EXPECT_EQ(dc.GetPixel(60, 10), kWhite);          // not where it was
    // A circle of radius 3 round the moved centre (70, 40), not filled.
    EXPECT_EQ(dc.GetPixel(67, 40), teal ? COLORREF(0x808000) : RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(70, 40), kWhite);
  }
}

TEST(GizmoDrawing, DragPreviewMarksTheNewOrigin) {
  // An element with bounds 0..100 x 0..50 at (10, 10), its origin 50 and 25 before its box centre.
  CDDraw gizmo;
  gizmo.max = CFPoint(100, 50);
  gizmo.translateX = gizmo.translateY = 10;
  gizmo.sizeX = -50;
  gizmo.sizeY = -25;
  gizmo.ComputeHandles();
  gizmo.CommitView(0, 0, 0, 0, 1);
  gizmo.ApplyView(0, 0, 0, 0, 1, 0);
  double xs[5], ys[5], angle = 0;
  // Doubled by the bottom-right corner: the origin stays by the top-left corner.
  gizmo.ApplyHandleDrag(3, 100.2, 50.2, 0, 0, xs, ys, angle);
  CDC dc(250, 150);
  gizmo.DrawDragPreview(3, &dc, xs, ys);
  // The new box from (9, 9) (truncated) to (210, 110) (rounded), in the context's pen.
  EXPECT_EQ(dc.GetPixel(100, 9), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(210, 50), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(100, 10), kWhite);
  constexpr COLORREF kCross = 0x00FFFF;
  // The cross at (10, 10): arms of 4 pixels left and up, 5 right and down (the last left out).
  EXPECT_EQ(dc.GetPixel(6, 10), kCross);
  EXPECT_EQ(dc.GetPixel(14, 10), kCross);
  EXPECT_EQ(dc.GetPixel(10, 14), kCross);
  EXPECT_EQ(dc.GetPixel(15, 10), kWhite);
  // A rotation shows no cross.
  CDC turned(250, 150);
  gizmo.ApplyHandleDrag(9, 0, 0, 60, -100, xs, ys, angle);
  gizmo.DrawDragPreview(9, &turned, xs, ys);
  EXPECT_EQ(turned.GetPixel(14, 10), kWhite);
}

}  // namespace
