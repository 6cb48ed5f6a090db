// Morph shapes: DefineMorphShape written from a morph and read back, DefineMorphShape2 read, and
// the tween length the reader recovers from placement ratios.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/morph_shape_tags.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/tag_test_util.h"

namespace {

using namespace SWFMovieData;
using swf_test::TakeRecord;

FillStyle SolidFill(uint32_t rgba) {
  FillStyle f;
  f.color = RGBA::FromPacked(rgba);
  return f;
}

// A square turning into a wider rectangle with one curved side; three start fills, two end fills.
std::unique_ptr<CMorphShape> SquareToRectangle() {
  auto morph = std::make_unique<CMorphShape>();
  morph->startShape = new CShape();
  morph->endShape = new CShape();
  CShape& a = *morph->startShape;
  CShape& b = *morph->endShape;
  a.fillStyles = {SolidFill(0xFF0000FF), SolidFill(0xFF00FF00), SolidFill(0xFFFF0000)};
  b.fillStyles = {SolidFill(0x800000FF), SolidFill(0x8000FF00)};
  LineStyle line;
  line.width = 20;
  line.color = RGBA(1, 2, 3, 255);
  a.lineStyles = {line};
  line.width = 60;
  b.lineStyles = {line};
  a.styleChanges = {StyleChange{1, 1, 0}};
  b.styleChanges = a.styleChanges;
  a.outline = {
      EdgePoint{0, 0, 1, kEdgeMoveTo}, EdgePoint{100, 0, 0, 0}, EdgePoint{150, 50, 0, kEdgeCurveControl},
      EdgePoint{100, 100, 0, 0},       EdgePoint{0, 100, 0, 0}, EdgePoint{0, 0, 0, 0}};
  b.outline = {
      EdgePoint{-50, 0, 0, kEdgeMoveTo}, EdgePoint{300, 0, 0, 0},   EdgePoint{350, 50, 0, kEdgeCurveControl},
      EdgePoint{300, 100, 0, 0},         EdgePoint{-50, 100, 0, 0}, EdgePoint{-50, 0, 0, 0}};
  return morph;
}

// The DefineMorphShape record in bytes, its header short or long.
TagRecord MorphRecordOf(swf_test::Bytes& record) {
  const uint32_t headerSize = (record[0] & 63) == 63 ? 6 : 2;
  return TagRecord{46, static_cast<uint32_t>(record.size() - headerSize), record.data(), headerSize};
}

TEST(MorphShapeTags, WrittenRecordLayout) {
  auto morph = SquareToRectangle();
  TagDefineMorphShape tag;
  tag.SetCharacterId(7);
  ASSERT_EQ(tag.WriteDefinition(*morph), 1);
  const swf_test::Bytes record = TakeRecord(tag);
  ASSERT_GE(record.size(), 6u);
  const bool longHeader = (record[0] & 63) == 63;
  const size_t bodyAt = longHeader ? 6 : 2;
  EXPECT_EQ((record[0] | record[1] << 8) >> 6, 46);
  CBitStream s;
  BitStreamOpen(s, const_cast<uint8_t*>(record.data()) + bodyAt,
                static_cast<uint32_t>(record.size() - bodyAt));
  EXPECT_EQ(BitStreamReadU16(s), 7);
  Rect startBounds, endBounds;
  ReadRect(s, startBounds);
  ReadRect(s, endBounds);
  EXPECT_LT(endBounds.xmin, startBounds.xmin);
  BitStreamAlignRead(s);
  const uint32_t offset = BitStreamReadU32(s);
  const uint8_t* afterOffset = BitStreamBytePointer(s);
  // Three fill entries: the third pairs start style 3 with end style 2.
  EXPECT_EQ(afterOffset[0], 3);
  const uint8_t* third = afterOffset + 1 + 2 * 9;
  EXPECT_EQ(third[0], kFillSolidColor);
  EXPECT_EQ((swf_test::Bytes(third + 1, third + 9)), (swf_test::Bytes{0, 0, 255, 255, 0, 255, 0, 128}));
  // EndEdges: byte aligned at the offset, no style bits.
  const uint8_t* endEdges = afterOffset + offset;
  ASSERT_LT(endEdges, record.data() + record.size());
  EXPECT_EQ(endEdges[0], 0x00);
}

TEST(MorphShapeTags, ReadBackPairsShapesPointForPoint) {
  auto morph = SquareToRectangle();
  TagDefineMorphShape tag;
  tag.SetCharacterId(3);
  ASSERT_EQ(tag.WriteDefinition(*morph), 1);
  swf_test::Bytes record = TakeRecord(tag);
  const TagRecord r = MorphRecordOf(record);
  auto* reader = new TagDefineMorphShape(r);
  CMorphShape read;
  ASSERT_EQ(reader->ParseDefinition(read), 1);
  EXPECT_EQ(read.GetKeptTag(), reader);
  EXPECT_EQ(read.GetCharacterId(), 3);
  ASSERT_NE(read.GetStartShape(), nullptr);
  const CShape& a = *read.GetStartShape();
  const CShape& b = *read.GetEndShape();
  EXPECT_EQ(a.fillStyles.size(), 3u);
  EXPECT_EQ(b.fillStyles.size(), 3u);
  EXPECT_EQ(b.fillStyles[2].color, RGBA(0, 255, 0, 128));
  ASSERT_EQ(b.lineStyles.size(), 1u);
  EXPECT_EQ(b.lineStyles[0].width, 60);
  EXPECT_EQ(a.styleChanges, b.styleChanges);
  ASSERT_EQ(a.outline.size(), morph->startShape->outline.size());
  ASSERT_EQ(b.outline.size(), morph->endShape->outline.size());
  for (size_t i = 0; i < a.outline.size(); ++i) {
    EXPECT_EQ(a.outline[i].x, morph->startShape->outline[i].x) << i;
    EXPECT_EQ(a.outline[i].y, morph->startShape->outline[i].y) << i;
    EXPECT_EQ(a.outline[i].flags, morph->startShape->outline[i].flags) << i;
    EXPECT_EQ(b.outline[i].x, morph->endShape->outline[i].x) << i;
    EXPECT_EQ(b.outline[i].y, morph->endShape->outline[i].y) << i;
  }
  EXPECT_EQ(a.outline[0].styleChange, 1);

  // Every truncation of the body reads without running past it.
  for (uint32_t n = 0; n < r.length; ++n) {
    swf_test::Bytes cut(record.begin(), record.begin() + r.headerSize + n);
    TagRecord c{46, n, cut.data(), r.headerSize};
    auto* partial = new TagDefineMorphShape(c);
    CMorphShape m;
    partial->ParseDefinition(m);
    EXPECT_EQ(m.GetKeptTag(), partial);
  }
}

TEST(MorphShapeTags, MorphShape2LineWithGradientFillHasNoColour) {
  using reader_test::PutU16;
  using reader_test::PutU32;
  reader_test::Bytes body;
  PutU16(body, 9);
  for (int i = 0; i < 4; ++i) body.push_back(0x00);  // four empty RECTs (Nbits 0)
  body.push_back(0);                                 // flags
  reader_test::Bytes rest;
  rest.push_back(0);  // no fills
  rest.push_back(1);  // one line
  PutU16(rest, 40);
  PutU16(rest, 80);
  rest.push_back(0x08);  // HasFill, round caps and join
  rest.push_back(0x00);
  rest.push_back(kFillLinearGradient);
  rest.push_back(0x00);  // identity matrices, one byte each
  rest.push_back(0x00);
  rest.push_back(0);     // no gradient records
  rest.push_back(0x00);  // start edges: no bits, end record
  const uint32_t offset = static_cast<uint32_t>(rest.size());
  rest.push_back(0x00);  // end edges
  PutU32(body, offset);
  body.insert(body.end(), rest.begin(), rest.end());
  TagRecord r{84, static_cast<uint32_t>(body.size()), nullptr, 0};
  reader_test::Bytes record = body;
  r.buffer = record.data();
  TagDefineMorphShape2 tag(r);
  CMorphShape morph;
  tag.ParseDefinition(morph);
  morph.ReleaseKeptTag();
  ASSERT_EQ(morph.GetStartShape()->lineStyles.size(), 1u);
  EXPECT_EQ(morph.GetStartShape()->lineStyles[0].width, 40);
  EXPECT_EQ(morph.GetEndShape()->lineStyles[0].width, 80);
  EXPECT_EQ(morph.GetStartShape()->lineStyles[0].color, RGBA(0, 0, 0, 0));
  EXPECT_EQ(morph.GetEndShape()->lineStyles[0].color, RGBA(0, 0, 0, 0));
}

TEST(MorphShapeTags, RatiosGiveTheTweenLength) {
  using namespace reader_test;
  auto morph = SquareToRectangle();
  TagDefineMorphShape tag;
  tag.SetCharacterId(1);
  ASSERT_EQ(tag.WriteDefinition(*morph), 1);
  swf_test::Bytes record = TakeRecord(tag);
  std::vector<Bytes> tags = {record};
  Place2 first;
  first.characterId = 1;
  first.ratio = 0;
  tags.push_back(PlaceObject2(first));
  tags.push_back(ShowFrame());
  for (int f = 1; f < 10; ++f) {
    Place2 step;
    step.move = true;
    step.ratio = 7281 * f;
    tags.push_back(PlaceObject2(step));
    tags.push_back(ShowFrame());
  }
  tags.push_back(End());
  const std::string path = WriteTestFile("morph_ratios.swf", SwfFileBytes(tags));
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 1), 1);
  ASSERT_EQ(movie->properties->library.size(), 1u);
  ASSERT_EQ(movie->properties->library[0]->GetKind(), kKindMorphShape);
  EXPECT_EQ(static_cast<CMorphShape*>(movie->properties->library[0])->frameCount, 10u);
  EXPECT_EQ(movie->scenes.at(0)->layers.at(0)->frames.at(0)->type, kFrameShapeTween);
}

}  // namespace

