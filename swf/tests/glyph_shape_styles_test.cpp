// The style changes of a glyph stream (a font's glyph read to measure it): a change named again
// is found without a walk of those before it, and a style past the 65,535th ends the glyph
// instead of naming another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/growth_check.h"
#include "swf/fonts/glyph_shape.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"

namespace {

using SWFMovieData::CShape;

int ReadGlyph(const std::string& bytes, CShape& shape, int version) {
  CBitStream s;
  BitStreamOpen(s, const_cast<char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return ReadGlyphShape(
      s, GlyphShapeTarget{shape.outline, shape.styleChanges, shape.fillStyles, shape.lineStyles}, version);
}

std::string Written(std::vector<uint8_t>& buffer, CBitStream& s) {
  BitStreamAlignWrite(s);
  return std::string(buffer.begin(), buffer.begin() + BitStreamByteCount(s));
}

// A glyph of n distinct style changes (fill 0 in 15 bits), then n more naming the last.
std::string GlyphNamingItsLastChange(size_t n) {
  std::vector<uint8_t> buffer(n * 6 + 64);
  CBitStream s;
  BitStreamOpen(s, buffer.data(), static_cast<uint32_t>(buffer.size()));
  BitStreamWriteBits(s, 15, 4);    // fill bits
  BitStreamWriteBits(s, 0, 4);     // line bits
  BitStreamWriteBits(s, 0x01, 6);  // the first record: a move to (0, 0)
  BitStreamWriteBits(s, 0, 5);
  for (size_t i = 0; i < 2 * n; ++i) {
    BitStreamWriteBits(s, 0x02, 6);  // fill style 0
    BitStreamWriteBits(s, static_cast<uint32_t>(1 + std::min(i, n - 1) % 0x7FFF), 15);
  }
  BitStreamWriteBits(s, 0, 6);
  return Written(buffer, s);
}

TEST(GlyphShapeStyles, AChangeNamedAgainReadsInTimeThatGrowsWithTheGlyph) {
  testing::GrowthCase c;
  c.name = "glyph style changes naming the last again";
  c.n = 8000;
  c.make = GlyphNamingItsLastChange;
  c.read = [](const std::string& bytes) {
    CShape shape;
    ASSERT_EQ(ReadGlyph(bytes, shape, 1), 1);
  };
  testing::ExpectLinearGrowth(c);
}

// A record of new styles: `count` solid fills of one colour (RGBA), no line styles, then the
// fill and line bits.
void WriteNewFills(CBitStream& s, uint32_t count, uint8_t red, uint8_t green, uint8_t blue, int fillBits) {
  BitStreamWriteBits(s, 0x10, 6);
  BitStreamAlignWrite(s);
  BitStreamWriteU8(s, 0xFF);
  BitStreamWriteU16(s, static_cast<uint16_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    BitStreamWriteU8(s, SWFMovieData::kFillSolidColor);
    for (uint8_t v : {red, green, blue, uint8_t{255}}) BitStreamWriteU8(s, v);
  }
  BitStreamWriteU8(s, 0);  // no line styles
  BitStreamWriteBits(s, static_cast<uint32_t>(fillBits), 4);
  BitStreamWriteBits(s, 0, 4);
}

TEST(GlyphShapeStyles, AStylePastTheLastNameableEndsTheGlyphInsteadOfNamingAnother) {
  std::vector<uint8_t> buffer(0xFFFF * 5 + 256);
  CBitStream s;
  BitStreamOpen(s, buffer.data(), static_cast<uint32_t>(buffer.size()));
  BitStreamWriteBits(s, 1, 4);     // fill bits
  BitStreamWriteBits(s, 0, 4);     // line bits
  BitStreamWriteBits(s, 0x01, 6);  // a move to (0, 0)
  BitStreamWriteBits(s, 0, 5);
  WriteNewFills(s, 0xFFFF, 128, 128, 128, 1);  // 65,535 grey fills
  WriteNewFills(s, 3, 0, 255, 0, 2);           // the 65,536th to 65,538th, green
  BitStreamWriteBits(s, 0x02, 6);              // fill style 0: the second of the new ones
  BitStreamWriteBits(s, 2, 2);
  BitStreamWriteBits(s, 0b11, 2);  // a line 1 to the right
  BitStreamWriteBits(s, 0, 4);
  BitStreamWriteBits(s, 0, 2);
  BitStreamWriteSignedBits(s, 1, 2);
  BitStreamWriteBits(s, 0, 6);
  const std::string bytes = Written(buffer, s);
  ASSERT_FALSE(BitStreamOverrun(s));

  CShape shape;
  ReadGlyph(bytes, shape, 3);
  ASSERT_EQ(shape.fillStyles.size(), 0xFFFFu + 3);
  for (const SWFMovieData::EdgePoint& p : shape.outline) {
    if (p.styleChange == 0) continue;
    ASSERT_LE(p.styleChange, shape.styleChanges.size());
    const uint16_t fill = shape.styleChanges[p.styleChange - 1].fillStyle0;
    EXPECT_EQ(fill, 0) << "a point drawn with fill " << fill << " (grey), not the green one the glyph named";
  }
}

}  // namespace
