// The memo of the warnings a drawing made again and again told: each once until what is drawn
// changes, again after a whole drawing, and never lost for want of room.
#include <gtest/gtest.h>

#include <string>

#include "shapes/draw/drawing_budget.h"

namespace {

TEST(CutWarningMemo, TellsEachWarningOnceAVersion) {
  CutWarningMemo memo;
  const struct {
    const char* step;
    const char* text;  // null: the drawing came out whole
    uint64_t version;
    bool told;
  } steps[] = {
      {"first told", "A", 1, true},
      {"again, nothing changed", "A", 1, false},
      {"another cut, nothing changed", "B", 1, true},
      {"the first again, among those told", "A", 1, false},
      {"the movie changed", "A", 2, true},
      {"whole", nullptr, 2, false},
      {"the cut back after a whole drawing", "A", 2, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (!s.text) {
      memo.Forget();
      continue;
    }
    EXPECT_EQ(memo.ToTell(s.text, s.version), s.told);
  }
}

// Past the warnings it keeps of one version, the oldest is told again rather than another lost.
TEST(CutWarningMemo, KeepsTheLatestWarningsOfAVersion) {
  CutWarningMemo memo;
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(memo.ToTell(std::to_string(i), 5));
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(memo.ToTell(std::to_string(i), 5));
  EXPECT_TRUE(memo.ToTell("8", 5));
  EXPECT_TRUE(memo.ToTell("0", 5));
  EXPECT_FALSE(memo.ToTell("8", 5));
}

}  // namespace
