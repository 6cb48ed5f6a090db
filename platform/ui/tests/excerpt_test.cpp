// How messages quote a value or a path they did not write: whole when short, else an excerpt with
// the length, never a character cut in two, never a control character, each text told apart.
#include "platform/ui/excerpt.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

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
  // The digests: the first 32 hexadecimal digits of SHA-256 of the bytes left out.
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/home/me/menu.vqz", "/home/me/menu.vqz"},
      {"/tmp/a\nb\tc\x7F", "/tmp/a\\x0Ab\\x09c\\x7F"},
      {std::string(kPathExcerptCharacters, 'x'), std::string(kPathExcerptCharacters, 'x')},
      // What is left out: 20 more "h", the middle and 10 more "t".
      {std::string(20, 'h') + head + middle + tail + std::string(10, 't'),
       head + "\\(#df82c8595a7af44148dc60aad6a44abc, 1000030 characters)" + tail},
      // A backslash before the mark of the cut is doubled, as before an escape.
      {head.substr(1) + "\\" + std::string(300, 'm') + tail,
       head.substr(1) + "\\\\\\(#88c6e4c1d93376019f71bdb9b6927a58, 300 characters)" + tail},
      {accented, accented.substr(0, 2 * kPathHeadCharacters) +
                     "\\(#435b9176154876aee1b87e7cbf251576, 71 characters)" +
                     accented.substr(0, 2 * kPathTailCharacters)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    EXPECT_EQ(PathExcerpt(c.path), c.shown);
  }
  EXPECT_EQ(PathExcerpt(accents), std::string(kPathHeadCharacters, 'a') +
                                      "\\(#eefa4cfbea79400c2f4239e1f702e02e, 71 characters)" +
                                      std::string(kPathTailCharacters, 'a'));
}

TEST(Excerpt, ValuesKeepTheirStart) {
  EXPECT_EQ(ValueExcerpt("Home"), "Home");
  EXPECT_EQ(ValueExcerpt(std::string("Pro\0ducts", 9)), "Pro\\x00ducts");
  EXPECT_EQ(
      ValueExcerpt(std::string(1000000, 'v')),
      std::string(kExcerptCharacters, 'v') + "... (#a4b6b1cf9cfe923d4c3f771b68b58da7, 1000000 characters)");
}

// A row of a tree or a tooltip shows more of a value than a message quotes, and no more than that.
TEST(Excerpt, ShownValuesKeepTheirStart) {
  EXPECT_EQ(ShownValue("Home\tPage"), "Home\\x09Page");
  const std::string fits(kShownValueCharacters, 's');
  EXPECT_EQ(ShownValue(fits), fits);
  EXPECT_EQ(ShownValue(fits + "t"), fits + "... (#e3b98a4da31a127d4bde6e43033f66ba, " +
                                        std::to_string(kShownValueCharacters + 1) + " characters)");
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
  EXPECT_EQ(ValueExcerpt(separators), codes + "... (#9302ba54172cedf06896cf1fdb15db2e, " +
                                          std::to_string(kExcerptCharacters + 1) + " characters)");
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
            escapes + "... (#a8100ae6aa1940d0b663bb31cd466142, " + std::to_string(kExcerptCharacters + 1) +
                " characters)");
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

// How a reader sees a text: characters that compose alike (canonically equivalent) look alike,
// characters drawn as nothing are not seen, every space is a space, and every character no font
// draws (private use, unassigned) is the same box.
std::u32string Seen(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  std::u16string utf16(text.size(), u'\0');
  int32_t length = 0;
  u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  utf16.resize(static_cast<std::size_t>(length));
  std::u16string normal(4 * utf16.size() + 16, u'\0');
  normal.resize(static_cast<std::size_t>(unorm2_normalize(nfc, utf16.data(), length, normal.data(),
                                                          static_cast<int32_t>(normal.size()), &status)));
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  std::u32string seen;
  for (int32_t at = 0; at < static_cast<int32_t>(normal.size());) {
    UChar32 c = 0;
    U16_NEXT(normal.data(), at, static_cast<int32_t>(normal.size()), c);
    const int8_t category = u_charType(c);
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || category == U_FORMAT_CHAR) continue;
    if (category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR)
      c = U' ';
    if (category == U_PRIVATE_USE_CHAR || category == U_UNASSIGNED) c = 0xFFFD;
    seen += static_cast<char32_t>(c);
  }
  return seen;
}

