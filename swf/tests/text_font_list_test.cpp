// The fonts a text is written with, as the writer indexes them: found by face and flags (the first
// of each), a character's first glyph, and the widest fields every font asks for, against the
// walks they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "swf/tags/text_font_list.h"
#include "swf/tags/text_tags.h"

namespace {

using SWFMovieData::FontRecord;

std::unique_ptr<FontRecord> Font(const char* face, uint8_t flags, std::vector<uint16_t> codes,
                                 std::vector<uint16_t> advances) {
  auto font = std::make_unique<FontRecord>();
  font->faceName = face;
  font->styleFlags = flags;
  font->codeTable = std::move(codes);
  font->advances = std::move(advances);
  return font;
}

// The largest rounded advance by the rule's own walk: every glyph of every font.
uint16_t WalkedMostAdvance(const std::vector<FontRecord*>& fonts, uint16_t size) {
  uint16_t best = 0;
  for (const FontRecord* font : fonts)
    for (uint32_t g = 0; g < font->codeTable.size(); ++g)
      best = std::max(best, RoundedAdvance(*font, g, size));
  return best;
}

TEST(TextFontList, FindsTheFirstFontOfAFaceAndFlagsAndItsFirstGlyphOfACode) {
  auto first = Font("Face", 0, {'b', 'a', 'a'}, {});
  auto bold = Font("Face", 1, {'a'}, {});
  auto again = Font("Face", 0, {'a'}, {});
  auto prefix = Font("Fac", 0, {}, {});
  TextFontList fonts{first.get(), nullptr, bold.get(), again.get(), prefix.get()};
  struct Case {
    const char* face;
    uint8_t flags;
    const FontRecord* found;
  };
  for (const Case& c :
       {Case{"Face", 0, first.get()}, Case{"Face", 1, bold.get()}, Case{"Fac", 0, prefix.get()},
        Case{"Face", 2, nullptr}, Case{"Faces", 0, nullptr}, Case{"", 0, nullptr}})
    EXPECT_EQ(fonts.Find(c.face, c.flags), c.found) << c.face << " " << int(c.flags);
  EXPECT_EQ(fonts.GlyphOf(*first, 'a'), 1);  // of two glyphs of one code, the first
  EXPECT_EQ(fonts.GlyphOf(*first, 'b'), 0);
  EXPECT_EQ(fonts.GlyphOf(*first, 'z'), 0);  // a code the font lacks
  EXPECT_EQ(fonts.MostGlyphs(), 3);
}

// The rounded advance wraps where the scaled advance passes 16 bits and where the rounding does:
// advances around every such point, at sizes that reach each, against the walk.
TEST(TextFontList, TheWidestRoundedAdvanceIsTheWalksAtEverySize) {
  std::mt19937 random(7);
  const std::vector<uint16_t> sizes = {0, 1, 20, 240, 1023, 1024, 1025, 4096, 16385, 40000, 65534, 65535};
  for (uint16_t size : sizes) {
    for (int round = 0; round < 40; ++round) {
      std::vector<std::unique_ptr<FontRecord>> owned;
      std::vector<FontRecord*> fonts;
      TextFontList list;
      const int count = 1 + round % 4;
      for (int f = 0; f < count; ++f) {
        std::vector<uint16_t> codes, advances;
        const int glyphs = static_cast<int>(random() % 6);
        for (int g = 0; g < glyphs; ++g) {
          uint32_t advance = random() & 0xFFFF;
          if (size > 0 && random() % 2) {
            // Next to a point where the scaled advance wraps or its rounding passes 16 bits.
            const uint64_t wrap = (random() % 64) * 0x10000 + (random() % 2 ? 65520 : 0);
            advance = static_cast<uint32_t>(std::min<uint64_t>(wrap * 1024 / size + random() % 3, 0xFFFF));
            if (random() % 2 && advance > 0) --advance;
          }
          codes.push_back(static_cast<uint16_t>(g));
          advances.push_back(static_cast<uint16_t>(advance));
        }
        if (glyphs > 0 && random() % 4 == 0) advances.pop_back();  // a glyph without an advance
        owned.push_back(Font("F", static_cast<uint8_t>(f), codes, advances));
        fonts.push_back(owned.back().get());
        list.Add(fonts.back());
      }
      EXPECT_EQ(list.MostRoundedAdvance(size), WalkedMostAdvance(fonts, size)) << "size " << size;
    }
  }
}

// The writer measures a font as it writes it: what the font gave before goes, what it holds now
// counts.
TEST(TextFontList, AFontTakenInAgainCountsWithWhatItHoldsNow) {
  auto wide = Font("Wide", 0, {'a', 'b', 'c'}, {4096, 4096, 0});
  auto narrow = Font("Narrow", 0, {'a'}, {512});
  TextFontList fonts{wide.get(), narrow.get()};
  EXPECT_EQ(fonts.MostRoundedAdvance(1024), 4100);
  EXPECT_EQ(fonts.GlyphOf(*wide, 'c'), 2);
  wide->codeTable = {'c'};
  wide->advances = {100};
  fonts.Refresh(wide.get());
  EXPECT_EQ(fonts.MostRoundedAdvance(1024), 520);
  EXPECT_EQ(fonts.MostGlyphs(), 1);
  EXPECT_EQ(fonts.GlyphOf(*wide, 'c'), 0);
  EXPECT_EQ(fonts.GlyphOf(*wide, 'a'), 0);
  auto other = Font("Other", 0, {'x'}, {1000});
  fonts.Refresh(other.get());  // not in the list: nothing
  EXPECT_EQ(fonts.MostRoundedAdvance(1024), 520);
  EXPECT_EQ(TextFontList().MostRoundedAdvance(1024), 0);
}

}  // namespace
