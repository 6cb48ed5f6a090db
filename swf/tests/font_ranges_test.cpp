// Named character ranges and the character sets built from them.
#include <gtest/gtest.h>

#include <algorithm>

#include "swf/fonts/char_ranges.h"

namespace {

TEST(FontRanges, NamesAddTheirRangesExactly) {
  struct Case {
    const char* name;
    std::size_t ranges;
    uint32_t characters;
  };
  // Ranges are inclusive at both ends: Uppercase is one range of 26. Name lookup is
  // case-sensitive, and an unknown name adds nothing. Punctuation's 15 range sizes sum to 52, and
  // Japanese covers FF62..FF9F, 62 characters.
  const Case cases[] = {
      {"Uppercase", 1, 26},  {"Lowercase", 1, 26},
      {"Numerals", 1, 10},   {"Punctuation", 15, 16 + 7 + 6 + 4 + 1 + 1 + 2 + 3 + 3 + 3 + 1 + 1 + 2 + 1 + 1},
      {"BasicLatin", 1, 95}, {"Armenian", 1, 0x60},
      {"uppercase", 0, 0},   {"Klingon", 0, 0},
      {"Thai", 1, 0x5B},     {"Japanese", 1, 0xFF9F - 0xFF62 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterSet set;
    set.name = c.name;
    BuildCharacterSet(set);
    EXPECT_EQ(set.ranges.size(), c.ranges);
    // count() equals the number of characters the ranges expand to.
    EXPECT_EQ(set.count(), c.characters);
  }
}

TEST(FontRanges, CharactersFollowTheRangesInOrder) {
  CharacterSet set;
  set.name = "Uppercase";
  BuildCharacterSet(set);
  ASSERT_EQ(set.count(), 26u);
  EXPECT_EQ(set.characters.front(), 'A');
  EXPECT_EQ(set.characters.back(), 'Z');

  CharacterSet hebrew;
  hebrew.name = "Hebrew";
  BuildCharacterSet(hebrew);
  // Hebrew has five ranges, and its characters run from the first range's start to the last
  // range's end, FB1D..FB4F.
  ASSERT_EQ(hebrew.ranges.size(), 5u);
  EXPECT_EQ(hebrew.ranges.back().first, 0xFB1D);
  EXPECT_EQ(hebrew.characters.front(), 0x05B0);
  EXPECT_EQ(hebrew.characters.back(), 0xFB4F);
}

TEST(FontRanges, NoRangeYieldsANulOrAWrappedCodeUnit) {
  // Armenian once carried a bogus second range (-4..0) that added FFFC..FFFF and U+0000.
  for (const char* name : {"Armenian", "ChineseAll", "HangulAll", "Greek", "Arabic", "LatinI"}) {
    CharacterSet set;
    set.name = name;
    BuildCharacterSet(set);
    // No character 0 may appear in any of these sets.
    EXPECT_EQ(std::count(set.characters.begin(), set.characters.end(), 0), 0) << name;
  }
  CharacterSet armenian;
  armenian.name = "Armenian";
  BuildCharacterSet(armenian);
  EXPECT_EQ(armenian.characters.back(), 0x058F);

  // A range handed in by hand is clipped to 1..FFFF as well.
  CharacterSet odd;
  // Ranges pushed in directly are expanded without a name lookup. -4..2 keeps only 1 and 2, and
  // FFFE..10001 keeps FFFE and FFFF, so both ends are clipped before expansion.
  odd.ranges.push_back({-4, 2});
  odd.ranges.push_back({0xFFFE, 0x10001});
  BuildCharacterSet(odd);
  EXPECT_EQ(odd.characters, (std::vector<uint16_t>{1, 2, 0xFFFE, 0xFFFF}));
}

}  // namespace