// Two names that differ read differently in every quote of them, though a reader sees them alike
// as they are: one holds a character drawn as nothing that the tables say is not a control or a
// format character, a character no font draws, is written otherwise than NFC writes the other, or
// a mark would be drawn on the last digit of an escape. Before, these were shown as they are and
// each pair read the same.
TEST(Excerpt, NamesThatDifferReadDifferently) {
  const struct {
    std::string a;
    std::string b;
  } pairs[] = {
      {"menu\uFE0F.vqz", "menu.vqz"},       // a variation selector
      {"a\U000E0100b", "ab"},               // a supplementary variation selector
      {"a\u17B4b", "ab"},                   // a Khmer inherent vowel
      {"a\u180Bb", "ab"},                   // a Mongolian variation selector
      {"a\U0001D173b", "ab"},               // a musical format character
      {"a\U00013430b", "ab"},               // an Egyptian format control
      {"a\uE000", "a\uE001"},               // private use
      {"a\U000F0000", "a\U000F0001"},       // private use, plane 15
      {"a\U0010FFFD", "a\U00100000"},       // private use, plane 16
      {"a\u0378", "a\u0379"},               // unassigned
      {"a\uFFFE", "a\uFFFF"},               // not characters
      {"a\U000E0080b", "ab"},               // an unassigned tag
      {"cafe\u0301.vqz", "caf\u00E9.vqz"},  // a letter and a combining acute, and the letter "é"
      {"\u212B", "\u00C5"},                 // the Angstrom sign and the letter it stands for
      {"A\u030A", "\u00C5"},                // a letter and a combining ring
      {"x\u2126", "x\u03A9"},               // the Ohm sign and Omega
      {"\uF900", "\u8C48"},                 // a compatibility ideograph and the unified one
      {"\u1F71", "\u03AC"},                 // two alphas with an acute
      {"\u1100\u1161", "\uAC00"},           // Hangul letters and their syllable
      {"a\u0323\u0307", "a\u0307\u0323"},   // two marks in either order
      {"\n\u0301", "\\x0\u00C1"},           // an acute over the last digit of an escape
      {"\u00A0\u0308", "\\u00A\u00CB"},     // over the "0" of another
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.a + " / " + pair.b);
    EXPECT_NE(Seen(ValueExcerpt(pair.a)), Seen(ValueExcerpt(pair.b))) << ValueExcerpt(pair.a);
    EXPECT_NE(Seen(ShownValue(pair.a)), Seen(ShownValue(pair.b))) << ShownValue(pair.a);
    EXPECT_NE(Seen(PathExcerpt("/home/" + pair.a)), Seen(PathExcerpt("/home/" + pair.b)))
        << PathExcerpt("/home/" + pair.a);
  }
}

