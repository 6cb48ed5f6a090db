// The styles a drawing resolves: answered as the lists' own searches answer them, before and after
// a list is indexed, and a drawing's index dropped when the drawing ends.
#include <gtest/gtest.h>

#include <vector>

#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_styles.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"

namespace {

// Puts a style of that id at the head of the list, as a damaged file's list may hold one id twice.
template <class Style, class List>
Style* Prepend(List& list, int32_t id) {
  auto* style = new Style;
  style->id = id;
  style->next = list.head;
  list.head = style;
  return style;
}

// Ids asked for: listed, listed twice, never listed, zero and negative.
const std::vector<int32_t> kAsked = {1, 7, 3, 7, 9, 0, -7, 5, 3, 1, 7, 2, 9, 5, 40000, 1, 3, 7};

TEST(DrawingStyles, AnswerAsTheListsSearchesBeforeAndAfterIndexing) {
  CLineStyleArray lines;
  CFillStyleArray fills;
  for (int32_t id : {5, 7, 3, 7, 9, 2, 3}) {
    Prepend<CLineStyle>(lines, id)->width = static_cast<float>(id);
    Prepend<CFillStyle>(fills, id)->colour = static_cast<uint32_t>(id);
  }
  ASSERT_GT(kAsked.size(), static_cast<std::size_t>(DrawingStylesScope::kLinearLookups));
  DrawingBudgetScope budget;
  DrawingStylesScope styles;
  for (std::size_t i = 0; i < kAsked.size(); ++i) {
    const int32_t id = kAsked[i];
    EXPECT_EQ(DrawingStylesScope::Line(lines, id), lines.Find(id)) << "look-up " << i << ", id " << id;
    EXPECT_EQ(DrawingStylesScope::Fill(fills, id), fills.Find(id)) << "look-up " << i << ", id " << id;
  }
}

TEST(DrawingStyles, AnIndexLastsOneDrawing) {
  CLineStyleArray lines;
  {
    DrawingStylesScope styles;
    for (int i = 0; i <= DrawingStylesScope::kLinearLookups; ++i) DrawingStylesScope::Line(lines, 1);
    EXPECT_EQ(DrawingStylesScope::Line(lines, 4), nullptr);
  }
  // Changed between two drawings: the next drawing sees the list as it is now.
  const CLineStyle* added = Prepend<CLineStyle>(lines, 4);
  DrawingStylesScope styles;
  for (int i = 0; i <= DrawingStylesScope::kLinearLookups; ++i)
    EXPECT_EQ(DrawingStylesScope::Line(lines, 4), added) << "look-up " << i;
  EXPECT_EQ(DrawingStylesScope::Line(lines, 4), added);
}

}  // namespace
