// The same entries at the front and at the back of an old and a new list.
#include "platform/win32/same_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zentrix::win32::CountSameEnds;
using zentrix::win32::SameEnds;

TEST(Win32SameEnds, CountsTheUnchangedEndsWithoutOverlap) {
  struct Case {
    std::string old, now;  // one letter an entry
    SameEnds known;
    std::size_t front, back;
  };
  const Case cases[] = {
      {"", "", {}, 0, 0},
      {"", "abc", {}, 0, 0},
      {"abc", "", {}, 0, 0},
      {"abc", "abc", {}, 3, 0},
      {"abc", "xyz", {}, 0, 0},
      {"abc", "abx", {}, 2, 0},
      {"abc", "xbc", {}, 0, 2},
      {"abcde", "abXde", {}, 2, 2},
      {"abde", "abcde", {}, 2, 2},  // one inserted
      {"abcde", "abde", {}, 2, 2},  // one removed
      {"aa", "a", {}, 1, 0},        // the back count stops where the front one ends
      {"a", "aa", {}, 1, 0},
      {"aba", "aa", {}, 1, 1},
      {"aaaa", "aa", {}, 2, 0},
      // Entries known to be the same are not asked about, and the scan goes on after them.
      {"xbc", "ybc", {1, 0}, 3, 0},
      {"abx", "aby", {0, 1}, 2, 1},
      {"xbcz", "yBCw", {1, 1}, 1, 1},
      // What is known is cut to what the lists hold, the back after the front.
      {"ab", "abc", {5, 0}, 2, 0},
      {"abc", "abc", {0, 5}, 3, 0},
      {"abc", "abd", {2, 2}, 2, 1},
      {"", "a", {1, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old + " -> " + c.now + " known " + std::to_string(c.known.front) + "," +
                 std::to_string(c.known.back));
    const SameEnds ends = CountSameEnds(
        c.old.size(), c.now.size(), [&](std::size_t i, std::size_t j) { return c.old.at(i) == c.now.at(j); },
        c.known);
    EXPECT_EQ(ends.front, c.front);
    EXPECT_EQ(ends.back, c.back);
  }
}

}  // namespace
