// Style indices past what a shape's style changes can name: a style-change record that names a
// style added by a later style array, past the 65,535th, ends the shape instead of naming another.
#include <gtest/gtest.h>

#include <vector>

#include "swf/stream/bit_stream.h"
#include "swf/tags/shape_tags.h"
#include "swf/tests/movie_fixtures.h"

namespace {

using namespace swf_test;

constexpr uint32_t kFullArray = 0xFFFF;

struct StyleWrapCase {
  const char* name;
  bool lines;  // the full array and the index past it are line styles; else fill styles
};

void WriteStyleArrays(CBitStream& s, uint32_t fills, uint32_t lines, const std::vector<RGBA>& colors) {
  auto count = [&](uint32_t n) {
    BitStreamWriteU8(s, 0xFF);
    BitStreamWriteU16(s, n);
  };
  auto color = [&](uint32_t i) {
    const RGBA& c = colors[i % colors.size()];
    for (uint8_t v : {c.red, c.green, c.blue, c.alpha}) BitStreamWriteU8(s, v);
  };
  count(fills);
  for (uint32_t i = 0; i < fills; ++i) {
    BitStreamWriteU8(s, kFillSolidColor);
    color(i);
  }
  count(lines);
  for (uint32_t i = 0; i < lines; ++i) {
    BitStreamWriteU16(s, 20);
    color(i);
  }
}

// A move to (x, 0) naming style `index` (of the kind the case uses) in `bits` bits, then a line.
void WriteMoveAndLine(CBitStream& s, bool lines, uint32_t index, int bits, int32_t x) {
  BitStreamWriteBits(s, lines ? 0x09 : 0x03, 6);  // StateLineStyle or StateFillStyle0, StateMoveTo
  BitStreamWriteBits(s, 8, 5);
  BitStreamWriteSignedBits(s, x, 8);
  BitStreamWriteSignedBits(s, 0, 8);
  BitStreamWriteBits(s, index, bits);
  BitStreamWriteBits(s, 0b11, 2);  // straight edge, 2-bit deltas, horizontal
  BitStreamWriteBits(s, 0, 4);
  BitStreamWriteBits(s, 0b00, 2);
  BitStreamWriteSignedBits(s, 1, 2);
}

TEST(ShapeStyleIndex, AStylePastTheLastNameableEndsTheShapeInsteadOfNamingAnother) {
  const RGBA grey(128, 128, 128, 255), red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
  for (const StyleWrapCase& c : {StyleWrapCase{"fill styles", false}, StyleWrapCase{"line styles", true}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> body(kFullArray * 7 + 256);
    CBitStream s;
    BitStreamOpen(s, body.data(), static_cast<uint32_t>(body.size()));
    // 65,535 grey styles, and a grey line drawn with the first.
    WriteStyleArrays(s, c.lines ? 0 : kFullArray, c.lines ? kFullArray : 0, {grey});
    BitStreamWriteBits(s, c.lines ? 0 : 1, 4);
    BitStreamWriteBits(s, c.lines ? 1 : 0, 4);
    WriteMoveAndLine(s, c.lines, 1, 1, 0);
    // New styles red, green and blue (the 65,536th to 65,538th), and a line naming green.
    BitStreamWriteBits(s, 0x10, 6);
    BitStreamAlignWrite(s);
    WriteStyleArrays(s, c.lines ? 0 : 3, c.lines ? 3 : 0, {red, green, blue});
    BitStreamWriteBits(s, c.lines ? 0 : 2, 4);
    BitStreamWriteBits(s, c.lines ? 2 : 0, 4);
    WriteMoveAndLine(s, c.lines, 2, 2, 10);
    BitStreamWriteBits(s, 0, 6);
    BitStreamAlignWrite(s);
    ASSERT_FALSE(BitStreamOverrun(s));

    CBitStream in;
    BitStreamOpen(in, body.data(), BitStreamByteCount(s));
    CShape shape;
    ReadShapeWithStyle(in, shape, 3);
    ASSERT_EQ(c.lines ? shape.lineStyles.size() : shape.fillStyles.size(), kFullArray + 3);
    // The grey line, and nothing drawn with another style in its place.
    ASSERT_EQ(shape.outline.size(), 2u);
    ASSERT_EQ(shape.styleChanges.size(), 1u);
    EXPECT_EQ(c.lines ? shape.styleChanges[0].lineStyle : shape.styleChanges[0].fillStyle0, 1);
  }
}

}  // namespace
