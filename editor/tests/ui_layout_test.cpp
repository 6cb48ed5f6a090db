#include <gtest/gtest.h>

#include "editor/ui/frame_layout.h"
#include "editor/ui/picker_layout.h"
#include "editor/ui/preview_area.h"

namespace zentrix::editor {
namespace {

TEST(FrameLayout, CreationAndFirstResizeUseTheFixedSizes) {
  EXPECT_EQ(CreationLayout(1280, 800), (PaneSizes{800 - 380, 185, 1280 - 385, 0}));
  // The first resize takes the full client height for the tree and gives the property column its
  // initial width; a narrow frame takes it from the property column, not the template view.
  EXPECT_EQ(FirstResizeLayout(1280, 800), (PaneSizes{800 - 380, 185, 1280 - 185 - 385, 385}));
  EXPECT_EQ(FirstResizeLayout(1024, 768), (PaneSizes{768 - 380, 185, 1024 - 185 - 385, 385}));
  EXPECT_EQ(FirstResizeLayout(900, 600), (PaneSizes{600 - 380, 185, 400, 900 - 185 - 400}));
  EXPECT_EQ(FirstResizeLayout(500, 600), (PaneSizes{600 - 380, 185, 500 - 185 - 20, 20}));
}

TEST(FrameLayout, ProportionsAreKeptInsideThePaneLimits) {
  struct Case {
    const char* what;
    int width, height;
    PaneProportions shares;
    PaneSizes expected;
  };
  const Case cases[] = {
      {"plain proportions", 1000, 662, {0.2, 0.5, 0.5, 0.3}, {300, 200, 500, 300}},
      {"link panel keeps 280", 1000, 662, {0.2, 0.9, 0.5, 0.3}, {600 - 280, 200, 500, 300}},
      {"tree at most 400", 3000, 662, {0.2, 0.5, 0.5, 0.1}, {300, 400, 1500, 300}},
      {"tree at least 20", 1000, 662, {0.001, 0.5, 0.7, 0.3}, {300, 20, 700, 300}},
      {"property at least 20", 1000, 662, {0.2, 0.5, 0.7, 0.01}, {300, 200, 1000 - 200 - 20, 20}},
      {"property at most 500", 2000, 662, {0.1, 0.5, 0.5, 0.4}, {300, 200, 2000 - 200 - 500, 500}},
  };
  for (const Case& c : cases) {
    PaneSizes sizes;
    ASSERT_TRUE(ProportionalLayout(c.width, c.height, c.shares, sizes)) << c.what;
    EXPECT_EQ(sizes, c.expected) << c.what;
  }
  PaneSizes untouched{1, 2, 3, 4};
  EXPECT_FALSE(ProportionalLayout(1000, 662, {0, 0.5, 0.5, 0.3}, untouched));
  EXPECT_FALSE(ProportionalLayout(1000, 662, {0.2, 0, 0.5, 0.3}, untouched));
  EXPECT_EQ(untouched, (PaneSizes{1, 2, 3, 4}));
}

TEST(FrameLayout, SplitterBarsStayInsideTheirRanges) {
  // Outer bar: up to parent width - property column - 400 - extra, kept within 20..400.
  EXPECT_EQ(OuterBarRange(1200, 300, 6).low, 20);
  EXPECT_EQ(OuterBarRange(1200, 300, 6).high, 400);
  EXPECT_EQ(OuterBarRange(900, 300, 6).high, 194);
  EXPECT_EQ(OuterBarRange(500, 300, 6).high, 20);
  // Centre bar: the property column between 20 and 500, the template column at least 400.
  EXPECT_EQ(CentreBarRange(1000, 1000, 6).low, 1000 - 500);
  EXPECT_EQ(CentreBarRange(1000, 600, 6).low, 1000 - 194);
  EXPECT_EQ(CentreBarRange(1000, 600, 6).high, 980);
  // Left bar: the tree keeps 200, the link panel 280.
  const DragRange left = LeftBarRange(800);
  EXPECT_FALSE(left.Contains(199));
  EXPECT_TRUE(left.Contains(200));
  EXPECT_TRUE(left.Contains(520));
  EXPECT_FALSE(left.Contains(521));
}

TEST(PreviewArea, ScrollBarsFollowTheMovieSize) {
  // As wide as the page: the horizontal bar shows; as high: the vertical bar does not.
  MovieArea exact = LayoutMovieArea(800, 600, 800, 600);
  EXPECT_TRUE(exact.horizontalBar);
  EXPECT_FALSE(exact.verticalBar);
  // A small movie sits at the top-left of a page-sized control, no bars.
  EXPECT_EQ(LayoutMovieArea(400, 300, 800, 600), (MovieArea{800, 600, 806, 606, false, false}));
  EXPECT_EQ(LayoutMovieArea(1000, 900, 800, 600), (MovieArea{1000, 900, 1006, 906, true, true}));
}

TEST(PreviewArea, ScrollingStopsAtBothEnds) {
  // Extent 1006 in a client of 800: room 206.
  EXPECT_EQ(ScrollOffset(0, -1, 1006, 800), -10);
  EXPECT_EQ(ScrollOffset(-200, -1, 1006, 800), -206);
  EXPECT_EQ(ScrollOffset(-206, -5, 1006, 800), -206);
  EXPECT_EQ(ScrollOffset(-5, 3, 1006, 800), 0);
  EXPECT_EQ(ScrollOffset(-100, 0, 1006, 800), -100);
  // The top and bottom commands scroll by the bar's maximum, however large.
  EXPECT_EQ(ScrollOffset(-100, 2'000'000'000, 1006, 800), 0);
  EXPECT_EQ(ScrollOffset(-100, -2'000'000'000, 1006, 800), -206);
  EXPECT_EQ(ScrollPosition(-206), 20);
}

TEST(PreviewArea, BGColorDropsTheHexPrefix) {
  EXPECT_STREQ(BGColorDigits("0x336699"), "336699");
  EXPECT_STREQ(BGColorDigits("0"), "");
  EXPECT_STREQ(BGColorDigits(""), "");
  EXPECT_STREQ(BGColorDigits(nullptr), "");
}

}  // namespace
}  // namespace zentrix::editor

namespace zentrix::editor {
namespace {

TEST(PickerLayout, BarsStayAtTheirFractionsWithinTheMinimums) {
  PickerMeasures m;
  m.barWidth = 4;
  m.barHeight = 4;
  m.buttonWidth = 75;
  m.buttonHeight = 24;
  const PickerRects r = LayoutPicker(QRect(0, 0, 800, 600), 0.3, 0.45, m);
  EXPECT_EQ(r.verticalBar, QRect(240, 5, 4, 600 - 24 - 10 - 5));
  EXPECT_EQ(r.horizontalBar, QRect(244, 270, 800 - 244, 4));
  EXPECT_DOUBLE_EQ(r.verticalFraction, 240.0 / 800);
  EXPECT_DOUBLE_EQ(r.horizontalFraction, 270.0 / 600);
  EXPECT_EQ(r.verticalBefore, 170);
  EXPECT_EQ(r.verticalAfter, 800 - 244 - 320);
  EXPECT_EQ(r.horizontalBefore, 120);
  EXPECT_EQ(r.horizontalAfter, 600 - 274 - 150);
  // The boxes meet at the bars; the controls sit inside them.
  EXPECT_EQ(r.categoryBox, QRect(0, 0, 240, 566));
  EXPECT_TRUE(r.categoryBox.contains(r.tree));
  EXPECT_TRUE(r.pictureBox.contains(r.list));
  EXPECT_TRUE(r.previewBox.contains(r.player));
  EXPECT_EQ(r.vertical.right(), r.pictureBox.right() - 2);
  EXPECT_EQ(r.applyButton, QRect(800 - 20 - 75, 566 + 6, 75, 24));
  // Widening keeps the fractions.
  const PickerRects wide = LayoutPicker(QRect(0, 0, 1600, 600), r.verticalFraction, r.horizontalFraction, m);
  EXPECT_EQ(wide.verticalBar.left(), 480);
  // Too narrow for both minimums: the right-hand one wins.
  const PickerRects narrow = LayoutPicker(QRect(0, 0, 350, 600), 0.3, 0.45, m);
  EXPECT_EQ(narrow.verticalBar.left(), 350 - 320 - 2);
  // The bars never come closer than 70 / 320 / 150 / 150 to the edges.
  EXPECT_EQ(LayoutPicker(QRect(0, 0, 800, 600), 0.0, 0.0, m).verticalBar.left(), 72);
  EXPECT_EQ(LayoutPicker(QRect(0, 0, 800, 600), 1.0, 1.0, m).verticalBar.left(), 800 - 320 - 2);
  EXPECT_EQ(LayoutPicker(QRect(0, 0, 800, 600), 0.0, 0.0, m).horizontalBar.top(), 152);
  EXPECT_EQ(LayoutPicker(QRect(0, 0, 800, 600), 1.0, 1.0, m).horizontalBar.top(), 600 - 150 - 2);
}

}  // namespace
}  // namespace zentrix::editor
