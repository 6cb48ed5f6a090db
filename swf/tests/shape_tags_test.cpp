// DefineShape records: golden bytes of the writer and reading them back.
#include <gtest/gtest.h>

#include <memory>

#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/tag_test_util.h"

namespace {

using namespace swf_test;

std::unique_ptr<CShape> RedSquare() {
  auto owned = std::make_unique<CShape>();
  CShape& shape = *owned;
  FillStyle fill;
  fill.color = RGBA(255, 0, 0, 128);
  shape.fillStyles.push_back(fill);
  shape.styleChanges.push_back(StyleChange{0, 0, 1});
  shape.outline = {{0, 0, 1, kEdgeMoveTo}, {100, 0, 0, 0}, {100, 100, 0, 0}, {0, 100, 0, 0}, {0, 0, 0, 0}};
  return owned;
}

Bytes ShapeRecordBytes(CShapeTagVersion& tag, const CShape& shape) {
  tag.SetCharacterId(1);
  EXPECT_EQ(tag.WriteDefinition(shape), 1);
  return TakeRecord(tag);
}

TEST(ShapeTags, SquareAsDefineShape3) {
  TagDefineShape3 tag;
  Bytes record = ShapeRecordBytes(tag, *RedSquare());
  const Bytes body = swf_test::RedSquareShape3Body();
  EXPECT_EQ(record, Cat({{static_cast<uint8_t>(body.size()), 0x08}, body}));
  EXPECT_EQ(tag.GetShapeBounds(), (Rect{1, 101, 1, 101}));
}

TEST(ShapeTags, VersionDecidesAlphaAndStyleCountEscape) {
  auto owned = RedSquare();
  const CShape& shape = *owned;
  TagDefineShape one;
  Bytes v1 = ShapeRecordBytes(one, shape);
  // DefineShape: three colour bytes, code 2.
  EXPECT_EQ((v1[0] | (v1[1] << 8)) >> 6, kTagDefineShape);
  EXPECT_EQ(Bytes(v1.begin() + 2 + 2 + 5, v1.begin() + 2 + 2 + 5 + 7),
            (Bytes{0x01, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x11}));

  for (size_t count : {254u, 255u}) {
    CShape many;
    many.fillStyles.resize(count);
    TagDefineShape3 tag;
    Bytes r = ShapeRecordBytes(tag, many);
    size_t at = r[1] == 0x08 && (r[0] & 63) == 63 ? 6 : 2;  // header
    at += 2 + 1;                                            // id, empty RECT n=2 -> 1 byte... see below
    (void)at;
    // Locate the fill count right after the 1-byte RECT of an empty shape (bounds 1,1,1,1: n=2).
    const size_t header = (r[0] & 63) == 63 ? 6 : 2;
    const size_t countAt = header + 2 + 2;
    if (count == 254) {
      EXPECT_EQ(r[countAt], 254);
    } else {
      EXPECT_EQ(r[countAt], 255);
      EXPECT_EQ(r[countAt + 1], 255);
      EXPECT_EQ(r[countAt + 2], 0);
    }
  }
}

TEST(ShapeTags, ZeroLengthEdgeAndCurves) {
  CShape shape;
  shape.lineStyles.resize(1);
  shape.lineStyles[0].width = 20;
  shape.styleChanges.push_back(StyleChange{1, 0, 0});
  shape.outline = {{0, 0, 1, kEdgeMoveTo}, {0, 0, 0, 0}, {10, 10, 0, kEdgeCurveControl}, {20, 0, 0, 0}};
  TagDefineShape3 tag;
  Bytes record = ShapeRecordBytes(tag, shape);
  // After ids, bounds, styles: move with the line style, a zero edge, then a curve.
  const Bytes records = Bits(
      "001111 00010 00 00 0 0 1"
      "11 0000 0 1 00"
      "10 0011 01010 01010 01010 10110"
      "000000");
  ASSERT_GE(record.size(), records.size());
  EXPECT_EQ(Bytes(record.end() - records.size(), record.end()), records);

  // Read back: absolute points, the curve as control plus anchor.
  TagDefineShape3 reader(
      TagRecord{kTagDefineShape3, static_cast<uint32_t>(record.size() - 2), record.data(), 2});
  CShape back;
  EXPECT_EQ(reader.ParseDefinition(back), 1);
  ASSERT_EQ(back.outline.size(), 4u);
  EXPECT_EQ(back.outline[2].flags, kEdgeCurveControl);
  EXPECT_EQ(back.outline[2].x, 10);
  EXPECT_EQ(back.outline[3].x, 20);
  EXPECT_EQ(back.outline[3].y, 0);
  ASSERT_EQ(back.lineStyles.size(), 1u);
  EXPECT_EQ(back.lineStyles[0].width, 20);
  EXPECT_EQ(back.GetKeptTag(), &reader);
  back.ReleaseKeptTag();  // the reader object lives on the stack here
}

TEST(ShapeTags, SquareReadsBackAndSharesStyleChanges) {
  auto owned = RedSquare();
  const CShape& square = *owned;
  TagDefineShape3 tag;
  Bytes record = ShapeRecordBytes(tag, square);
  TagDefineShape3 reader(
      TagRecord{kTagDefineShape3, static_cast<uint32_t>(record.size() - 2), record.data(), 2});
  CShape back;
  ASSERT_EQ(reader.ParseDefinition(back), 1);
  back.ReleaseKeptTag();
  ASSERT_EQ(back.outline.size(), square.outline.size());
  for (size_t i = 0; i < square.outline.size(); ++i) {
    EXPECT_EQ(back.outline[i].x, square.outline[i].x) << i;
    EXPECT_EQ(back.outline[i].y, square.outline[i].y) << i;
  }
  ASSERT_EQ(back.styleChanges.size(), 1u);
  EXPECT_EQ(back.styleChanges[0], (StyleChange{0, 0, 1}));
  EXPECT_EQ(back.fillStyles[0].color, RGBA(255, 0, 0, 128));
  EXPECT_EQ(reader.GetCharacterId(), 1);

  // Every truncation of the body reads without running past it.
  for (uint32_t cut = 0; cut + 2 < record.size(); ++cut) {
    Bytes copy(record.begin(), record.begin() + 2 + cut);
    TagDefineShape3 r(TagRecord{kTagDefineShape3, cut, copy.data(), 2});
    CShape s;
    r.ParseDefinition(s);
    s.ReleaseKeptTag();
  }
}

// A move whose field width is 0 moves the pen to (0, 0), as a move of width 1 to (0, 0) would: the
// edge after it starts there, and the point is a move, not a line to where the pen was.
TEST(ShapeTags, AMoveOfWidthZeroGoesToTheOrigin) {
  Bytes bytes = Cat({{0x00, 0x00, 0x00},          // no fill styles, no line styles, 0 index bits
                     Bits("000001 00011 010 010"  // move to (2, 2)
                          "11 0000 0 1 01"        // down 1
                          "000001 00000"          // move of width 0
                          "11 0000 0 0 01"        // right 1
                          "000000")});
  CBitStream s;
  BitStreamOpen(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
  CShape shape;
  EXPECT_EQ(ReadShapeWithStyle(s, shape, 3), 1);
  const std::vector<EdgePoint> expected = {
      {2, 2, 0, kEdgeMoveTo}, {2, 3, 0, 0}, {0, 0, 0, kEdgeMoveTo}, {1, 0, 0, 0}};
  ASSERT_EQ(shape.outline.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shape.outline[i].x, expected[i].x) << i;
    EXPECT_EQ(shape.outline[i].y, expected[i].y) << i;
    EXPECT_EQ(shape.outline[i].flags, expected[i].flags) << i;
  }
}

// DefineShape4 is DefineShape3 with the edge bounds and a flags byte after the shape bounds, and
// lines (LINESTYLE2) with two flag bytes before their colour.
TEST(ShapeTags, SquareAsDefineShape4) {
  auto owned = RedSquare();
  CShape& shape = *owned;
  TagDefineShape4 tag;
  Bytes record = ShapeRecordBytes(tag, shape);
  const Bytes body3 = swf_test::RedSquareShape3Body();
  const Bytes edgeBounds = Bits("01000 00000000 01100100 00000000 01100100 000");  // 0, 100, 0, 100
  const Bytes body = Cat(
      {Bytes(body3.begin(), body3.begin() + 7), edgeBounds, {0x00}, Bytes(body3.begin() + 7, body3.end())});
  EXPECT_EQ(record, Cat({{static_cast<uint8_t>(body.size() | (kTagDefineShape4 << 6)),
                          static_cast<uint8_t>(kTagDefineShape4 >> 2)},
                         body}));

  LineStyle line;
  line.width = 20;
  line.color = RGBA(1, 2, 3, 4);
  shape.lineStyles.push_back(line);
  TagDefineShape4 lined;
  record = ShapeRecordBytes(lined, shape);
  // Header 2, id 2, bounds 5 (-19 to 121: 8-bit fields), edge bounds 5.
  const size_t flagsAt = 2 + 2 + 5 + 5;
  const size_t linesAt = flagsAt + 1 + 1 + 1 + 4;  // fill count, type, RGBA
  ASSERT_GT(record.size(), linesAt + 9);
  EXPECT_EQ(record[flagsAt], 0x01);  // scaling strokes
  EXPECT_EQ(Bytes(record.begin() + linesAt, record.begin() + linesAt + 9),
            (Bytes{0x01, 20, 0, 0x00, 0x00, 1, 2, 3, 4}));
  TagDefineShape4 reader(
      TagRecord{kTagDefineShape4, static_cast<uint32_t>(record.size() - 2), record.data(), 2});
  CShape back;
  ASSERT_EQ(reader.ParseDefinition(back), 1);
  back.ReleaseKeptTag();
  EXPECT_EQ(reader.GetEdgeBounds(), (Rect{0, 100, 0, 100}));
  ASSERT_EQ(back.lineStyles.size(), 1u);
  EXPECT_EQ(back.lineStyles[0].width, 20);
  EXPECT_EQ(back.lineStyles[0].color.alpha, 4);
  EXPECT_EQ(back.outline.size(), shape.outline.size());
}

TEST(ShapeTags, EstimateCoversTheWrittenBody) {
  auto owned = RedSquare();
  CShape& shape = *owned;
  for (int i = 0; i < 50; ++i) shape.outline.push_back({-30000 + i * 1000, 20000 - i * 7, 0, kEdgeRelative});
  TagDefineShape3 tag;
  Bytes record = ShapeRecordBytes(tag, shape);
  EXPECT_LE(record.size() - 2, EstimateShapeSize(shape) + 32);
}

}  // namespace
