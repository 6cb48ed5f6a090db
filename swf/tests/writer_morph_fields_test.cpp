// Morph shapes whose values fit their fields, written through libravlin.so as a caller writes
// them and read back: gradients that spread and interpolate their colours as the model says, and
// edges longer than one edge record reaches, written in pieces in step at both ends. The edge
// lists are also counted here record by record, apart from the library's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/message_box.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/written_fields.h"

#ifdef RAVLIN_SO_PATH

namespace {

using namespace swf_test;

// Bits of a record body, most significant first.
class BodyBits {
 public:
  BodyBits(const std::vector<uint8_t>& body, size_t byte) : body_(body), bit_(byte * 8) {}
  uint32_t Read(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit_) v = v << 1 | ((body_.at(bit_ / 8) >> (7 - bit_ % 8)) & 1);
    return v;
  }
  void Skip(int n) { bit_ += static_cast<size_t>(n); }
  size_t Byte() const { return (bit_ + 7) / 8; }

 private:
  const std::vector<uint8_t>& body_;
  size_t bit_;
};

// The records of one edge list that starts at `byte` with its fill and line bit counts.
struct EdgeList {
  size_t edges = 0, moves = 0;
};

EdgeList CountEdgeRecords(const std::vector<uint8_t>& body, size_t byte) {
  BodyBits bits(body, byte);
  const int fillBits = static_cast<int>(bits.Read(4));
  const int lineBits = static_cast<int>(bits.Read(4));
  EdgeList list;
  for (;;) {
    if (bits.Read(1)) {  // an edge: straight, or curved with four deltas
      const bool straight = bits.Read(1);
      const int n = static_cast<int>(bits.Read(4)) + 2;
      if (!straight)
        bits.Skip(4 * n);
      else if (bits.Read(1))
        bits.Skip(2 * n);
      else
        bits.Skip(1 + n);
      ++list.edges;
      continue;
    }
    const uint32_t flags = bits.Read(5);
    if (flags == 0) return list;
    EXPECT_EQ(flags & 0x10, 0u) << "new styles in a morph";
    if (flags & 0x01) {
      bits.Skip(2 * static_cast<int>(bits.Read(5)));
      ++list.moves;
    }
    bits.Skip(((flags & 0x02) ? fillBits : 0) + ((flags & 0x04) ? fillBits : 0) +
              ((flags & 0x08) ? lineBits : 0));
  }
}

// Both edge lists of a DefineMorphShape whose one fill is solid and which has no lines.
struct MorphEdgeLists {
  EdgeList start, end;
};

MorphEdgeLists CountMorphEdges(const Tag& record) {
  // The id, then two rectangles of 5 + 4n bits each, byte aligned.
  size_t at = 2;
  for (int rect = 0; rect < 2; ++rect) at += (5 + 4 * (record.body.at(at) >> 3) + 7) / 8;
  const uint32_t offset = record.body.at(at) | record.body.at(at + 1) << 8 | record.body.at(at + 2) << 16 |
                          static_cast<uint32_t>(record.body.at(at + 3)) << 24;
  at += 4;
  // One solid fill pair (a count, a type and two colours of 4 bytes), no lines (a count).
  EXPECT_EQ(record.body.at(at), 1);
  EXPECT_EQ(record.body.at(at + 1), kFillSolidColor);
  return {CountEdgeRecords(record.body, at + 11), CountEdgeRecords(record.body, at + offset)};
}

std::unique_ptr<CMovie> MorphMovie(CShape* start, CShape* end) {
  auto* morph = new CMorphShape();
  morph->startShape = start;
  morph->endShape = end;
  return MovieShowing(morph);
}

size_t EdgesOf(const std::vector<EdgePoint>& outline) {
  size_t edges = 0;
  for (size_t i = 0; i < outline.size(); ++i)
    edges += !(outline[i].flags & kEdgeMoveTo) && !(i > 0 && (outline[i - 1].flags & kEdgeCurveControl));
  return edges;
}

