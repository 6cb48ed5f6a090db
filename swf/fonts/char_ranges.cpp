/*
 * Turns a requested range name into code ranges and then into the flat list of 16-bit code units
 * to embed. AddCharacterRanges appends the ranges of the matching row of a fixed, shared table.
 * BuildCharacterSet calls it and then expands every range on the set, in order.
 */
#include "swf/fonts/char_ranges.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

// Ranges that close many of the alphabet entries: general punctuation, currency, letterlike.
#define ZX_SYMBOL_RANGES                \
  {0x2000, 0x206F}, {0x20A0, 0x20CF}, { \
    0x2100, 0x2183                      \
  }

// One row of the table: the exact name a request must match and its inclusive code point ranges.
struct NamedRanges {
  std::string_view name;
  std::initializer_list<CharRange> ranges;
};

const NamedRanges kRangeTable[] = {
    {"Uppercase", {{0x0041, 0x005A}}},
    {"Lowercase", {{0x0061, 0x007A}}},
    {"Numerals", {{0x0030, 0x0039}}},
    {"Punctuation",
     {{0x0020, 0x002F},
      {0x003A, 0x0040},
      {0x005B, 0x0060},
      {0x007B, 0x007E},
      {0x02C6, 0x02C6},
      {0x02DC, 0x02DC},
      {0x2013, 0x2014},
      {0x2018, 0x201A},
      {0x201C, 0x201E},
      {0x2020, 0x2022},
      {0x2026, 0x2026},
      {0x2030, 0x2030},
      {0x2039, 0x203A},
      {0x20AC, 0x20AC},
      {0x2122, 0x2122}}},
    {"BasicLatin", {{0x0020, 0x007E}}},
    {"ChineseAll",
     {{0x00B7, 0x00B7},
      {0x2014, 0x2014},
      {0x2018, 0x2019},
      {0x201C, 0x201D},
      {0x2026, 0x2026},
      {0x3000, 0x303F},
      {0x3105, 0x312C},
      {0x31A0, 0x31BF},
      {0x4E00, 0x9FAF},
      {0xF900, 0xFAFF},
      {0xFF01, 0xFF60},
      {0xFFE5, 0xFFE5}}},
    {"HangulAll",
     {{0x0020, 0x007E},
      {0x1100, 0x11F9},
      {0x3000, 0x303F},
      {0x3131, 0x318E},
      {0x327F, 0x327F},
      {0xAC00, 0xD7A3},
      {0xFF01, 0xFF60}}},
    {"JapaneseKana", {{0x3000, 0x303F}, {0x3041, 0x30FF}, {0xFF61, 0xFF9F}}},
    {"Japanese", {{0xFF62, 0xFF9F}}},
    {"Thai", {{0x0E01, 0x0E5B}}},
    {"Devanagari", {{0x0900, 0x097F}}},
    {"LatinI", {{0x0020, 0x0020}, {0x00A1, 0x00FF}, ZX_SYMBOL_RANGES}},
    {"LatinExtendedA", {{0x0100, 0x01FF}, ZX_SYMBOL_RANGES}},
    {"LatinExtendedB", {{0x0180, 0x024F}, ZX_SYMBOL_RANGES}},
    {"LatinExtendedAdd'I", {{0x1E00, 0x1EFF}, ZX_SYMBOL_RANGES}},
    {"Greek", {{0x0374, 0x03F2}, {0x1F00, 0x1FFE}, ZX_SYMBOL_RANGES}},
    {"Cyrillic", {{0x0400, 0x04CE}, ZX_SYMBOL_RANGES}},
    // Armenian is the one block; no second range (it would add FFFC..FFFF and a NUL).
    {"Armenian", {{0x0530, 0x058F}}},
    {"Arabic", {{0x0600, 0x06FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}}},
    {"Hebrew", {{0x05B0, 0x05FF}, ZX_SYMBOL_RANGES, {0xFB1D, 0xFB4F}}},
};

#undef ZX_SYMBOL_RANGES

}  // namespace

void AddCharacterRanges(CharacterSet& set) {
  for (const NamedRanges& entry : kRangeTable) {
    // Comparing a string_view with a std::string is exact and case-sensitive. The first matching
    // row ends the search, so an unknown name leaves the ranges untouched.
    if (entry.name == set.name) {
      // Appends rather than replaces, so calling this twice for one set duplicates its ranges.
      set.ranges.insert(set.ranges.end(), entry.ranges.begin(), entry.ranges.end());
      return;
    }
  }
}

void BuildCharacterSet(CharacterSet& set) {
  AddCharacterRanges(set);
  // Expands every range on the set, including any that were there before the lookup. Characters
  // are appended without removing duplicates, so "Uppercase" alone adds 26 code units, 0x41 to
  // 0x5A.
  for (const CharRange& range : set.ranges) {
    // Clamping to 1..0xFFFF keeps the cast below lossless. A range {0x0000, 0x0005} yields 1 to 5,
    // and a range wholly above 0xFFFF gets first > last and adds nothing.
    const int32_t first = std::max<int32_t>(range.first, 1);
    const int32_t last = std::min<int32_t>(range.last, 0xFFFF);
    for (int32_t code = first; code <= last; ++code) set.characters.push_back(static_cast<uint16_t>(code));
  }
}
