// Code-page conversions: UTF-8 <-> UTF-16 in char16_t, Win32 buffer-size rules, malformed input.
#include "platform/win32/codepage.h"

#include <gtest/gtest.h>

namespace {

using zentrix::win32::Utf16ToUtf8;
using zentrix::win32::Utf8ToUtf16;

TEST(CodePage, RoundTripsAndReplacesMalformedInput) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // Each valid case must convert both ways; the embedded zero checks that lengths, not
  // terminators, bound the strings.
  const Case valid[] = {
      {"ascii", "Menu", u"Menu"},
      {"two-byte", "\xC3\xA9", u"\u00e9"},
      {"three-byte", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4e2d\u6587"},
      {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : valid) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
  }
  // In every case the expected text has one U+FFFD for each byte of the bad sequence: one for the
  // stray byte, two for the truncated pair, up to four.
  const Case malformed[] = {
      {"stray continuation",
       "a\x80"
       "b",
       u"a\uFFFDb"},
      {"truncated sequence", "\xE4\xB8", u"\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : malformed) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
  // A lone surrogate unit cannot be encoded, so it is replaced by a three-byte sequence.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  // This counts characters, not bytes: sequences of 1, 2 and 4 bytes give 3.
  EXPECT_EQ(zentrix::win32::CountUtf8Characters("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
}

TEST(CodePage, Win32BufferRules) {
  // -1 includes the terminating zero; size 0 asks for the size; a short buffer fails.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "h\xC3\xA9", -1, nullptr, 0), 3);
  char16_t wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"h\u00e9");
  // Five units cannot fit in 2, so the call fails with 0 instead of truncating.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "hello", 5, wide, 2), 0);
  // Any other code page gives 0.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "x", 1, wide, 8), 0);
  // 'h' takes 1 byte and the second character 2, and -1 adds the terminator: 4.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"h\u00e9", -1, nullptr, 0), 4);
  char narrow[8] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"h\u00e9", -1, narrow, 8), 4);
  EXPECT_STREQ(narrow, "h\xC3\xA9");
  // Without -1 no terminator is counted; the 3 bytes do not fit in 2.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"h\u00e9", 2, narrow, 2), 0);
}

}  // namespace