TEST(WriterMorphFields, LongEdgesAreWrittenInPiecesInStepAtBothEnds) {
  constexpr int32_t kFar = (1 << 30) - 2;
  constexpr int32_t kLeast = -(1 << 30);    // the least a 31-bit field holds
  constexpr int32_t kMost = (1 << 30) - 1;  // the most a 31-bit field holds
  const std::vector<EdgePoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const std::vector<EdgePoint> triangle = {{0, 0}, {100, 0}, {100, 100}, {0, 0}};
  const std::vector<EdgePoint> longTriangle = {{0, 0}, {200000, 0}, {200000, 100}, {0, 0}};
  struct Case {
    const char* name;
    std::vector<EdgePoint> start, end;  // the first point of each is the move
  } cases[] = {
      {"an end edge 65,536 twips long", square, {{0, 0}, {65536, 0}, {65536, 100}, {0, 100}, {0, 0}}},
      {"a start edge 2^29 twips long", {{0, 0}, {20, 0}, {20, 1 << 29}, {0, 1 << 29}, {0, 0}}, square},
      {"long edges at both ends, the end's longer",
       {{0, 0}, {200000, 0}, {200000, 100}, {0, 100}, {0, 0}},
       {{0, 0}, {700000, 0}, {700000, 300000}, {0, 300000}, {0, 0}}},
      {"a long curve whose partner is straight",
       {{0, 0}, {200000, 0, 0, kEdgeCurveControl}, {200000, 200000}, {0, 0}},
       {{0, 0}, {100, 100}, {0, 0}}},
      {"relative edges",
       {{0, 0}, {300000, -7, 0, kEdgeRelative}, {-150000, 200001, 0, kEdgeRelative}, {0, 0}},
       triangle},
      {"a diagonal across the fields",
       triangle,
       {{-kFar, -kFar}, {kFar, kFar}, {kFar, -kFar}, {-kFar, -kFar}}},
      {"a corner at the fields' most at the end",
       square,
       {{0, 0}, {kMost, 0}, {kMost, kMost}, {0, kMost}, {0, 0}}},
      {"a corner at the fields' most at the start",
       {{kMost, kMost}, {0, kMost}, {0, 0}, {kMost, 0}, {kMost, kMost}},
       square},
      {"a square to a triangle with long edges", square, longTriangle},
      {"a triangle with long edges to a square", longTriangle, square},
      {"a corner at the fields' least",
       square,
       {{kLeast, kLeast}, {0, kLeast}, {0, 0}, {kLeast, 0}, {kLeast, kLeast}}},
  };
  for (const Case& c : cases)
    [&] {  // a row's assertion ends its row only
      SCOPED_TRACE(c.name);
      std::unique_ptr<CMovie> movie = MorphMovie(Filled(c.start), Filled(c.end));
      zentrix::ui::ScriptedResponder responder;
      responder.Answer(IDOK);  // morph shapes are among the tags the reader's question names
      const FieldsBuilt w = BuildFields(movie.get());
      ASSERT_EQ(w.result, 1) << w.told;
      const Tag* record = w.Record(kTagDefineMorphShape);
      ASSERT_TRUE(record);
      const MorphEdgeLists lists = CountMorphEdges(*record);
      EXPECT_EQ(lists.start.edges, lists.end.edges);
      EXPECT_GT(lists.start.edges, std::max(EdgesOf(c.start), EdgesOf(c.end))) << "no edge split";
      EXPECT_EQ(lists.start.moves, 1u);
      EXPECT_EQ(lists.end.moves, 1u);
      const CMorphShape* back = w.FirstMorph();
      ASSERT_TRUE(back && back->GetStartShape() && back->GetEndShape());
      ExpectOutlineReadBack(c.start, back->GetStartShape()->outline, false);
      ExpectOutlineReadBack(c.end, back->GetEndShape()->outline, false);
    }();
}

// A triangle filled with a two-colour gradient that spreads and interpolates as given.
CShape* ModedGradientTriangle(uint8_t type, uint8_t spread, uint8_t interpolation, uint8_t tint) {
  CShape* shape = GradientTriangle(type, 0.5f, tint);
  shape->fillStyles[0].gradient.spreadMode = spread;
  shape->fillStyles[0].gradient.interpolationMode = interpolation;
  return shape;
}

TEST(WriterMorphFields, GradientsSpreadAndInterpolateAsTheModelSays) {
  struct Case {
    const char* name;
    uint8_t type, spread, interpolation;
    uint32_t code;
    uint8_t countByte;  // the byte before the colours
  } cases[] = {
      {"a linear gradient reflected", kFillLinearGradient, 1, 0, kTagDefineMorphShape2, 0x42},
      {"a radial gradient repeated in linear RGB", kFillRadialGradient, 2, 1, kTagDefineMorphShape2, 0x92},
      {"a focal gradient in linear RGB", kFillFocalRadialGradient, 0, 1, kTagDefineMorphShape2, 0x12},
  };
  for (const Case& c : cases)
    [&] {  // a row's assertion ends its row only
      SCOPED_TRACE(c.name);
      std::unique_ptr<CMovie> movie =
          MorphMovie(ModedGradientTriangle(c.type, c.spread, c.interpolation, 100),
                     ModedGradientTriangle(c.type, c.spread, c.interpolation, 200));
      zentrix::ui::ScriptedResponder responder;
      responder.Answer(IDOK);
      const FieldsBuilt w = BuildFields(movie.get());
      ASSERT_EQ(w.result, 1) << w.told;
      const Tag* record = w.Record(c.code);
      ASSERT_TRUE(record);
      // The count byte, then the first colour pair: ratio 0 and the start's colour, ratio 0 and the end's.
      const std::vector<uint8_t> colours = {c.countByte, 0, 100, 10, 20, 255, 0, 200, 10, 20, 255};
      EXPECT_NE(std::search(record->body.begin(), record->body.end(), colours.begin(), colours.end()),
                record->body.end());
      const CMorphShape* back = w.FirstMorph();
      ASSERT_TRUE(back && back->GetStartShape() && back->GetEndShape());
      for (const CShape* shape : {back->GetStartShape(), back->GetEndShape()}) {
        ASSERT_EQ(shape->fillStyles.size(), 1u);
        const FillStyle& fill = shape->fillStyles[0];
        EXPECT_EQ(fill.type, c.type);
        EXPECT_EQ(fill.gradient.spreadMode, c.spread);
        EXPECT_EQ(fill.gradient.interpolationMode, c.interpolation);
        EXPECT_EQ(fill.gradient.records.size(), 2u);
      }
    }();
}

}  // namespace

#endif
