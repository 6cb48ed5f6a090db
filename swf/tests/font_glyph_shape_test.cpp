// Glyph outlines as SHAPE records: golden bits for the writer, the reader over them, refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/fonts/font_face.h"
#include "swf/fonts/glyph_shape.h"
#include "swf/stream/bit_stream.h"

namespace {

using SWFMovieData::EdgePoint;

// Builds one outline point with kind stored in flags. The cases below use 1 for a move, 0 for a
// line end, and 4 for a curve control point whose following point is the anchor. Kind 2 marks a
// point whose coordinates the writer emits unchanged as the delta, as the last golden case shows.
EdgePoint Pt(int32_t x, int32_t y, uint8_t kind) {
  EdgePoint p;
  p.x = x;
  p.y = y;
  p.flags = kind;
  return p;
}

// Bytes from groups of bit characters ("0101 1"), padded with zeros to a whole byte.
std::vector<uint8_t> GlyphBits(std::initializer_list<const char*> groups) {
  std::string bits;
  for (const char* g : groups) {
    for (const char* c = g; *c; ++c) {
      // Any character other than 0 or 1 is dropped, so the spaces in the groups only separate
      // fields for the reader of the test.
      if (*c == '0' || *c == '1') bits += *c;
    }
  }
  while (bits.size() % 8 != 0) bits += '0';
  // After zero padding, the 8 header bits, the 7 of the first record and the 6 of the end record
  // (21 bits) fill 24 bits. Read eight at a time in base 2 with std::stoi, they give 10 0A 00, the
  // no-contours golden value.
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; i < bits.size(); i += 8)
    bytes.push_back(static_cast<uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  return bytes;
}

std::vector<uint8_t> WriteGlyphBytes(const std::vector<EdgePoint>& points) {
  // The vector holds 8 bytes more than the 4096 the stream is opened with, so a byte written just
  // past the stream's limit still lands in owned memory while the overrun flag reports it.
  std::vector<uint8_t> buffer(4096 + 8, 0);
  CBitStream s;
  BitStreamOpen(s, buffer.data(), 4096);
  WriteGlyphShape(s, points);
  EXPECT_FALSE(BitStreamOverrun(s));
  // The buffer is cut to the bytes the stream actually used, including a partly filled last byte.
  buffer.resize(BitStreamByteCount(s));
  return buffer;
}

// Collects everything ReadGlyphShape fills through GlyphShapeTarget, plus its return value. result
// starts at -1 so a read that never ran can pass neither as a refusal (0) nor as a success (1).
struct GlyphReadBack {
  std::vector<EdgePoint> outline;
  std::vector<SWFMovieData::StyleChange> styles;
  std::vector<SWFMovieData::FillStyle> fills;
  std::vector<SWFMovieData::LineStyle> lines;
  int result = -1;
};

// bytes is taken by value, so the stream reads a copy that lives as long as this call. version
// defaults to 1, the value the glyph cases use.
GlyphReadBack ReadGlyphBytes(std::vector<uint8_t> bytes, int version = 1) {
  GlyphReadBack r;
  CBitStream s;
  BitStreamOpen(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
  r.result = ReadGlyphShape(s, GlyphShapeTarget{r.outline, r.styles, r.fills, r.lines}, version);
  return r;
}

const char* kHeader = "0001 0000";       // NumFillBits 1, NumLineBits 0
const char* kFirstRecord = "0 00010 1";  // style change: fill style 0 = 1, no move
// A non-edge record with all five flags clear ends the shape.
const char* kEnd = "000000";

TEST(GlyphShape, GoldenBits) {
  // Edge records start with the type bit, then the straight bit, then four bits NumBits; each
  // value then takes NumBits + 2 bits. The line of 100 has 0110, so 8 bits, 01100100; the -3 line
  // has 3 bits, 101, after general 0 and vertical 1; the general line writes 5 and -1 in 4 bits
  // each. The curve (straight bit 0) writes its control point (1, 0), then the anchor relative to
  // the control point, (1, 0) again.
  struct Case {
    const char* name;
    std::vector<EdgePoint> points;
    std::vector<uint8_t> bytes;
  };
  // A move record sets only the MoveTo flag, then five bits of size and both coordinates. In the
  // last case, -1024 and 7 take 12 bits each. The kind-2 point after it is written as a delta of 3
  // in 3 bits, not as its distance from -1024.
  const Case cases[] = {
      {"no contours", {}, {0x10, 0x0A, 0x00}},
      {"move to the origin",
       {Pt(0, 0, 1)},
       GlyphBits({kHeader, kFirstRecord, "0 00001", "00010", "00", "00", kEnd})},
      {"horizontal line of 100",
       {Pt(100, 0, 0)},
       GlyphBits({kHeader, kFirstRecord, "1 1 0110", "0 0", "01100100", kEnd})},
      {"vertical line of -3",
       {Pt(0, -3, 0)},
       GlyphBits({kHeader, kFirstRecord, "1 1 0001", "0 1", "101", kEnd})},
      {"general line",
       {Pt(5, -1, 0)},
       GlyphBits({kHeader, kFirstRecord, "1 1 0010", "1", "0101", "1111", kEnd})},
      {"unit curve",
       {Pt(1, 0, 4), Pt(2, 0, 0)},
       GlyphBits({kHeader, kFirstRecord, "1 0 0000", "01", "00", "01", "00", kEnd})},
      {"move then relative line",
       {Pt(-1024, 7, 1), Pt(3, 0, 2)},
       GlyphBits({kHeader, kFirstRecord, "0 00001", "01100", "110000000000", "000000000111", "1 1 0001",
                  "0 0", "011", kEnd})},
  };
  for (const Case& c : cases) {
    // All cases share one EXPECT, so the trace names the failing case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteGlyphBytes(c.points), c.bytes);
  }
}

TEST(GlyphShape, ReadingBackGivesAbsolutePointsAndOnlyTheEmptyStyleTriple) {
  const std::vector<EdgePoint> points = {Pt(10, -700, 1),  Pt(400, -700, 0), Pt(500, -350, 4),
                                         Pt(400, 0, 0),    Pt(10, 0, 0),     Pt(10, -700, 0),
                                         Pt(100, -500, 1), Pt(200, -400, 0)};
  // Two contours, each opened by a move (kind 1), with one curve control point at (500, -350). The
  // writer stores deltas, yet the reader must return the same absolute coordinates and kinds.
  const GlyphReadBack r = ReadGlyphBytes(WriteGlyphBytes(points));
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.outline.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(r.outline[i].x, points[i].x) << i;
    EXPECT_EQ(r.outline[i].y, points[i].y) << i;
    EXPECT_EQ(r.outline[i].flags, points[i].flags) << i;
    // The fill-style record at the head of every glyph is linked to no point.
    EXPECT_EQ(r.outline[i].styleChange, 0) << i;
  }
  // Only one default StyleChange comes back, even though the stream starts with a record setting
  // fill style 0 to 1. fills stays empty because no new-styles block was written.
  ASSERT_EQ(r.styles.size(), 1u);
  EXPECT_EQ(r.styles[0], SWFMovieData::StyleChange{});
  EXPECT_TRUE(r.fills.empty());
}

// An installed face's real outlines must come back point for point after a write and a read.
TEST(GlyphShape, RealGlyphRoundTrips) {
  FontFace face;
  uint8_t style = 0;
  ASSERT_EQ(face.Open("Liberation Serif", style), 1);
  for (uint16_t code : {u'g', u'@', u'Q', u'\u00e9'}) {
    std::vector<EdgePoint> points;
    OutlineBuilder builder(points);
    face.GetGlyphOutline(builder, &code, 0);
    ASSERT_FALSE(points.empty());
    const GlyphReadBack r = ReadGlyphBytes(WriteGlyphBytes(points));
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.outline.size(), points.size()) << code;
    for (std::size_t i = 0; i < points.size(); ++i) {
      ASSERT_EQ(r.outline[i].x, points[i].x);
      ASSERT_EQ(r.outline[i].y, points[i].y);
      ASSERT_EQ(r.outline[i].flags, points[i].flags);
    }
  }
}

