// How messages quote a value or a path they did not write: whole when short, else an excerpt with
// the length, never a character cut in two, never a control character, each text told apart.
#include "platform/ui/excerpt.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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
      {"/tmp/a\nb\tc\x7F", "/tmp/a\\x0Ab\\x09c\\x7F"},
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
  EXPECT_EQ(ValueExcerpt(std::string("Pro\0ducts", 9)), "Pro\\x00ducts");
  EXPECT_EQ(ValueExcerpt(std::string(1000000, 'v')),
            std::string(kExcerptCharacters, 'v') + "... (1000000 characters)");
}

// A row of a tree or a tooltip shows more of a value than a message quotes, and no more than that.
TEST(Excerpt, ShownValuesKeepTheirStart) {
  EXPECT_EQ(ShownValue("Home\tPage"), "Home\\x09Page");
  const std::string fits(kShownValueCharacters, 's');
  EXPECT_EQ(ShownValue(fits), fits);
  EXPECT_EQ(ShownValue(fits + "t"),
            fits + "... (" + std::to_string(kShownValueCharacters + 1) + " characters)");
}

// A character that a message box would lay out as the end of a line or a paragraph (the line and
// paragraph separators, the next-line control and the other controls of U+0080 to U+009F) is shown
// as its code, so that a name holding one stays on one line and says what it holds; it counts as one
// character of the excerpt. Before, they were
// passed on, and a message quoting such a name was broken over lines.
TEST(Excerpt, LineBreakingCharactersAreShownByTheirCode) {
  const std::string lineSeparator = "\xE2\x80\xA8";
  const std::string paragraphSeparator = "\xE2\x80\xA9";
  const std::string nextLine = "\xC2\x85";
  const struct {
    std::string value;
    std::string shown;
  } cases[] = {
      {"menu" + lineSeparator + "old.vqz", "menu\\u2028old.vqz"},
      {"a" + paragraphSeparator + "b", "a\\u2029b"},
      {"a" + nextLine + "b", "a\\u0085b"},
      {"a\xC2\x80"
       "b\xC2\x9F",
       "a\\u0080b\\u009F"},
      {lineSeparator + paragraphSeparator, "\\u2028\\u2029"},
      // No break: the hyphenation point before the separators and an accent stay; a no-break space
      // and a narrow no-break space, which read as plain spaces, are shown by their code.
      {"a\xC2\xA0"
       "b\xE2\x80\xA7"
       "c\xE2\x80\xAF\xC3\xA9",
       "a\\u00A0b\xE2\x80\xA7"
       "c\\u202F\xC3\xA9"},
      {"tab\tend", "tab\\x09end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ValueExcerpt(c.value), c.shown);
    EXPECT_EQ(PathExcerpt("/home/" + c.value), "/home/" + c.shown);
    EXPECT_EQ(ShownValue(c.value), c.shown);
  }
  // Counted as the one character each is: an excerpt of separators ends where one of other
  // characters does, never inside a code.
  std::string separators;
  for (std::size_t i = 0; i < kExcerptCharacters + 1; ++i) separators += lineSeparator;
  std::string codes;
  for (std::size_t i = 0; i < kExcerptCharacters; ++i) codes += "\\u2028";
  EXPECT_EQ(ValueExcerpt(separators),
            codes + "... (" + std::to_string(kExcerptCharacters + 1) + " characters)");
}

// A name is quoted so that the user can tell the file it names: a control character and a byte that
// is not UTF-8 are each shown by an escape of their own, a backslash that would read as one is
// doubled, and texts that differ are never quoted alike. Before, controls were shown as blanks and
// a message box took each stray byte for U+FFFD, so "a<line feed>" and "a<tab>", or two names of
// different bytes a Latin-1 system wrote, read the same.
TEST(Excerpt, ControlsAndStrayBytesAreShownByEscapes) {
  const struct {
    std::string value;
    std::string shown;
  } cases[] = {
      {"menu\nold.vqz", "menu\\x0Aold.vqz"},
      {"a\rb\tc", "a\\x0Db\\x09c"},
      {std::string("a\0\x01\x1F", 4), "a\\x00\\x01\\x1F"},
      {"caf\xE9.vqz", "caf\\xE9.vqz"},                                     // Latin-1
      {"\x80\xBF", "\\x80\\xBF"},                                          // stray continuation bytes
      {"\xC0\xAF", "\\xC0\\xAF"},                                          // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                                 // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                        // above U+10FFFF
      {"\xE2\x82", "\\xE2\\x82"},                                          // cut at the end
      {"\xE2\x82x", "\\xE2\\x82x"},                                        // cut by an ASCII character
      {"\xF0\x9F\x98\x80 \xE2\x82\xAC", "\xF0\x9F\x98\x80 \xE2\x82\xAC"},  // whole sequences stay
      // Characters drawn as something else than a mark of their own: a turn of direction (before,
      // "report<U+202E>gnp.vqz" showed as "report" "zqv.png" and turned the rest of the message), a
      // zero-width space, joiner or mark, a byte-order mark, a soft hyphen, a no-break space, a tag.
      {"report\xE2\x80\xAEgnp.vqz", "report\\u202Egnp.vqz"},
      {"a\xE2\x81\xA6"
       "b\xE2\x80\x8E"
       "c",
       "a\\u2066b\\u200Ec"},
      {"a\xE2\x80\x8B"
       "b\xE2\x80\x8D"
       "c\xEF\xBB\xBF"
       "d\xC2\xAD"
       "e",
       "a\\u200Bb\\u200Dc\\uFEFFd\\u00ADe"},
      {"a\xC2\xA0"
       "b\xE3\x80\x80"
       "c",
       "a\\u00A0b\\u3000c"},
      {"a\xF3\xA0\x80\x81"
       "b",
       "a\\U000E0001b"},
      {"\xC3\xA9\xE2\x80\x94\xE2\x80\x98", "\xC3\xA9\xE2\x80\x94\xE2\x80\x98"},  // visible marks stay
      // Backslashes stay, but where they would read as an escape.
      {"Blue\\Glass\\new\\tab\\x.png\\xe9\\u20", "Blue\\Glass\\new\\tab\\x.png\\xe9\\u20"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"C:\\x0A\\u2028", "C:\\\\x0A\\\\u2028"},
      {"a\\\n", "a\\\\\\x0A"},       // a backslash before a line feed
      {"a\\\\x41", "a\\\\\\\\x41"},  // two before what an escape spells
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ValueExcerpt(c.value), c.shown);
    EXPECT_EQ(PathExcerpt("/home/" + c.value), "/home/" + c.shown);
  }
  // Each stray byte is one character of the excerpt, never cut.
  std::string escapes;
  for (std::size_t i = 0; i < kExcerptCharacters; ++i) escapes += "\\xFF";
  EXPECT_EQ(ValueExcerpt(std::string(kExcerptCharacters + 1, '\xFF')),
            escapes + "... (" + std::to_string(kExcerptCharacters + 1) + " characters)");
  // Texts that a message could mistake for one another are told apart.
  const std::vector<std::string> alike = {
      "a\nb",
      "a\tb",
      "a b",
      "a\\x0Ab",
      "a\\\nb",
      "a\\\\x0Ab",
      "a\x01",
      "a\\x01",
      "a\xE9",
      "a\\xE9",
      "a\xC2\x85",
      "a\x85",
      "a\\u0085",
      "a\\\xC2\x85",
      "a\xEF\xBF\xBD",
      "a\xFF",
      "a\\",
      "a\\\\",
      "a\\\\\\",
      "a\\\\x41",
      "a\\x41",
      "ab",
      "a\xE2\x80\x8B"
      "b",
      "a\xEF\xBB\xBF"
      "b",
      "a\xC2\xAD"
      "b",
      "a\xE2\x80\x8E"
      "b",
      "a\xE2\x81\xA6"
      "b",
      "a\xC2\xA0"
      "b",
      "a\\u00A0b",
      "a\\\xC2\xA0"
      "b",
      "a\xF3\xA0\x80\x81"
      "b",
      "a\\U000E0001b",
  };
  std::set<std::string> quoted;
  for (const std::string& value : alike) {
    EXPECT_TRUE(quoted.insert(ValueExcerpt(value)).second) << ValueExcerpt(value);
    EXPECT_TRUE(quoted.insert(PathExcerpt("/" + value)).second) << PathExcerpt("/" + value);
  }
}

}  // namespace
}  // namespace zentrix::ui