// What each character is shown as: names in any script written as NFC writes them read as they
// are, marks on their letters included; what the tables call a control, a format character, a
// space other than U+0020, a character drawn as nothing, private use or unassigned, what NFC would
// write otherwise and a mark with nothing of its own to sit on are shown by their code.
TEST(Excerpt, CharactersAreShownAsTheUnicodeTablesDrawThem) {
  const struct {
    std::string value;
    std::string shown;
  } cases[] = {
      {"Café crème — Größe.vqz", "Café crème — Größe.vqz"},
      {"Tiếng Việt", "Tiếng Việt"},
      {"菜单 メニュー 메뉴", "菜单 メニュー 메뉴"},
      {"قائمة مُحَمَّد", "قائمة مُحَمَّد"},  // Arabic, vowel marks in NFC order
      {"हिन्दी เมนู תפריט Μενού", "हिन्दी เมนู תפריט Μενού"},
      {"😀🇫🇷👍🏽", "😀🇫🇷👍🏽"},  // an emoji, a flag, a skin tone
      {"q\u0301 \u00E9\u0301", "q\u0301 \u00E9\u0301"},  // marks on letters NFC keeps so
      {"❤\uFE0F", "❤\\uFE0F"},
      {"1\uFE0F\u20E3", "1\\uFE0F\\u20E3"},  // the keycap sits on an escape
      {"a\U000E0100", "a\\U000E0100"},
      {"a\u17B4\u17B5", "a\\u17B4\\u17B5"},
      {"a\U0001D173\U0001D17A", "a\\U0001D173\\U0001D17A"},
      {"a\U00013430\U0001343F", "a\\U00013430\\U0001343F"},
      {"a\u180B\u180F", "a\\u180B\\u180F"},
      {"a\u1680b", "a\\u1680b"},                       // the Ogham space
      {"a\u2800b\U0001D159", "a\\u2800b\\U0001D159"},  // drawn blank
      {"\uE000\uF8FF\U000F0000\U0010FFFD", "\\uE000\\uF8FF\\U000F0000\\U0010FFFD"},
      {"a\u0378\U0003FFFF\uFDD0", "a\\u0378\\U0003FFFF\\uFDD0"},
      {"cafe\u0301", "cafe\\u0301"},
      {"e\u0301\u0301", "e\\u0301\\u0301"},
      {"x\u212B", "x\\u212B"},
      {"\u212B", "\\u212B"},
      {"\u1100\u1161", "\u1100\\u1161"},
      {"\u0301abc", "\\u0301abc"},  // would sit on the quote mark
      {"a \u0301", "a \\u0301"},    // would read as the spacing acute
      {"\n\u0301", "\\x0A\\u0301"},
      // A backslash before what the mark of a cut spells is doubled.
      {"a\\(#0123456789abcdef0123456789abcdef, 5 characters)",
       "a\\\\(#0123456789abcdef0123456789abcdef, 5 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ValueExcerpt(c.value), c.shown);
    EXPECT_EQ(ShownValue(c.value), c.shown);
    EXPECT_EQ(PathExcerpt(c.value), c.shown);
  }
}

// A long path's excerpt tells what it leaves out by a digest: paths that differ only there read
// differently, and a short path spelling what the excerpt of a long one shows reads apart from it.
// Before, the middle was "..." whatever it held.
TEST(Excerpt, CutPathsTellWhatTheyLeaveOut) {
  const std::string start = "/home/me/" + std::string(kPathHeadCharacters, 'h');
  const std::string end = std::string(kPathTailCharacters, 't') + "/menu.vqz";
  const std::string middle(300, 'm');
  const std::string changed = middle.substr(0, 150) + "n" + middle.substr(151);
  const std::string longPath = start + middle + end;
  const struct {
    std::string a;
    std::string b;
  } pairs[] = {
      {longPath, start + changed + end},
      {longPath, start + middle.substr(1) + "\xC3\xA9" + end},
      {start + middle + "\xFF" + end, start + middle + "\xEF\xBF\xBD" + end},
      {start + middle + "\u00E9" + end, start + middle + "e\u0301" + end.substr(1)},
      {longPath, PathExcerpt(longPath)},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.b.substr(0, 200));
    EXPECT_NE(Seen(PathExcerpt(pair.a)), Seen(PathExcerpt(pair.b))) << PathExcerpt(pair.a);
  }
  // The excerpt of any long path stays within the bound of a whole one.
  for (const std::size_t length : {kPathExcerptCharacters + 1, std::size_t{100000}, std::size_t{1000000}}) {
    SCOPED_TRACE(length);
    EXPECT_LE(PathExcerpt(std::string(length, 'p')).size(), kPathExcerptCharacters);
  }
}

// A long value's excerpt tells what it leaves out by a digest, as a path's does: values of one
// length that differ only past the excerpt's start read differently, and a value spelling what the
// excerpt of another shows reads apart from it. Before, a cut value ended in "..." and its length
// whatever it held, so that two template names differing past their 60th character were told alike.
TEST(Excerpt, CutValuesTellWhatTheyLeaveOut) {
  const std::string name = "Standard\\" + std::string(70, 'n');
  const std::string past(kExcerptCharacters + 20, 'v');
  const std::string row(kShownValueCharacters + 20, 'r');
  const struct {
    std::string a;
    std::string b;
  } pairs[] = {
      {name + "Blue", name + "Gray"},
      {past + "\xC3\xA9", past + "e\xCC\x81"},  // a precomposed letter and a letter and a mark
      {past + "\xFF", past + "\xEF\xBF\xBD"},   // a stray byte and the replacement character
      {past + "x" + past, past + "y" + past},   // in the middle of what is left out
      {past, ValueExcerpt(past)},
      {ValueExcerpt(past + "a"), ValueExcerpt(past + "b")},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.b.substr(0, 120));
    EXPECT_NE(Seen(ValueExcerpt(pair.a)), Seen(ValueExcerpt(pair.b))) << ValueExcerpt(pair.a);
    EXPECT_NE(Seen(ShownValue(row + pair.a)), Seen(ShownValue(row + pair.b))) << ShownValue(row + pair.a);
  }
  // The excerpt keeps its bound: the start, and a mark of a few dozen characters.
  for (const std::size_t length : {kExcerptCharacters + 1, std::size_t{100000}, std::size_t{1000000}}) {
    SCOPED_TRACE(length);
    EXPECT_LE(ValueExcerpt(std::string(length, 'v')).size(), kExcerptCharacters + 80);
    EXPECT_LE(ShownValue(std::string(length, 'v')).size(), kShownValueCharacters + 80);
  }
}

}  // namespace
}  // namespace zentrix::ui