namespace {

TEST(MorphShapeTags, WrittenByTheMovieWriterAndReadBack) {
  using namespace swf_test;
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t number = movie->properties->AddSymbol(SquareToRectangle().release());
  Layer* layer = AddLayer(AddScene(movie.get()), 10);
  Place(AddFrame(layer, 1, kFrameShapeTween), number);
  Place(AddFrame(layer, 10), number);
  const std::string path = (zentrix::testing::OutputDir() / "morph.swf").string();
  {
    CBuildContext context;
    ASSERT_EQ(WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  }
  for (int keepRaw : {0, 1}) {
    zentrix::ui::ScriptedResponder responder;
    responder.Answer(IDOK);  // DefineMorphShape is among the tags the question names
    auto read = std::make_unique<CMovie>();
    CBuildContext context;
    ASSERT_EQ(ReadMovieFile(context, read.get(), path.c_str(), nullptr, keepRaw), 1);
    EXPECT_EQ(responder.Requests().size(), keepRaw ? 0u : 1u);
    ASSERT_EQ(read->properties->library.size(), 1u);
    ASSERT_EQ(read->properties->library[0]->GetKind(), kKindMorphShape);
    const auto* morph = static_cast<const CMorphShape*>(read->properties->library[0]);
    EXPECT_EQ(morph->GetEndShape()->outline.size(), 6u);
    EXPECT_EQ(morph->frameCount, 10u);  // the second frame's ratio 65535 / 9
    const Layer* l = read->scenes.at(0)->layers.at(0);
    EXPECT_EQ(l->frames.at(0)->type, kFrameShapeTween);
    EXPECT_EQ(l->lastFrame, 10u);
    if (!keepRaw) {
      // The writer's last ratio step comes in frame 9; frame 10 places nothing new.
      ASSERT_EQ(l->frames.size(), 2u);
      EXPECT_EQ(l->frames[1]->start, 9u);
    }
  }
}

}  // namespace

namespace {

// The start and end bounds of a DefineMorphShape record.
std::pair<Rect, Rect> MorphRecordBounds(const swf_test::Bytes& record) {
  const size_t bodyAt = (record[0] & 63) == 63 ? 6 : 2;
  CBitStream s;
  BitStreamOpen(s, const_cast<uint8_t*>(record.data()) + bodyAt,
                static_cast<uint32_t>(record.size() - bodyAt));
  BitStreamReadU16(s);
  std::pair<Rect, Rect> bounds;
  ReadRect(s, bounds.first);
  ReadRect(s, bounds.second);
  return bounds;
}

// Where an end of a morph draws, its line's half width included, in twips.
struct Extent {
  double xmin, xmax, ymin, ymax;
};

struct MorphEnd {
  std::vector<EdgePoint> outline;
  uint16_t lineWidth;  // 0: no line
  Extent drawn;
};

CShape* ShapeOf(const MorphEnd& end) {
  auto* shape = new CShape();
  shape->fillStyles = {SolidFill(0xFF0000FF)};
  if (end.lineWidth) {
    LineStyle line;
    line.width = end.lineWidth;
    shape->lineStyles = {line};
  }
  shape->styleChanges = {StyleChange{end.lineWidth ? uint16_t{1} : uint16_t{0}, 1, 0}};
  shape->outline = end.outline;
  shape->outline[0].styleChange = 1;
  return shape;
}

// Each end's bounds hold all it draws, on the low sides as on the high ones, and stay within the
// widest line and two twips of it, when the morph is written from the model and when it is written
// again from what was read of that record. Before, the low sides were a twip inside a fill's edge,
// a thin line's half width was left out there, and a curve's bulge was only sampled.
TEST(MorphShapeTags, BoundsHoldWhatEachEndDraws) {
  const std::vector<EdgePoint> square = {EdgePoint{0, 0, 0, kEdgeMoveTo}, EdgePoint{100, 0, 0, 0},
                                         EdgePoint{100, 100, 0, 0}, EdgePoint{0, 100, 0, 0},
                                         EdgePoint{0, 0, 0, 0}};
  const std::vector<EdgePoint> wide = {EdgePoint{-50, -20, 0, kEdgeMoveTo}, EdgePoint{300, -20, 0, 0},
                                       EdgePoint{300, 100, 0, 0}, EdgePoint{-50, 100, 0, 0},
                                       EdgePoint{-50, -20, 0, 0}};
  // Curves bulging past the box of their points: left to x = -100, up to y = 0.
  const std::vector<EdgePoint> bulging = {
      EdgePoint{0, 100, 0, kEdgeMoveTo},         EdgePoint{100, 100, 0, 0},
      EdgePoint{50, -100, 0, kEdgeCurveControl}, EdgePoint{0, 100, 0, 0},
      EdgePoint{-200, 50, 0, kEdgeCurveControl}, EdgePoint{0, 0, 0, 0}};
  const std::vector<EdgePoint> bulgingFar = {
      EdgePoint{-1000, -1900, 0, kEdgeMoveTo},       EdgePoint{-900, -1900, 0, 0},
      EdgePoint{-950, -2100, 0, kEdgeCurveControl},  EdgePoint{-1000, -1900, 0, 0},
      EdgePoint{-1200, -1950, 0, kEdgeCurveControl}, EdgePoint{-1000, -2000, 0, 0}};
  struct Case {
    const char* name;
    MorphEnd start, end;
  };
  const Case cases[] = {
      {"fills only", {square, 0, {0, 100, 0, 100}}, {wide, 0, {-50, 300, -20, 100}}},
      {"a one-twip line", {square, 1, {-0.5, 100.5, -0.5, 100.5}}, {wide, 1, {-50.5, 300.5, -20.5, 100.5}}},
      {"a thin line to a wide one", {square, 2, {-1, 101, -1, 101}}, {wide, 60, {-80, 330, -50, 130}}},
      {"curves bulging left and up",
       {bulging, 0, {-100, 100, 0, 100}},
       {bulgingFar, 0, {-1100, -900, -2000, -1900}}},
      {"bulging curves with lines",
       {bulging, 20, {-110, 110, -10, 110}},
       {bulgingFar, 3, {-1101.5, -898.5, -2001.5, -1898.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMorphShape morph;
    morph.startShape = ShapeOf(c.start);
    morph.endShape = ShapeOf(c.end);
    TagDefineMorphShape tag;
    tag.SetCharacterId(5);
    ASSERT_EQ(tag.WriteDefinition(morph), 1);
    swf_test::Bytes record = TakeRecord(tag);
    // Read that record, and write the morph read from it again.
    auto* reader = new TagDefineMorphShape(MorphRecordOf(record));
    CMorphShape read;
    ASSERT_EQ(reader->ParseDefinition(read), 1);
    TagDefineMorphShape again;
    again.SetCharacterId(5);
    ASSERT_EQ(again.WriteDefinition(read), 1);
    const swf_test::Bytes written = TakeRecord(again);
    const swf_test::Bytes* const records[] = {&record, &written};
    for (const swf_test::Bytes* bytes : records) {
      SCOPED_TRACE(bytes == &record ? "written from the model" : "written again from the read");
      const auto [startBounds, endBounds] = MorphRecordBounds(*bytes);
      const std::pair<Rect, const MorphEnd*> ends[] = {{startBounds, &c.start}, {endBounds, &c.end}};
      for (const auto& [box, end] : ends) {
        SCOPED_TRACE(end == &c.start ? "start" : "end");
        const Extent& drawn = end->drawn;
        EXPECT_LE(box.xmin, std::floor(drawn.xmin));
        EXPECT_LE(box.ymin, std::floor(drawn.ymin));
        EXPECT_GE(box.xmax, std::ceil(drawn.xmax));
        EXPECT_GE(box.ymax, std::ceil(drawn.ymax));
        const double slack = end->lineWidth + 2.0;
        EXPECT_GE(box.xmin, drawn.xmin - slack);
        EXPECT_GE(box.ymin, drawn.ymin - slack);
        EXPECT_LE(box.xmax, drawn.xmax + slack);
        EXPECT_LE(box.ymax, drawn.ymax + slack);
      }
    }
  }
}

// A square of 100 twips from (at, at) with a line of the width given around it.
MorphEnd SquareAt(int32_t at, uint16_t lineWidth) {
  const double half = lineWidth / 2.0;
  return {{EdgePoint{at, at, 0, kEdgeMoveTo}, EdgePoint{at + 100, at, 0, 0},
           EdgePoint{at + 100, at + 100, 0, 0}, EdgePoint{at, at + 100, 0, 0}, EdgePoint{at, at, 0, 0}},
          lineWidth,
          {at - half, at + 100 + half, at - half, at + 100 + half}};
}

// An end whose line draws past the signed 31-bit fields has no bounds that hold it: the morph is not
// written. Before, the bounds were cut at the fields and the line drew outside them. An end whose
// drawing stays inside is written with bounds holding it, however near the fields' edge.
TEST(MorphShapeTags, EndsWhoseLinesDrawPastTheFieldsAreNotWritten) {
  constexpr int32_t kMost = (1 << 30) - 1, kLeast = -(1 << 30);
  struct Case {
    const char* name;
    MorphEnd start, end;
    int written;
  };
  const Case cases[] = {
      {"a wide line near the top at both ends", SquareAt(1073741000, 60000), SquareAt(1073741000, 60000), 0},
      {"a wide line near the top at the start", SquareAt(1073741000, 60000), SquareAt(0, 60000), 0},
      {"a wide line near the top at the end", SquareAt(0, 60000), SquareAt(1073741000, 60000), 0},
      {"a two-twip line a twip past the top", SquareAt(kMost - 100, 2), SquareAt(0, 2), 0},
      {"a one-twip line half a twip past the top", SquareAt(kMost - 100, 1), SquareAt(0, 1), 0},
      {"a wide line a twip past the least", SquareAt(kLeast + 29999, 60000), SquareAt(0, 60000), 0},
      {"a two-twip line up to the top", SquareAt(kMost - 101, 2), SquareAt(kMost - 101, 2), 1},
      {"a wide line down to the least", SquareAt(kLeast + 30000, 60000), SquareAt(0, 60000), 1},
      {"fills up to the top", SquareAt(kMost - 100, 0), SquareAt(kMost - 100, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMorphShape morph;
    morph.startShape = ShapeOf(c.start);
    morph.endShape = ShapeOf(c.end);
    TagDefineMorphShape tag;
    tag.SetCharacterId(5);
    ASSERT_EQ(tag.WriteDefinition(morph), c.written);
    if (!c.written) continue;
    const auto [startBounds, endBounds] = MorphRecordBounds(TakeRecord(tag));
    const std::pair<Rect, const MorphEnd*> ends[] = {{startBounds, &c.start}, {endBounds, &c.end}};
    for (const auto& [box, end] : ends) {
      SCOPED_TRACE(end == &c.start ? "start" : "end");
      EXPECT_LE(box.xmin, std::floor(end->drawn.xmin));
      EXPECT_LE(box.ymin, std::floor(end->drawn.ymin));
      EXPECT_GE(box.xmax, std::ceil(end->drawn.xmax));
      EXPECT_GE(box.ymax, std::ceil(end->drawn.ymax));
    }
  }
}

}  // namespace
