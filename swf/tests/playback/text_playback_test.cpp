// Texts written by BuildSWF from libravlin.so, played in the player: static text glyphs drawn
// where the layout puts them, and an edit text showing the variable a frame script sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/flashplayer/playback/playback.h"
#include "swf/fonts/font_face.h"
#include "swf/tests/avm1_fixture.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/playback/build_and_play.h"

namespace {

using namespace swf_test;
using zentrix::playback::Rgba;

// A static text of one run at the top left of its bounds; answers its symbol number.
uint32_t AddStaticText(CMovie* movie, const char* face, const char* text, uint16_t size, uint32_t rgba) {
  auto* field = new CTextField();
  field->xmin = 0;
  field->xmax = Px(180);
  field->ymin = 0;
  field->ymax = Px(40);
  TextParagraph paragraph;
  TextRun run;
  run.face = face;
  run.size = size;
  run.color = RGBA::FromPacked(rgba);
  run.text = text;
  run.characterCount = static_cast<uint16_t>(std::strlen(text));
  paragraph.runs.push_back(run);
  field->paragraphs.push_back(paragraph);
  return movie->properties->AddSymbol(field);
}

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // stage pixels, inclusive
  bool Contains(int x, int y, int margin = 0) const {
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
  }
};

// Rounded advance of a character at a size, as static text writes it.
int32_t RoundedAdvance(FontFace& font, uint16_t code, uint16_t size) {
  std::vector<EdgePoint> points;
  OutlineBuilder builder(points);
  const int32_t advance = static_cast<int32_t>(font.GetGlyphOutline(builder, &code, 0));
  const int32_t scaled = static_cast<uint16_t>(advance * size / 1024);
  return (scaled / 20) * 20 + 20;
}

// Boxes of the glyphs of text drawn from pen x on a baseline (twips), glyph after glyph by their
// rounded advances; the outlines come from the installed face the font was built from.
std::vector<Box> GlyphBoxesAt(const char* face, const char* text, uint16_t size, int32_t pen,
                              int32_t baseline) {
  FontFace font;
  uint8_t style = 0;
  EXPECT_EQ(font.Open(face, style), 1);
  std::vector<Box> boxes;
  for (const char* c = text; *c; ++c) {
    std::vector<EdgePoint> points;
    OutlineBuilder builder(points);
    const uint16_t code = static_cast<uint8_t>(*c);
    font.GetGlyphOutline(builder, &code, 0);
    Box box;
    for (const EdgePoint& p : points) {
      const double x = (pen + static_cast<double>(p.x) * size / 1024) / 20;
      const double y = (baseline + static_cast<double>(p.y) * size / 1024) / 20;
      box.x0 = std::min(box.x0, static_cast<int>(x));
      box.x1 = std::max(box.x1, static_cast<int>(x));
      box.y0 = std::min(box.y0, static_cast<int>(y));
      box.y1 = std::max(box.y1, static_cast<int>(y));
    }
    if (!points.empty()) boxes.push_back(box);
    pen += RoundedAdvance(font, code, size);
  }
  return boxes;
}

// A one-line left-aligned static text placed at (originX, originY) twips: the first glyph 60
// twips in, on a baseline one size minus 20 twips down.
std::vector<Box> GlyphBoxes(const char* face, const char* text, uint16_t size, int32_t originX,
                            int32_t originY) {
  return GlyphBoxesAt(face, text, size, originX + 60, originY + size - 20);
}

bool IsInk(const Rgba& c) {
  return c.r + c.g + c.b < 3 * 200;
}

// Every glyph box holds ink, and no ink lies in the area outside the boxes (1 pixel of
// anti-aliasing allowed).
void ExpectGlyphsAt(const zentrix::playback::PlaybackResult& result, const std::vector<Box>& boxes,
                    const Box& area) {
  for (const Box& box : boxes) {
    int ink = 0;
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x) ink += IsInk(result.PixelAt(x, y));
    EXPECT_GT(ink, (box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1) / 8)
        << "glyph box " << box.x0 << "," << box.y0 << " - " << box.x1 << "," << box.y1;
  }
  int stray = 0;
  for (int y = area.y0; y <= area.y1; ++y) {
    for (int x = area.x0; x <= area.x1; ++x) {
      const bool inside =
          std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Contains(x, y, 1); });
      if (!inside && IsInk(result.PixelAt(x, y))) ++stray;
    }
  }
  EXPECT_EQ(stray, 0);
}

