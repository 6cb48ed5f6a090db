// The warning a drawing that left something out ends with: one drawing is spoken of as "it", several
// are counted and spoken of in the plural, named up to kNamedCutItems and the rest counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "shapes/draw/drawing_budget.h"

namespace cut_warning {

// What one drawing tells after noting the items (an empty name is counted, not named) and the cut.
std::vector<std::string> Told(const std::vector<std::string>& items, DrawingCut why) {
  zentrix::ui::ScriptedResponder boxes;
  {
    DrawingBudgetScope drawing;
    for (const std::string& item : items) DrawingBudgetScope::NoteCutItem([&item] { return item; });
    DrawingBudgetScope::NoteCut(why);
  }
  return boxes.Texts();
}

TEST(CutWarning, OneDrawingIsItAndSeveralAreCountedInThePlural) {
  const struct {
    std::vector<std::string> items;
    DrawingCut why;
    const char* told;
  } cases[] = {
      {{},
       kCutTooDeep,
       "Part of the drawing is not shown: its symbols are nested deeper than a drawing goes."},
      {{""},
       kCutPlacesItself,
       "Part of the drawing is not shown: a symbol in it places itself, and is drawn there once."},
      {{"A"},
       kCutTooDeep,
       "Part of the drawing of \"A\" is not shown: its symbols are nested deeper than a drawing goes."},
      {{"A"},
       kCutOverBudget,
       "Part of the drawing of \"A\" is not shown: it would make more than the 128 MB one drawing may make "
       "in "
       "all (everything it makes is counted, also what it frees again on the way)."},
      {{"A", "B"},
       kCutTooDeep,
       "Parts of the 2 drawings of \"A\" and \"B\" are not shown: their symbols are nested deeper than a "
       "drawing goes."},
      {{"A", "B", "C", "D", "E"},
       kCutPlacesItself,
       "Parts of the 5 drawings of \"A\", \"B\", \"C\" and 2 other items are not shown: symbols in them "
       "place "
       "themselves, and are drawn there once."},
      {{"A", "B", "C", "D"},
       kCutOverBudget,
       "Parts of the 4 drawings of \"A\", \"B\", \"C\" and 1 other item are not shown: they would make more "
       "than the 128 MB one drawing may make in all (everything a drawing makes is counted, also what it "
       "frees again on the way)."},
      {{"", "", ""},
       kCutTooDeep,
       "Parts of 3 drawings are not shown: their symbols are nested deeper than a drawing goes."},
      {{"", "A"},
       kCutPlacesItself,
       "Parts of the 2 drawings of \"A\" and 1 other item are not shown: symbols in them place themselves, "
       "and are drawn there once."},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> told = Told(c.items, c.why);
    ASSERT_EQ(told.size(), 1u) << c.told;
    EXPECT_EQ(told[0], c.told);
  }
}

}  // namespace cut_warning
