/*
 * Checks the GDI region type against bounding boxes, point tests and pixel areas for rectangles,
 * star polygons under both fill modes, the five combine modes, offsets, regions built from a
 * device context's path, and coordinates beyond the configured limit. Rect and CountPixels are
 * helpers shared by the tests. CountPixels reads the region's bands, so a whole area can be
 * checked without testing each point.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gdi/config.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"

namespace {

// CreateRectRgn's result is ignored. The tests inspect the region instead, so an inverted or empty
// rectangle still gives a region to compare.
CRgn Rect(int l, int t, int r, int b) {
  CRgn region;
  region.CreateRectRgn(l, t, r, b);
  return region;
}

// A five-pointed star drawn in one stroke: its centre is wound twice.
const CPoint kStar[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};

int CountPixels(const CRgn& region) {
  int count = 0;
  for (const CRgn::Band& band : region.Bands()) {
    // All spans of a band cover the same rows, so each span adds band height times span width.
    // Rect(10, 20, 30, 25) is one band of 5 rows with one span of 20 columns, giving 100 pixels.
    for (const CRgn::Span& span : band.spans) count += (band.bottom - band.top) * (span.right - span.left);
  }
  return count;
}

TEST(GdiRegions, RectangleHoldsItsPixelsRightAndBottomExclusive) {
  CRgn region = Rect(10, 20, 30, 25);
  CRect box;
  EXPECT_EQ(region.GetRgnBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(10, 20, 30, 25));
  EXPECT_TRUE(region.PtInRegion(10, 20));
  EXPECT_TRUE(region.PtInRegion(29, 24));
  EXPECT_FALSE(region.PtInRegion(30, 24));
  EXPECT_FALSE(region.PtInRegion(29, 25));
  EXPECT_FALSE(region.PtInRegion(9, 20));
  EXPECT_EQ(CountPixels(region), 100);
  // An inverted rectangle is the same; an empty one holds nothing.
  EXPECT_TRUE(Rect(30, 25, 10, 20).EqualRgn(&region));
  // A zero-width rectangle is NULLREGION, and its box is reported as all zeros.
  EXPECT_EQ(Rect(5, 5, 5, 9).GetRgnBox(&box), NULLREGION);
  EXPECT_EQ(box, CRect());
}

TEST(GdiRegions, PolygonFillModes) {
  CRgn alternate, winding;
  ASSERT_TRUE(alternate.CreatePolygonRgn(kStar, 5, ALTERNATE));
  ASSERT_TRUE(winding.CreatePolygonRgn(kStar, 5, WINDING));
  // The points of the star are inside under both rules, the centre only when winding.
  EXPECT_TRUE(alternate.PtInRegion(50, 20));
  EXPECT_TRUE(winding.PtInRegion(50, 20));
  EXPECT_FALSE(alternate.PtInRegion(50, 50));
  EXPECT_TRUE(winding.PtInRegion(50, 50));
  // (50, 85) lies in the notch between the star's two lower points. Edges cross that row at x = 72
  // and 77.4 on its right with opposite directions, so it is outside under both rules.
  EXPECT_FALSE(winding.PtInRegion(50, 85));
  CRect a, w;
  EXPECT_EQ(alternate.GetRgnBox(&a), COMPLEXREGION);
  winding.GetRgnBox(&w);
  // The doubly wound centre lies inside the outline of the points, so both fill modes give the
  // same box.
  EXPECT_EQ(a, w);
  EXPECT_EQ(w, CRect(3, 2, 97, 90));  // pixels whose centres the star holds
  // A square polygon is the rectangle of the same corners.
  const CPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  CRgn fromPolygon;
  fromPolygon.CreatePolygonRgn(square, 4, ALTERNATE);
  CRgn rect = Rect(0, 0, 10, 10);
  // Equal because polygon and rectangle both leave out their right and bottom edges.
  EXPECT_TRUE(fromPolygon.EqualRgn(&rect));
}

TEST(GdiRegions, RefusedPolygons) {
  const CPoint two[] = {{0, 0}, {10, 10}};
  CRgn region = Rect(0, 0, 5, 5);
  EXPECT_FALSE(region.CreatePolygonRgn(two, 2, ALTERNATE));
  // The failed creation still emptied the region that held the 5 x 5 square.
  EXPECT_TRUE(region.IsEmpty());
  EXPECT_FALSE(region.CreatePolygonRgn(nullptr, 5, ALTERNATE));
  EXPECT_FALSE(region.CreatePolygonRgn(kStar, 5, 3));
}

TEST(GdiRegions, Combinations) {
  CRgn a = Rect(0, 0, 20, 20);
  CRgn b = Rect(10, 10, 30, 30);
  struct Case {
    int mode;
    int kind;
    CRect box;
    int pixels;
    bool at5, at15, at25;  // (5,5), (15,15), (25,25)
  };
  // Areas follow from two 400-pixel squares that share 100 pixels: OR 400 + 400 - 100 = 700, XOR
  // 700 - 100 = 600, DIFF 400 - 100 = 300. The three probe points lie in a only, in both, and in b
  // only.
  const Case cases[] = {
      {RGN_OR, COMPLEXREGION, CRect(0, 0, 30, 30), 700, true, true, true},
      {RGN_AND, SIMPLEREGION, CRect(10, 10, 20, 20), 100, false, true, false},
      {RGN_DIFF, COMPLEXREGION, CRect(0, 0, 20, 20), 300, true, false, false},
      {RGN_XOR, COMPLEXREGION, CRect(0, 0, 30, 30), 600, true, false, true},
      {RGN_COPY, SIMPLEREGION, CRect(0, 0, 20, 20), 400, true, true, false},
  };
  for (const Case& c : cases) {
    // Labels any failure with the mode, so the failing case in the loop can be told apart.
    SCOPED_TRACE(c.mode);
    CRgn result;
    EXPECT_EQ(result.CombineRgn(&a, &b, c.mode), c.kind);
    CRect box;
    result.GetRgnBox(&box);
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(CountPixels(result), c.pixels);
    EXPECT_EQ(bool(result.PtInRegion(5, 5)), c.at5);
    EXPECT_EQ(bool(result.PtInRegion(15, 15)), c.at15);
    EXPECT_EQ(bool(result.PtInRegion(25, 25)), c.at25);
  }
}

TEST(GdiRegions, CombiningIntoAnOperandAndRefusals) {
  CRgn a = Rect(0, 0, 10, 10);
  CRgn b = Rect(10, 0, 20, 10);
  // Side by side rectangles unite into one.
  EXPECT_EQ(a.CombineRgn(&a, &b, RGN_OR), SIMPLEREGION);
  CRgn both = Rect(0, 0, 20, 10);
  EXPECT_TRUE(a.EqualRgn(&both));
  EXPECT_EQ(a.CombineRgn(&a, nullptr, RGN_OR), RGN_ERROR);
  EXPECT_EQ(a.CombineRgn(&a, &b, 9), RGN_ERROR);
  // The refused calls (a null operand and mode 9) left a unchanged.
  EXPECT_TRUE(a.EqualRgn(&both));
  // Subtracting an equal region leaves nothing, which is reported as NULLREGION.
  EXPECT_EQ(a.CombineRgn(&a, &both, RGN_DIFF), NULLREGION);
  EXPECT_TRUE(a.IsEmpty());
}

TEST(GdiRegions, Offset) {
  CRgn region = Rect(0, 0, 10, 10);
  // OffsetRgn reports the kind of the moved region.
  EXPECT_EQ(region.OffsetRgn(5, -3), SIMPLEREGION);
  CRect box;
  region.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(5, -3, 15, 7));
  // Moved beyond the coordinate limit, nothing is left.
  EXPECT_EQ(region.OffsetRgn(INT_MAX, INT_MAX), NULLREGION);
}

TEST(GdiRegions, FromPathWithCurvesAndSeveralFigures) {
  CDC dc(100, 100);
  // A device context without a path yields no region.
  EXPECT_FALSE(CRgn().CreateFromPath(&dc));  // no path
  dc.BeginPath();
  // A lens: a straight base closed by a curve bulging upwards to y = 10 + 0.75 * (-40) = -20.
  dc.MoveTo(0, 40);
  dc.LineTo(80, 40);
  const CPoint curve[] = {{80, 0}, {0, 0}, {0, 40}};
  dc.PolyBezierTo(curve, 3);
  // A second, separate square.
  dc.MoveTo(90, 90);
  dc.LineTo(99, 90);
  dc.LineTo(99, 99);  // left open: a region closes it
  dc.EndPath();
  CRgn region;
  ASSERT_TRUE(region.CreateFromPath(&dc));
  CRect box;
  EXPECT_EQ(region.GetRgnBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, CRect(0, 10, 99, 99));
  EXPECT_TRUE(region.PtInRegion(40, 12));
  EXPECT_FALSE(region.PtInRegion(5, 12));
  EXPECT_TRUE(region.PtInRegion(97, 93));
  // The open second figure closes into the triangle (90, 90), (99, 90), (99, 99). (97, 93) lies on
  // its x > y side of the diagonal, and (91, 97) on the other side.
  EXPECT_FALSE(region.PtInRegion(91, 97));
  // The path is used up.
  EXPECT_FALSE(CRgn().CreateFromPath(&dc));
}

TEST(GdiRegions, FarCoordinatesAreCutOff) {
  // Corners of ±2,000,000,000 lie past the coordinate limit. The region is cut off there but still
  // holds the origin.
  const CPoint huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
  CRgn region;
  ASSERT_TRUE(region.CreatePolygonRgn(huge, 3, WINDING));
  EXPECT_TRUE(region.PtInRegion(0, 0));
  CRect box;
  region.GetRgnBox(&box);
  EXPECT_LE(box.right, gdi::config::kCoordinateLimit);
  EXPECT_GE(box.top, -gdi::config::kCoordinateLimit);
}

}  // namespace