TEST(TextPlayback, StaticTextsAndAnEditTextDrawWhereTheLayoutPutsThem) {
  std::unique_ptr<CMovie> movie(NewMovie(Px(240), Px(160), 0xFFFFFF, false));
  const uint32_t dejavu = AddStaticText(movie.get(), "DejaVu Sans", "HiX", 480, 0xFF000000);
  const uint32_t arial = AddStaticText(movie.get(), "Arial", "Tw", 600, 0xFF800000);

  auto* edit = new CTextField();
  edit->textKind = 1;
  edit->xmin = 0;
  edit->xmax = Px(200);
  edit->ymin = 0;
  edit->ymax = Px(30);
  edit->fontFace = "Arial";
  edit->fontHeight = 400;
  edit->color = RGBA(255, 0, 0, 255);
  edit->border = 0;
  edit->editable = 0;
  edit->variableName.text = "msg";
  edit->embedCharacters = "hello";
  const uint32_t field = movie->properties->AddSymbol(edit);

  Frame* frame = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  Place(frame, dejavu, Px(10), Px(10));
  Place(frame, arial, Px(10), Px(60));
  Place(frame, field, Px(20), Px(110), "field");
  // msg = "hello"; trace(field.text); trace(msg); stop();
  SetActions(frame, Avm1()
                        .PushString("msg")
                        .PushString("hello")
                        .Op(0x1D)
                        .PushString("field")
                        .GetVariable()
                        .PushString("text")
                        .GetMember()
                        .TraceTop()
                        .PushString("msg")
                        .GetVariable()
                        .TraceTop()
                        .Stop()
                        .Bytes());

  auto result = BuildAndPlay(movie.get(), "texts.swf", 3);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"hello", "hello"})) << result.Describe();

  {
    SCOPED_TRACE("DejaVu Sans");
    ExpectGlyphsAt(result, GlyphBoxes("DejaVu Sans", "HiX", 480, Px(10), Px(10)), Box{0, 0, 239, 50});
  }
  {
    SCOPED_TRACE("Arial");
    ExpectGlyphsAt(result, GlyphBoxes("Arial", "Tw", 600, Px(10), Px(60)), Box{0, 51, 239, 100});
  }
  // The edit text: red glyphs of "hello" inside the field, from its 2-pixel gutter on.
  Box red;
  int redPixels = 0;
  for (int y = 101; y < 160; ++y) {
    for (int x = 0; x < 240; ++x) {
      const Rgba c = result.PixelAt(x, y);
      if (c.r > 180 && c.g < 120 && c.b < 120) {
        ++redPixels;
        red.x0 = std::min(red.x0, x);
        red.x1 = std::max(red.x1, x);
        red.y0 = std::min(red.y0, y);
        red.y1 = std::max(red.y1, y);
      }
    }
  }
  ASSERT_GT(redPixels, 40) << result.Describe();
  EXPECT_GE(red.x0, 20 + 2);
  EXPECT_LE(red.x0, 20 + 6);
  EXPECT_LT(red.x1, 20 + 2 + 60);  // "hello" at 20 pixels is about 50 pixels wide
  EXPECT_GE(red.y0, 110 + 2);
  EXPECT_LE(red.y1, 110 + 30);
}

// A centred paragraph too wide for its bounds: it breaks before the character that does not fit,
// each line is centred on its own, and the second baseline sits one size plus the font's line gap
// below the first.
TEST(TextPlayback, CentredParagraphBreaksIntoCentredLines) {
  const uint16_t size = 400;
  const int32_t width = Px(41);
  std::unique_ptr<CMovie> movie(NewMovie(Px(120), Px(80), 0xFFFFFF, false));
  auto* field = new CTextField();
  field->xmax = width;
  field->ymax = Px(60);
  TextParagraph paragraph;
  paragraph.alignment = 1;
  TextRun run;
  run.face = "DejaVu Sans";
  run.size = size;
  run.text = "AB CD";
  paragraph.runs.push_back(run);
  field->paragraphs.push_back(paragraph);
  const uint32_t text = movie->properties->AddSymbol(field);
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), text, Px(20), Px(10));
  auto result = BuildAndPlay(movie.get(), "centred.swf", 2);
  ASSERT_TRUE(result.loaded) << result.Describe();

  // Where the lines go: "AB " just fits (120 + 280 + 280 + 140 = 820 twips), "C" does not.
  FontFace font;
  uint8_t style = 0;
  ASSERT_EQ(font.Open("DejaVu Sans", style), 1);
  const int32_t lineOne =
      RoundedAdvance(font, 'A', size) + RoundedAdvance(font, 'B', size) + RoundedAdvance(font, ' ', size);
  const int32_t lineTwo = RoundedAdvance(font, 'C', size) + RoundedAdvance(font, 'D', size);
  ASSERT_LE(120 + lineOne, width);
  ASSERT_GT(120 + lineOne + RoundedAdvance(font, 'C', size), width);
  ASSERT_LE(120 + lineTwo, width);
  const int32_t height =
      font.Ascent() * size / 1024 + font.Descent() * size / 1024 + font.Leading() * size / 1024;
  const int32_t baseOne = Px(10) + size - 20;
  const int32_t baseTwo = baseOne + size + (height - size + 20);
  std::vector<Box> boxes =
      GlyphBoxesAt("DejaVu Sans", "AB ", size, Px(20) + 60 + (width - lineOne - 120) / 2, baseOne);
  const std::vector<Box> second =
      GlyphBoxesAt("DejaVu Sans", "CD", size, Px(20) + 60 + (width - lineTwo - 120) / 2, baseTwo);
  boxes.insert(boxes.end(), second.begin(), second.end());
  ASSERT_EQ(boxes.size(), 4u);
  ExpectGlyphsAt(result, boxes, Box{0, 0, 119, 79});
}

}  // namespace