TEST(GlyphShape, ReaderRefusesWhatGlyphsMayNotUse) {
  // A new-styles block with an extended fill count (0xFF) in a version-1 shape.
  const std::vector<uint8_t> extended =
      GlyphBits({kHeader, "0 10000", "00", "11111111", "00000001", "00000000", "00000000", "0000"});
  // The bits are the header, a new-styles record, two pad bits up to the byte boundary, and a fill
  // count of 0xFF followed by an extended count of 1. Version 1 refuses the 0xFF form.
  GlyphReadBack r = ReadGlyphBytes(extended);
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.styles.size(), 1u);  // what was read so far stays

  // A focal gradient fill in a new-styles block.
  const std::vector<uint8_t> focal =
      GlyphBits({kHeader, "0 10000", "00", "00000001", "00010011", "0000000000000000"});
  // A count of 1 and then the fill type byte; the read is refused even at version 3.
  EXPECT_EQ(ReadGlyphBytes(focal, 3).result, 0);

  // A stream that stops before its end record.
  std::vector<uint8_t> cut = WriteGlyphBytes({Pt(100, 0, 0), Pt(100, 100, 0)});
  // Dropping the last two bytes removes the end record's bits, so the reader runs out before it
  // and reports 0.
  cut.resize(cut.size() - 2);
  EXPECT_EQ(ReadGlyphBytes(cut).result, 0);

  // Every truncation of a valid glyph stays within its bytes and never claims success wrongly.
  const std::vector<uint8_t> whole =
      WriteGlyphBytes({Pt(-30, 40, 1), Pt(500, -350, 4), Pt(400, 0, 0), Pt(10, 0, 0)});
  // Every prefix length from 0 to one short of the full size is tried. The result isn't checked,
  // only that no more than the four written points come back from a copy holding just n bytes.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + n);
    const GlyphReadBack t = ReadGlyphBytes(part);
    EXPECT_LE(t.outline.size(), 4u);
  }
}

