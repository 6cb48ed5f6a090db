/*
 * Tests the drawing surface through its public device-context calls. It covers surface size and
 * bounds, pen styles and widths, filled shapes and fill modes, recorded paths and Beziers, clip
 * regions, alpha fills, the not-xor mode, and lines far outside the surface. Each test draws on a
 * small white surface and reads pixels back with GetPixel. It checks them one by one, as row
 * strings built by Row, or as totals from Count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/dc.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The pixels of a row as text: '.' white, 'x' the colour, '?' anything else.
std::string Row(const CDC& dc, int y, int from, int to, COLORREF colour) {
  std::string text;
  for (int x = from; x < to; ++x) {
    COLORREF c = dc.GetPixel(x, y);
    // White is tested first, so a colour equal to white still prints '.'.
    text += c == kWhite ? '.' : c == colour ? 'x' : '?';
  }
  return text;
}

void Line(CDC& dc, int x0, int y0, int x1, int y1) {
  // Moving first and then drawing leaves the line's end as the current position.
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

int Count(const CDC& dc, COLORREF colour) {
  int count = 0;
  for (int y = 0; y < dc.Height(); ++y) {
    for (int x = 0; x < dc.Width(); ++x) count += dc.GetPixel(x, y) == colour;
  }
  return count;
}

TEST(GdiSurface, StartsWhiteAndAnswersInvalidOutside) {
  CDC dc(4, 3);
  ASSERT_TRUE(dc.IsValid());
  // 4 x 3 = 12 pixels, all of them white.
  EXPECT_EQ(Count(dc, kWhite), 12);
  EXPECT_EQ(dc.GetPixel(4, 0), CLR_INVALID);
  EXPECT_EQ(dc.GetPixel(-1, 0), CLR_INVALID);
  // Zero and negative sizes are refused, and so are a very wide surface and an 8192 x 8192 one.
  for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 5}, {5, -1}, {40000, 1}, {8192, 8192}}) {
    CDC bad(w, h);
    EXPECT_FALSE(bad.IsValid()) << w << "x" << h;
    EXPECT_EQ(bad.GetPixel(0, 0), CLR_INVALID);
    EXPECT_TRUE(bad.Rectangle(0, 0, 5, 5));  // draws nothing, fails nothing
  }
}

TEST(GdiSurface, LinesLeaveOutTheirLastPixel) {
  CDC dc(10, 3);
  CPen red(PS_SOLID, 1, kRed);
  dc.SelectObject(&red);
  Line(dc, 1, 1, 8, 1);
  // From (1,1) to (8,1), pixels 1..7 are painted; the end pixel 8 is not.
  EXPECT_EQ(Row(dc, 1, 0, 10, kRed), ".xxxxxxx..");
  EXPECT_EQ(dc.MoveTo(0, 0), CPoint(8, 1));  // the line moved the current position
}

TEST(GdiSurface, DottedPenAndNullPen) {
  CDC dc(10, 2);
  CPen dotted(PS_DOT, 1, kRed);
  dc.SelectObject(&dotted);
  Line(dc, 0, 0, 10, 0);
  // Every other pixel is painted starting at x = 0: columns 0, 2, 4, 6 and 8.
  EXPECT_EQ(Row(dc, 0, 0, 10, kRed), "x.x.x.x.x.");
  dc.SelectObject(GetStockPen(NULL_PEN));
  Line(dc, 0, 1, 10, 1);
  EXPECT_EQ(Row(dc, 1, 0, 10, kRed), "..........");
}

TEST(GdiSurface, WidePenPaintsRoundEndedBand) {
  CDC dc(40, 40);
  CPen wide(PS_SOLID, 10, kRed);
  dc.SelectObject(&wide);
  Line(dc, 10, 20, 30, 20);
  // 5 pixels either side of the line, round caps reaching 5 beyond each end.
  EXPECT_EQ(dc.GetPixel(20, 15), kRed);
  // Width 10 covers rows 15..24, that is five rows before row 20 and four after it, following the
  // centring rule tested below. So row 26 is outside the band.
  EXPECT_EQ(dc.GetPixel(20, 24), kRed);
  EXPECT_EQ(dc.GetPixel(20, 26), kWhite);
  EXPECT_EQ(dc.GetPixel(6, 20), kRed);
  EXPECT_EQ(dc.GetPixel(33, 20), kRed);
  EXPECT_EQ(dc.GetPixel(36, 20), kWhite);
  EXPECT_EQ(dc.GetPixel(5, 15), kWhite);  // where a square cap would reach, the round one does not
}

// The rows (columns) a pen paints across a horizontal (vertical) line at 20: the band is centred
// on the pixels a 1-pixel pen paints, an even width reaching one more pixel before than after.
TEST(GdiSurface, WidePenBandIsCentredOnTheLine) {
  struct Case {
    int width, first, last;
  };
  // Width w covers w pixels from 20 - w/2, with integer division. For example, width 4 gives
  // 18..21.
  const Case cases[] = {{1, 20, 20}, {2, 19, 20}, {3, 19, 21}, {4, 18, 21}, {5, 18, 22}, {7, 17, 23}};
  for (const Case& c : cases) {
    CDC dc(40, 40);
    CPen pen(PS_SOLID, c.width, kRed);
    dc.SelectObject(&pen);
    Line(dc, 5, 20, 35, 20);
    Line(dc, 20, 5, 20, 35);
    std::string across, down, expected;
    for (int i = 10; i < 30; ++i) {
      // Column 10 crosses the horizontal line and row 30 crosses the vertical one. Both are away
      // from the lines' ends and from the point where the lines meet.
      across += dc.GetPixel(10, i) == kRed ? 'x' : '.';
      down += dc.GetPixel(i, 30) == kRed ? 'x' : '.';
      expected += i >= c.first && i <= c.last ? 'x' : '.';
    }
    EXPECT_EQ(across, expected) << "width " << c.width << ", rows of the horizontal line";
    EXPECT_EQ(down, expected) << "width " << c.width << ", columns of the vertical line";
  }
}

TEST(GdiSurface, RectangleFillsWithBrushInsideItsPenOutline) {
  CDC dc(8, 6);
  CPen red(PS_SOLID, 1, kRed);
  CBrush blue(kBlue);
  CPen* oldPen = dc.SelectObject(&red);
  CBrush* oldBrush = dc.SelectObject(&blue);
  // The previous selections are the stock black pen and the stock white brush.
  EXPECT_EQ(oldPen, GetStockPen(BLACK_PEN));
  EXPECT_EQ(oldBrush, GetStockBrush(WHITE_BRUSH));
  dc.Rectangle(1, 1, 7, 5);
  EXPECT_EQ(Row(dc, 0, 0, 8, kRed), "........");
  // Rectangle(1, 1, 7, 5) outlines columns 1..6 and rows 1..4, because right and bottom are
  // exclusive.
  EXPECT_EQ(Row(dc, 1, 0, 8, kRed), ".xxxxxx.");
  // The inside reads '?' because it is blue, which is neither white nor red.
  EXPECT_EQ(Row(dc, 2, 0, 8, kRed), ".x????x.");
  EXPECT_EQ(dc.GetPixel(2, 2), kBlue);
  EXPECT_EQ(Row(dc, 4, 0, 8, kRed), ".xxxxxx.");
  EXPECT_EQ(Row(dc, 5, 0, 8, kRed), "........");
  EXPECT_EQ(dc.SelectObject(oldPen), &red);
  EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
}

TEST(GdiSurface, EllipseAndRoundRectStayInsideTheirBox) {
  CDC dc(40, 40);
  CBrush blue(kBlue);
  dc.SelectObject(&blue);
  // With the null pen only the brush fill is drawn, so the pixels show exactly where each shape
  // reaches.
  dc.SelectObject(GetStockPen(NULL_PEN));
  dc.Ellipse(0, 0, 20, 20);
  EXPECT_EQ(dc.GetPixel(10, 10), kBlue);
  EXPECT_EQ(dc.GetPixel(10, 0), kBlue);
  EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
  // The right edge at x = 20 is excluded, as is the corner (0,0), which lies outside the ellipse.
  EXPECT_EQ(dc.GetPixel(20, 10), kWhite);
  dc.RoundRect(20, 20, 40, 40, 10, 10);
  EXPECT_EQ(dc.GetPixel(30, 20), kBlue);
  EXPECT_EQ(dc.GetPixel(20, 30), kBlue);
  // The rounded corner leaves (20,20) unpainted, and the exclusive bottom-right edge leaves
  // (39,39) unpainted.
  EXPECT_EQ(dc.GetPixel(20, 20), kWhite);
  EXPECT_EQ(dc.GetPixel(39, 39), kWhite);
}

TEST(GdiSurface, PolygonFillModeDecidesTheStarCentre) {
  // The five points, drawn in order, trace a pentagram whose centre the outline encloses twice.
  // WINDING fills that centre and ALTERNATE leaves it white.
  const CPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  for (int mode : {ALTERNATE, WINDING}) {
    CDC dc(100, 100);
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    // Each surface starts in ALTERNATE, so setting a mode returns ALTERNATE both times.
    EXPECT_EQ(dc.SetPolyFillMode(mode), ALTERNATE);
    dc.Polygon(star, 5);
    EXPECT_EQ(dc.GetPixel(50, 20), kBlue);
    EXPECT_EQ(dc.GetPixel(50, 50), mode == WINDING ? kBlue : kWhite);
  }
  CDC dc(4, 4);
  // An unknown mode returns 0 and leaves the mode unchanged.
  EXPECT_EQ(dc.SetPolyFillMode(7), 0);
  EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
}

TEST(GdiSurface, PathsStrokeFillAndAreUsedUp) {
  CDC dc(30, 30);
  CPen red(PS_SOLID, 1, kRed);
  CBrush blue(kBlue);
  dc.SelectObject(&red);
  dc.SelectObject(&blue);
  EXPECT_FALSE(dc.StrokeAndFillPath());  // no path
  dc.BeginPath();
  Line(dc, 5, 5, 25, 5);
  dc.LineTo(25, 25);
  dc.LineTo(5, 25);
  EXPECT_TRUE(dc.CloseFigure());
  EXPECT_FALSE(dc.FillPath());        // the bracket is still open
  EXPECT_EQ(Count(dc, kWhite), 900);  // nothing is drawn while a path is recorded
  dc.EndPath();
  // After EndPath the square is outlined in red and filled in blue.
  EXPECT_TRUE(dc.StrokeAndFillPath());
  EXPECT_EQ(dc.GetPixel(15, 15), kBlue);
  EXPECT_EQ(dc.GetPixel(5, 15), kRed);
  EXPECT_EQ(dc.GetPixel(25, 15), kRed);
  EXPECT_EQ(dc.GetPixel(15, 25), kRed);
  EXPECT_EQ(dc.GetPixel(26, 15), kWhite);
  // StrokeAndFillPath used up the path, so nothing is left to stroke.
  EXPECT_FALSE(dc.StrokePath());
  // A Bezier in a path follows its curve: a quarter circle-like arc from (0, 20) to (20, 0).
  CDC arc(30, 30);
  arc.SelectObject(&red);
  arc.MoveTo(0, 20);
  const CPoint controls[] = {{0, 9}, {9, 0}, {20, 0}};
  arc.PolyBezierTo(controls, 3);
  EXPECT_EQ(arc.GetPixel(0, 19), kRed);
  EXPECT_EQ(arc.GetPixel(6, 6), kRed);  // the curve's middle: 0.125*0 + 0.375*(0+9) + 0.125*20 = 5.875
  // (10,10) lies inside the arc's bow, away from the curve.
  EXPECT_EQ(arc.GetPixel(10, 10), kWhite);
  // Two points make no complete curve, so the call fails.
  EXPECT_FALSE(arc.PolyBezierTo(controls, 2));
}

TEST(GdiSurface, ClipRegionLimitsEveryDrawing) {
  CDC dc(20, 20);
  CRgn clip;
  clip.CreateRectRgn(5, 5, 15, 15);
  CRgn hole;
  hole.CreateRectRgn(8, 8, 12, 12);
  // clip becomes the 10 x 10 square minus the 4 x 4 hole, with clip passed as both the target and
  // the first operand.
  clip.CombineRgn(&clip, &hole, RGN_DIFF);
  // A square with a hole has rows holding two spans, which makes it COMPLEXREGION.
  EXPECT_EQ(dc.SelectClipRgn(&clip), COMPLEXREGION);
  clip.DeleteObject();  // the context keeps its own copy
  CBrush blue(kBlue);
  CRgn all;
  all.CreateRectRgn(0, 0, 20, 20);
  EXPECT_TRUE(dc.FillRgn(&all, &blue));
  // The 100 pixels of the square minus the 16 pixels of the hole.
  EXPECT_EQ(Count(dc, kBlue), 100 - 16);
  EXPECT_EQ(dc.GetPixel(10, 10), kWhite);
  EXPECT_EQ(dc.GetPixel(4, 10), kWhite);
  CPen red(PS_SOLID, 1, kRed);
  dc.SelectObject(&red);
  Line(dc, 0, 6, 20, 6);
  // Row 6 lies above the hole, so only the clip's columns 5..14 are painted.
  EXPECT_EQ(Row(dc, 6, 0, 20, kRed), ".....xxxxxxxxxx.....");
  EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
  Line(dc, 0, 6, 20, 6);
  EXPECT_EQ(Row(dc, 6, 0, 20, kRed), "xxxxxxxxxxxxxxxxxxxx");
  EXPECT_FALSE(dc.FillRgn(nullptr, &blue));
  // The null brush paints nothing, yet the call still succeeds.
  EXPECT_TRUE(dc.FillRgn(&all, GetStockBrush(NULL_BRUSH)));
}

TEST(GdiSurface, AlphaFillLaysTheColourOverThePixelsInsideTheClip) {
  CBrush blue(kBlue);
  CRgn left;
  left.CreateRectRgn(0, 0, 5, 1);
  CRgn clip;
  clip.CreateRectRgn(0, 0, 8, 1);
  CRgn all;
  all.CreateRectRgn(0, 0, 10, 1);
  struct Case {
    int alpha;
    COLORREF overBlue, overWhite;
  } const cases[] = {
      {0, kBlue, kWhite},
      {128, RGB(128, 0, 127), RGB(255, 127, 127)},
      {255, kRed, kRed},
  };
  // At alpha 128 each channel takes about 128/255 of red and 127/255 of the old colour. Over blue
  // this gives red 128 and blue 127; over white it gives green and blue of 127.
  for (const Case& c : cases) {
    CDC layer(10, 1);
    layer.FillRgn(&left, &blue);
    layer.SelectClipRgn(&clip);
    // The filled region covers all 10 pixels, but the clip stops the fill at x = 8.
    EXPECT_TRUE(layer.AlphaFillRgn(&all, kRed, c.alpha));
    EXPECT_EQ(layer.GetPixel(2, 0), c.overBlue) << c.alpha;
    EXPECT_EQ(layer.GetPixel(6, 0), c.overWhite) << c.alpha;
    EXPECT_EQ(layer.GetPixel(9, 0), kWhite) << c.alpha;  // outside the clip
  }
  CDC dc(10, 1);
  EXPECT_FALSE(dc.AlphaFillRgn(nullptr, kRed, 10));
  // Alpha values outside 0..255 are refused and leave the surface white.
  EXPECT_FALSE(dc.AlphaFillRgn(&all, kRed, 256));
  EXPECT_FALSE(dc.AlphaFillRgn(&all, kRed, -1));
  EXPECT_EQ(dc.GetPixel(6, 0), kWhite);
}

TEST(GdiSurface, NotXorPenInvertsThePixelXorThePenAndTwiceRestoresIt) {
  CDC dc(12, 6);
  CBrush blue(kBlue);
  dc.SelectObject(&blue);
  dc.FillRgn(nullptr, &blue);  // refused: nothing changes
  CRgn left;
  left.CreateRectRgn(0, 0, 6, 6);
  dc.FillRgn(&left, &blue);
  EXPECT_EQ(dc.SetROP2(7), 0);  // not offered: the mode stays
  EXPECT_EQ(dc.SetROP2(R2_NOTXORPEN), R2_COPYPEN);
  EXPECT_EQ(dc.GetROP2(), R2_NOTXORPEN);
  CPen grey(PS_SOLID, 1, RGB(0xC8, 0xC8, 0xC8));
  dc.SelectObject(&grey);
  Line(dc, 0, 2, 12, 2);
  // White under the pen gives the pen's colour; blue gives ~(blue ^ pen).
  EXPECT_EQ(dc.GetPixel(8, 2), RGB(0xC8, 0xC8, 0xC8));
  // The expected value is the bitwise not of the xor, masked to the 24 colour bits.
  EXPECT_EQ(dc.GetPixel(2, 2), ~(kBlue ^ RGB(0xC8, 0xC8, 0xC8)) & 0xFFFFFFu);
  EXPECT_EQ(dc.GetPixel(2, 3), kBlue);
  // A brush fill under the mode mixes the same way.
  CBrush red(kRed);
  CRgn band;
  band.CreateRectRgn(4, 4, 8, 5);
  dc.FillRgn(&band, &red);
  // White xor red leaves only green and blue set, and inverting that gives pure red.
  EXPECT_EQ(dc.GetPixel(7, 4), ~(kWhite ^ kRed) & 0xFFFFFFu);
  // Drawn again, the line and the fill leave the pixels as they were.
  Line(dc, 0, 2, 12, 2);
  dc.FillRgn(&band, &red);
  // Not-xor applied twice is the identity, since ~(~(p ^ c) ^ c) = p. So every row is again blue
  // on the left and white on the right.
  for (int y = 0; y < 6; ++y) EXPECT_EQ(Row(dc, y, 0, 12, kBlue), "xxxxxx......") << y;
  EXPECT_EQ(dc.SetROP2(R2_COPYPEN), R2_NOTXORPEN);
  Line(dc, 0, 2, 12, 2);
  // Back in copy mode, the pen colour replaces the pixel outright.
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(0xC8, 0xC8, 0xC8));
}

TEST(GdiSurface, FarLinesAreCutToTheSurface) {
  CDC dc(10, 10);
  CPen red(PS_SOLID, 1, kRed);
  dc.SelectObject(&red);
  Line(dc, -2000000000, 5, 2000000000, 5);  // would take seconds pixel by pixel
  // Only the ten pixels of row 5 that lie on the surface turn red.
  EXPECT_EQ(Row(dc, 5, 0, 10, kRed), "xxxxxxxxxx");
  Line(dc, -2000000000, -2000000000, -1000000000, 2000000000);  // misses the surface
  // There are still ten red pixels, so the second line painted none.
  EXPECT_EQ(Count(dc, kRed), 10);
}

}  // namespace
