// A splitter bar's drag bar drawn over a surface: two lines either side of the last drag point,
// mixed with the pixels under them so that drawing them again takes them away.
#include <gtest/gtest.h>

#include <string>

#include "editor/logic/splitter_drag.h"

namespace zentrix::editor {
namespace {

constexpr COLORREF kGrey = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The pixels of a row ('.' white, 'g' the pen's grey on white, 'b' blue, 'm' the pen over blue).
std::string Row(const CDC& dc, int y) {
  std::string text;
  for (int x = 0; x < dc.Width(); ++x) {
    const COLORREF c = dc.GetPixel(x, y);
    text += c == RGB(255, 255, 255)               ? '.'
            : c == kGrey                          ? 'g'
            : c == kBlue                          ? 'b'
            : c == (~(kBlue ^ kGrey) & 0xFFFFFFu) ? 'm'
                                                  : '?';
  }
  return text;
}

TEST(SplitterDragBar, TwoLinesEitherSideOfTheLastDragPointThatASecondDrawingTakesAway) {
  CDC dc(12, 8);
  CBrush blue(kBlue);
  CRgn left;
  left.CreateRectRgn(0, 0, 5, 8);
  dc.FillRgn(&left, &blue);
  SplitterDrag drag;
  drag.SetRange(10, 10, 5);
  drag.Start(5);
  ASSERT_EQ(drag.Move(6), 6);
  // A vertical bar 2 pixels wide, rows 1 to 6.
  drag.DrawDragBar(dc, kSplitterVertical, CRect(5, 1, 7, 7));
  EXPECT_EQ(Row(dc, 0), "bbbbb.......");
  for (int y = 1; y < 7; ++y) EXPECT_EQ(Row(dc, y), "bbbbbg.g....") << y;
  EXPECT_EQ(Row(dc, 7), "bbbbb.......");
  // Drawn again, the lines are gone.
  drag.DrawDragBar(dc, kSplitterVertical, CRect(5, 1, 7, 7));
  for (int y = 0; y < 8; ++y) EXPECT_EQ(Row(dc, y), "bbbbb.......") << y;

  // A horizontal bar across the whole width, over blue and white pixels alike.
  drag.SetRange(10, 10, 3);
  drag.Start(3);
  ASSERT_EQ(drag.Finish(), 0);
  drag.DrawDragBar(dc, kSplitterHorizontal, CRect(0, 2, 12, 4));
  EXPECT_EQ(Row(dc, 1), "bbbbb.......");
  EXPECT_EQ(Row(dc, 2), "mmmmmggggggg");
  EXPECT_EQ(Row(dc, 3), "bbbbb.......");
  EXPECT_EQ(Row(dc, 4), "mmmmmggggggg");
  // The context keeps its own raster operation and pen: black, put as it is.
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  dc.MoveTo(0, 6);
  dc.LineTo(12, 6);
  EXPECT_EQ(dc.GetPixel(2, 6), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(8, 6), RGB(0, 0, 0));
}

}  // namespace
}  // namespace zentrix::editor
