// Values that fit their fields, written through libravlin.so as a caller writes them and read
// back: the header's frame rate, gradients of more colours than DefineShape3 holds, focal points of
// morph gradients, and edges longer than one edge record's deltas reach. Each is written whole,
// never cut or clamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/written_fields.h"

#ifdef RAVLIN_SO_PATH

namespace {

using namespace swf_test;

TEST(WriterFields, FrameRatesAreWrittenAsUnsignedEightDotEight) {
  struct Case {
    float rate;
    uint8_t fraction, integer;  // the header's field, fraction byte first
  } cases[] = {
      {12.0f, 0x00, 0x0C},         {0.5f, 0x80, 0x00},       {200.5f, 0x80, 0xC8}, {255.99f, 0xFD, 0xFF},
      {255.99609375f, 0xFF, 0xFF}, {1.0f / 256, 0x01, 0x00}, {0.0f, 0x00, 0x00},   {128.0f, 0x00, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    std::unique_ptr<CMovie> movie = MovieShowing(Filled({{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
    movie->properties->frameRate = c.rate;
    const FieldsBuilt w = BuildFields(movie.get());
    ASSERT_EQ(w.result, 1) << w.told;
    // The rate and the frame count end the header.
    ASSERT_GE(w.swf.headerEnd, 12u);
    EXPECT_EQ(w.swf.bytes[w.swf.headerEnd - 4], c.fraction);
    EXPECT_EQ(w.swf.bytes[w.swf.headerEnd - 3], c.integer);
    EXPECT_EQ(w.back->properties->frameRate, c.integer + c.fraction / 256.0f);
  }
}

TEST(WriterFields, GradientsAreWrittenWholeInTheShapeVersionThatHoldsThem) {
  struct Case {
    int colours;
    uint32_t code;
    uint8_t fillType;
  } cases[] = {
      {8, kTagDefineShape3, kFillLinearGradient},      {9, kTagDefineShape4, kFillLinearGradient},
      {15, kTagDefineShape4, kFillRadialGradient},     {12, kTagDefineShape4, kFillFocalRadialGradient},
      {2, kTagDefineShape4, kFillFocalRadialGradient},  // a focal gradient is a version 4 fill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    CShape* shape = Filled({{0, 0}, {2000, 0}, {2000, 2000}, {0, 0}});
    LineStyle line;
    line.width = 40;
    line.color = RGBA(0, 0, 255, 128);
    shape->lineStyles.push_back(line);
    shape->styleChanges[0].lineStyle = 1;
    FillStyle& fill = shape->fillStyles[0];
    fill.type = c.fillType;
    fill.gradient.focalPoint = -0.5f;
    for (int i = 0; i < c.colours; ++i)
      fill.gradient.records.push_back(
          GradientRecord{static_cast<uint8_t>(i * 17), RGBA(static_cast<uint8_t>(i), 10, 250, 200)});
    const Gradient written = fill.gradient;
    std::unique_ptr<CMovie> movie = MovieShowing(shape);
    zentrix::ui::ScriptedResponder responder;
    const FieldsBuilt w = BuildFields(movie.get());
    ASSERT_EQ(w.result, 1) << w.told;
    // The reader takes what the writer writes whole: it has nothing to ask about.
    EXPECT_TRUE(responder.Texts().empty()) << responder.Texts().front();
    size_t definitions = 0;
    for (const Tag& tag : w.swf.tags) definitions += tag.code == c.code;
    EXPECT_EQ(definitions, 1u);
    const CShape* back = w.FirstShape();
    ASSERT_TRUE(back && back->fillStyles.size() == 1 && back->lineStyles.size() == 1);
    EXPECT_EQ(back->fillStyles[0].type, c.fillType);
    const Gradient& read = back->fillStyles[0].gradient;
    ASSERT_EQ(read.records.size(), written.records.size());
    for (size_t i = 0; i < read.records.size(); ++i) {
      EXPECT_EQ(read.records[i].ratio, written.records[i].ratio) << i;
      EXPECT_EQ(read.records[i].color.red, written.records[i].color.red) << i;
      EXPECT_EQ(read.records[i].color.alpha, written.records[i].color.alpha) << i;
    }
    if (c.fillType == kFillFocalRadialGradient) {
      EXPECT_EQ(read.focalPoint, -0.5f);
    }
    EXPECT_EQ(back->lineStyles[0].width, 40);
    EXPECT_EQ(back->lineStyles[0].color.blue, 255);
    EXPECT_EQ(back->lineStyles[0].color.alpha, 128);
    EXPECT_EQ(back->outline.size(), shape->outline.size());
  }
}

// A DefineShape4 that draws in a way the model does not hold loses that much when read: the reader
// asks, as it does for any content it does not keep. The writer's record is changed in one place.
TEST(WriterFields, ShapesOfVersion4DrawnBeyondTheModelAreReadWithTheQuestion) {
  struct Case {
    const char* name;
    bool line;     // the change is in the line's flags, else in the shape's flags byte
    size_t at;     // the line's flag byte (0 or 1)
    uint8_t bits;  // set there
  } cases[] = {
      {"a line without caps at its start", true, 0, 0x40},
      {"a line that is not closed", true, 1, 0x04},
      {"a line that keeps its width when scaled across", true, 0, 0x02},
      {"a shape filled by the winding rule", false, 0, 0x04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMovie> movie = MovieShowing(GradientTriangle(kFillFocalRadialGradient, 0.5f, 9));
    FieldsBuilt w = BuildFields(movie.get());
    ASSERT_EQ(w.result, 1) << w.told;
    // The record's bytes in the file: find them by their body.
    const Tag* record = w.Record(kTagDefineShape4);
    ASSERT_TRUE(record);
    auto body = std::search(w.swf.bytes.begin(), w.swf.bytes.end(), record->body.begin(), record->body.end());
    ASSERT_NE(body, w.swf.bytes.end());
    size_t at = static_cast<size_t>(body - w.swf.bytes.begin());
    if (c.line) {
      // The width, the two flag bytes, the colour.
      const std::vector<uint8_t> line = {40, 0, 0, 0, 0, 0, 9, 128};
      auto found = std::search(body, body + static_cast<long>(record->body.size()), line.begin(), line.end());
      ASSERT_NE(found, body + static_cast<long>(record->body.size()));
      at = static_cast<size_t>(found - w.swf.bytes.begin()) + 2 + c.at;
    } else {
      // The id, the shape's and the edges' rectangles, then the flags byte.
      at += 2;
      for (int rect = 0; rect < 2; ++rect) at += (5 + 4 * (w.swf.bytes[at] >> 3) + 7) / 8;
    }
    w.swf.bytes[at] |= c.bits;
    w.swf.bytes[0] = 'F';  // the bytes are those of the file inflated
    const auto path = zentrix::testing::OutputDir() / "changed.swf";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.swf.bytes.data()),
               static_cast<std::streamsize>(w.swf.bytes.size()));
    zentrix::ui::ScriptedResponder responder;
    responder.Answer(IDOK);
    std::unique_ptr<CMovie> back(new CMovie());
    CBuildContext context;
    EXPECT_EQ(ReadMovieFile(context, back.get(), path.c_str(), nullptr, 0), 1);
    EXPECT_EQ(responder.Texts().size(), 1u);
  }
}

TEST(WriterFields, MorphFocalPointsAreWrittenAtStartAndEnd) {
  struct Case {
    const char* name;
    uint8_t startType;
    float startFocal;
    uint8_t endType;
    float endFocal;
    uint32_t code;
    uint8_t fillType;  // read back
    float startRead, endRead;
  } cases[] = {
      {"focal to focal", kFillFocalRadialGradient, 0.5f, kFillFocalRadialGradient, -0.25f,
       kTagDefineMorphShape2, kFillFocalRadialGradient, 0.5f, -0.25f},
      {"the edges of the 8.8 field", kFillFocalRadialGradient, 127.99609375f, kFillFocalRadialGradient,
       -128.0f, kTagDefineMorphShape2, kFillFocalRadialGradient, 127.99609375f, -128.0f},
      {"radial to focal", kFillRadialGradient, 0, kFillFocalRadialGradient, 0.75f, kTagDefineMorphShape2,
       kFillFocalRadialGradient, 0, 0.75f},
      {"focal to radial", kFillFocalRadialGradient, -1.0f, kFillRadialGradient, 0, kTagDefineMorphShape2,
       kFillFocalRadialGradient, -1.0f, 0},
      {"radial to radial", kFillRadialGradient, 0, kFillRadialGradient, 0, kTagDefineMorphShape,
       kFillRadialGradient, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* morph = new CMorphShape();
    morph->startShape = GradientTriangle(c.startType, c.startFocal, 100);
    morph->endShape = GradientTriangle(c.endType, c.endFocal, 200);
    std::unique_ptr<CMovie> movie(NewMovie());
    const uint32_t number = movie->properties->AddSymbol(morph);
    Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), number);
    zentrix::ui::ScriptedResponder responder;
    responder.Answer(IDOK);  // morph shapes are among the tags the reader's question names
    const FieldsBuilt w = BuildFields(movie.get());
    ASSERT_EQ(w.result, 1) << w.told;
    const Tag* record = nullptr;
    for (const Tag& tag : w.swf.tags)
      if (tag.code == kTagDefineMorphShape || tag.code == kTagDefineMorphShape2) record = &tag;
    ASSERT_TRUE(record);
    EXPECT_EQ(record->code, c.code);
    if (c.code == kTagDefineMorphShape2) {
      // The last colour pair (the end's 255 ratio, RGBA) followed by the two focal points, 8.8.
      const auto fixed8 = [](float v) {
        return static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 256)));
      };
      const uint16_t a = fixed8(c.startRead), b = fixed8(c.endRead);
      const std::vector<uint8_t> tail = {255,
                                         30,
                                         200,
                                         40,
                                         200,
                                         static_cast<uint8_t>(a),
                                         static_cast<uint8_t>(a >> 8),
                                         static_cast<uint8_t>(b),
                                         static_cast<uint8_t>(b >> 8)};
      EXPECT_NE(std::search(record->body.begin(), record->body.end(), tail.begin(), tail.end()),
                record->body.end());
    }
    const CMorphShape* back = w.FirstMorph();
    ASSERT_TRUE(back && back->GetStartShape() && back->GetEndShape());
    const CShape& start = *back->GetStartShape();
    const CShape& end = *back->GetEndShape();
    ASSERT_EQ(start.fillStyles.size(), 1u);
    ASSERT_EQ(end.fillStyles.size(), 1u);
    EXPECT_EQ(start.fillStyles[0].type, c.fillType);
    EXPECT_EQ(start.fillStyles[0].gradient.focalPoint, c.startRead);
    EXPECT_EQ(end.fillStyles[0].gradient.focalPoint, c.endRead);
    ASSERT_EQ(end.fillStyles[0].gradient.records.size(), 2u);
    EXPECT_EQ(start.fillStyles[0].gradient.records[0].color.red, 100);
    EXPECT_EQ(end.fillStyles[0].gradient.records[1].color.green, 200);
    ASSERT_EQ(start.lineStyles.size(), 1u);
    ASSERT_EQ(end.lineStyles.size(), 1u);
    EXPECT_EQ(start.lineStyles[0].width, 40);
    EXPECT_EQ(start.lineStyles[0].color.blue, 100);
    EXPECT_EQ(end.lineStyles[0].color.blue, 200);
    EXPECT_EQ(end.lineStyles[0].color.alpha, 128);
    EXPECT_EQ(start.outline.size(), morph->startShape->outline.size());
    EXPECT_EQ(end.outline.size(), morph->endShape->outline.size());
  }
}

TEST(WriterFields, EdgesLongerThanOneRecordReachAreWrittenInPieces) {
  constexpr int32_t kFar = (1 << 30) - 2;  // the farthest a point goes with its line's bounds
  constexpr int32_t kLeast = -(1 << 30);   // the least a 31-bit field holds
  struct Case {
    const char* name;
    std::vector<EdgePoint> outline;  // the first point is the move
  } cases[] = {
      {"a rectangle 65,535 twips wide", {{0, 0}, {65535, 0}, {65535, 20}, {0, 20}, {0, 0}}},
      {"a rectangle 65,536 twips wide", {{0, 0}, {65536, 0}, {65536, 20}, {0, 20}, {0, 0}}},
      {"a rectangle 2^29 twips tall", {{0, 0}, {20, 0}, {20, 1 << 29}, {0, 1 << 29}, {0, 0}}},
      {"a diagonal across the fields", {{-kFar, -kFar}, {kFar, kFar}, {kFar, -kFar}, {-kFar, -kFar}}},
      {"a triangle with relative edges",
       {{0, 0}, {300000, -7, 0, kEdgeRelative}, {-150000, 200001, 0, kEdgeRelative}, {0, 0}}},
      {"a curve whose control is far out",
       {{0, 0}, {200000, 0, 0, kEdgeCurveControl}, {200000, 200000}, {0, 0}}},
      {"a curve across the fields", {{-kFar, 0}, {0, kFar, 0, kEdgeCurveControl}, {kFar, 0}, {-kFar, 0}}},
      {"a square with a corner at the fields' least",
       {{kLeast, kLeast}, {0, kLeast}, {0, 0}, {kLeast, 0}, {kLeast, kLeast}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMovie> movie = MovieShowing(Filled(c.outline));
    const FieldsBuilt w = BuildFields(movie.get());
    ASSERT_EQ(w.result, 1) << w.told;
    const CShape* back = w.FirstShape();
    ASSERT_TRUE(back);
    ExpectOutlineReadBack(c.outline, back->outline);
  }
}

}  // namespace

#endif
