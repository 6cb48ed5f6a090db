// How messages quote a value or a path they did not write: whole when short, else an excerpt with
// the length, never a character cut in two, never a control character.
#include "platform/ui/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace zentrix::ui {
namespace {

TEST(Excerpt, PathsKeepTheirStartAndTheirEnd) {
  const std::string head(kPathHeadCharacters, 'h');
  const std::string tail(kPathTailCharacters, 't');
  const std::string middle(1000000, 'm');
  // "é" is two bytes: counted as one character and never cut.
  const std::string accents(kPathExcerptCharacters + 1, 'a');
  std::string accented;
  for (std::size_t i = 0; i < kPathExcerptCharacters + 1; ++i) accented += "\xC3\xA9";
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/home/me/menu.vqz", "/home/me/menu.vqz"},
      {"/tmp/a\nb\tc\x7F", "/tmp/a b c "},
      {std::string(kPathExcerptCharacters, 'x'), std::string(kPathExcerptCharacters, 'x')},
      {head + middle + tail,
       head + "..." + tail + " (" + std::to_string(1000000 + head.size() + tail.size()) + " characters)"},
      {accented, accented.substr(0, 2 * kPathHeadCharacters) + "..." +
                     accented.substr(0, 2 * kPathTailCharacters) + " (" +
                     std::to_string(kPathExcerptCharacters + 1) + " characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    EXPECT_EQ(PathExcerpt(c.path), c.shown);
  }
  EXPECT_EQ(PathExcerpt(accents).size(),
            kPathHeadCharacters + 3 + kPathTailCharacters + std::string(" (201 characters)").size());
}

TEST(Excerpt, ValuesKeepTheirStart) {
  EXPECT_EQ(ValueExcerpt("Home"), "Home");
  EXPECT_EQ(ValueExcerpt(std::string("Pro\0ducts", 9)), "Pro ducts");
  EXPECT_EQ(ValueExcerpt(std::string(1000000, 'v')),
            std::string(kExcerptCharacters, 'v') + "... (1000000 characters)");
}

// A row of a tree or a tooltip shows more of a value than a message quotes, and no more than that.
TEST(Excerpt, ShownValuesKeepTheirStart) {
  EXPECT_EQ(ShownValue("Home\tPage"), "Home Page");
  const std::string fits(kShownValueCharacters, 's');
  EXPECT_EQ(ShownValue(fits), fits);
  EXPECT_EQ(ShownValue(fits + "t"),
            fits + "... (" + std::to_string(kShownValueCharacters + 1) + " characters)");
}

}  // namespace
}  // namespace zentrix::ui