TEST(GlyphShape, NewStylesBlockAddsItsStylesWithBases) {
  // Second record: new styles with one solid fill (version 1: RGB) and one line; then fill style
  // 0 = 1 with one fill bit, which is the first new style.
  const std::vector<uint8_t> bytes = GlyphBits(
      {kHeader,    kFirstRecord, "0 10000",  "000",                               // align
       "00000001", "00000000",   "11111111", "00000000", "00000000",              // one solid red fill
       "00000001", "00010100",   "00000000", "00000000", "00000000", "11111111",  // one blue line, width 20
       "0001",     "0000",                                     // NumFillBits 1, NumLineBits 0
       "0 00011",  "00011",      "001",      "010",      "1",  // move to (1, 2) and fill style 0 = 1
       kEnd});
  // The bit count is header 8 + first record 7 + new-styles flags 6 = 21, so three pad bits start
  // the style arrays at byte 3. The record after the new block has the move and fill-style-0
  // flags, MoveBits 3, x 001 and y 010, and then the 1-bit fill index, because move fields come
  // before the style index.
  const GlyphReadBack r = ReadGlyphBytes(bytes);
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.fills.size(), 1u);
  EXPECT_EQ(r.fills[0].color, (SWFMovieData::RGBA{255, 0, 0}));
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].width, 20);
  EXPECT_EQ(r.lines[0].color, (SWFMovieData::RGBA{0, 0, 255}));
  // styles[0] is the entry a plain glyph gets too, as in the read-back test above; styles[1] comes
  // from the record after the new block.
  ASSERT_EQ(r.styles.size(), 2u);
  EXPECT_EQ(r.styles[1].fillStyle0, 1);
  ASSERT_EQ(r.outline.size(), 1u);
  EXPECT_EQ(r.outline[0].x, 1);
  EXPECT_EQ(r.outline[0].y, 2);
  EXPECT_EQ(r.outline[0].flags, kOutlineMoveTo);
  EXPECT_EQ(r.outline[0].styleChange, 2);
}

}  // namespace
