// CString: the operations the system's code uses, with the framework's clamping rules.
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>

#include "platform/ui/string_table.h"

namespace {

TEST(CString, ExtractionClampsLikeTheFramework) {
  const CString s("Hello, World");
  struct Case {
    CString got;
    const char* want;
  };
  // Out-of-range arguments clamp rather than fail. Mid(-3, 2) starts at 0 for "He", Mid(10, 100)
  // takes the 2 characters left, a negative count gives empty, and Left or Right past the length
  // return the whole text. SpanIncluding stops at the first character outside its set, so 'o' ends
  // "Hell".
  const Case cases[] = {
      {s.Mid(7), "World"},
      {s.Mid(7, 3), "Wor"},
      {s.Mid(-3, 2), "He"},
      {s.Mid(20), ""},
      {s.Mid(3, -1), ""},
      {s.Mid(10, 100), "ld"},
      {s.Left(5), "Hello"},
      {s.Left(-1), ""},
      {s.Left(100), s},
      {s.Right(5), "World"},
      {s.Right(0), ""},
      {s.Right(99), s},
      {s.SpanIncluding("Hel"), "Hell"},
      {s.SpanExcluding(","), "Hello"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, FindAndCompare) {
  const CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('.', 5), -1);
  // A negative start is not clamped as Mid's is; it finds nothing.
  EXPECT_EQ(s.Find('.', -1), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  // FindOneOf gives the first position holding any listed character: 'b' at 2 comes before 'c' at
  // 4.
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(CString("Scene 1").CompareNoCase("sCENE 1"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  EXPECT_TRUE(CString("x") == "x");
  EXPECT_TRUE("x" != CString("y"));
}

TEST(CString, Modification) {
  CString s("  \t Menu Item \r\n");
  EXPECT_EQ(s.Trim(), "Menu Item");
  CString path("a\\b\\c");
  EXPECT_EQ(path.Replace('\\', '/'), 2);
  EXPECT_EQ(path, "a/b/c");
  CString text("one two one");
  EXPECT_EQ(text.Replace("one", "three"), 2);
  EXPECT_EQ(text, "three two three");
  // An empty search text replaces nothing and reports 0.
  EXPECT_EQ(text.Replace("", "x"), 0);
  CString mixed("AbC\xC3\x89");
  EXPECT_EQ(mixed.MakeLower(), "abc\xC3\x89");  // ASCII letters only: UTF-8 bytes stay intact
  EXPECT_EQ(mixed.MakeUpper(), "ABC\xC3\x89");
  CString edit("abcdef");
  // Delete and Insert return the new length. An insert position past the end appends, so
  // Insert(99, '!') on "aXYdef" gives 7.
  EXPECT_EQ(edit.Delete(1, 2), 4);
  EXPECT_EQ(edit, "adef");
  EXPECT_EQ(edit.Insert(1, "XY"), 6);
  EXPECT_EQ(edit.Insert(99, '!'), 7);
  EXPECT_EQ(edit, "aXYdef!");
  EXPECT_EQ(edit.Remove('X'), 1);
  CString trim("xxabcxx");
  EXPECT_EQ(trim.TrimLeft('x'), "abcxx");
  EXPECT_EQ(trim.TrimRight("x"), "abc");
}

TEST(CString, FormatUsesPrintfInTheCLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // setlocale's returned text may be overwritten by the next call, so it is copied before the
  // locale changes.
  std::string saved = previous ? previous : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // may be missing: the test holds either way
  CString s;
  // Under a comma-decimal locale a locale-following printf would print 3,14; %5.2f pads to five as
  // " 3.14".
  s.Format("%d|%5.2f|%s|%04X|%c|%%", -42, 3.14159, "txt", 0xBEEF, 'q');
  EXPECT_EQ(s, "-42| 3.14|txt|BEEF|q|%");
  s.AppendFormat("+%u", 7u);
  EXPECT_EQ(s.Right(2), "+7");
  std::setlocale(LC_ALL, saved.c_str());
  CString big;
  // A 10000-character result must come back whole.
  big.Format("%s", std::string(10000, 'w').c_str());
  EXPECT_EQ(big.GetLength(), 10000);
}

TEST(CString, LeadingNumberParses) {
  struct IntCase {
    const char* text;
    int value;
  };
  // These are decimal only: "0x10" stops at 'x' and gives 0, "12.9" stops at the dot, and values
  // past the int range saturate.
  const IntCase ints[] = {{"42", 42},
                          {"  -17abc", -17},
                          {"+8", 8},
                          {"abc", 0},
                          {"", 0},
                          {"2147483647", INT_MAX},
                          {"2147483648", INT_MAX},
                          {"-99999999999", INT_MIN},
                          {"0x10", 0},
                          {"12.9", 12}};
  for (const IntCase& c : ints) EXPECT_EQ(zentrix::mfc::ParseInt(c.text), c.value) << c.text;
  EXPECT_EQ(CString(" 300px").ToInt(), 300);

  const char* end = nullptr;
  // Base 16 also accepts the 0x prefix, so "0x1F" is 31.
  EXPECT_EQ(zentrix::mfc::ParseLong("0x1F rest", &end, 16), 31);
  EXPECT_STREQ(end, " rest");
  EXPECT_EQ(zentrix::mfc::ParseLong("FF", nullptr, 16), 255);
  EXPECT_EQ(zentrix::mfc::ParseLong("0x1F", nullptr, 0), 31);
  EXPECT_EQ(zentrix::mfc::ParseLong("077", nullptr, 0), 63);
  EXPECT_EQ(zentrix::mfc::ParseLong("zz", &end, 10), 0);
  EXPECT_STREQ(end, "zz");
  EXPECT_EQ(zentrix::mfc::ParseLong("FFFFFFFFF", nullptr, 16), INT_MAX);
  EXPECT_EQ(zentrix::mfc::ParseULong("0xFFFFFFFF", nullptr, 16), 0xFFFFFFFFu);
  EXPECT_EQ(zentrix::mfc::ParseULong("0x1FFFFFFFF", nullptr, 16), 0xFFFFFFFFu);
  // strtoul rules apply: -1 wraps to 0xFFFFFFFF, and 0x1FFFFFFFF, too wide for 32 bits, saturates
  // to the same value.
  EXPECT_EQ(zentrix::mfc::ParseULong("-1", nullptr, 10), 0xFFFFFFFFu);

  EXPECT_DOUBLE_EQ(zentrix::mfc::ParseDouble(" 12.5e1xyz", &end), 125.0);
  EXPECT_STREQ(end, "xyz");
  EXPECT_DOUBLE_EQ(CString("-0.25").ToDouble(), -0.25);
  EXPECT_DOUBLE_EQ(zentrix::mfc::ParseDouble("1,5"), 1.0);  // C locale: the comma ends the number
  EXPECT_TRUE(std::isinf(zentrix::mfc::ParseDouble("1e999")));
  EXPECT_EQ(zentrix::mfc::ParseDouble("none"), 0.0);
}

TEST(CString, Utf16Conversion) {
  const CString s(u"caf\u00e9 \U0001F600");
  EXPECT_EQ(s, "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(s.ToUtf16(), u"caf\u00e9 \U0001F600");
  // A null UTF-16 pointer gives an empty text rather than failing.
  EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)), "");
}

TEST(CString, BufferAndTokens) {
  CString s;
  char* buffer = s.GetBuffer(16);
  // GetBuffer(16) leaves room for 16 characters and a terminator, hence 17 for snprintf.
  // ReleaseBuffer then takes the length from the terminator, giving 3.
  std::snprintf(buffer, 17, "%s", "abc");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(s.GetLength(), 3);
  CString list("a,,b;c");
  int pos = 0;
  std::vector<std::string> tokens;
  // Tokenize skips empty tokens such as the one between ",," and sets pos to -1 once no token is
  // left, so pos is tested before each token is kept.
  for (CString token = list.Tokenize(",;", pos); pos != -1; token = list.Tokenize(",;", pos))
    tokens.push_back(token.str());
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(CString, StringTableLookups) {
  zentrix::ui::RegisterStrings({{900001, "Item %d of %s"}});
  CString s;
  EXPECT_TRUE(s.FormatId(900001, 3, "menu"));
  EXPECT_EQ(s, "Item 3 of menu");
  EXPECT_TRUE(s.LoadString(900001));
  // A failed lookup also empties the text, as the next line checks.
  EXPECT_FALSE(s.LoadString(900002));
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace

namespace {

TEST(CString, MixesWithStdString) {
  const std::string folder = "/opt/zentrix";
  const CString name("Templates");
  // CString joins with std::string through + and == in either order.
  EXPECT_EQ(folder + name, "/opt/zentrix" + std::string("Templates"));
  EXPECT_EQ(name + std::string("/x"), "Templates/x");
  EXPECT_TRUE(name == std::string("Templates"));
  EXPECT_TRUE(std::string("Templates") == name);
  EXPECT_TRUE(CString("a") != CString("b"));
}

TEST(CString, TextObjectsAsFormatArguments) {
  const CString name("Blue");
  const std::string folder("Templates");
  CString s;
  // %s takes std::string and CString arguments directly, not only char pointers.
  s.Format("%s\\%s %d", folder, name, 3);
  EXPECT_EQ(s, "Templates\\Blue 3");
  s.AppendFormat(" [%s]", name);
  EXPECT_EQ(s, "Templates\\Blue 3 [Blue]");
  zentrix::ui::RegisterStrings({{900010, "Template %s not found."}});
  EXPECT_TRUE(s.FormatId(900010, name));
  EXPECT_EQ(s, "Template Blue not found.");
  EXPECT_EQ(zentrix::ui::FormatText("%s-%s", name, "x"), "Blue-x");
}

}  // namespace
