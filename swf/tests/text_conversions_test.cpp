// Text fields between paragraphs, markup and plain text; outline bounds and line segments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/model/outline_ops.h"
#include "swf/model/text_conversions.h"

namespace {

using namespace SWFMovieData;

// Builds a run whose characterCount comes from RunCharacterCount on its own text, so it matches
// what the readers compute for the same text; "Hi" gives 2.
TextRun MakeConversionRun(const char* face, uint16_t size, RGBA color, const char* text) {
  TextRun run;
  run.face = face;
  run.size = size;
  run.color = color;
  run.text = text;
  run.characterCount = RunCharacterCount(run.text);
  return run;
}

// Size 240 is written as size="12" and read back as 240, a factor of 20. The colour is written
// alpha first, so RGBA(255,0,0,255) becomes #FFFF0000. Writing sets textKind to 2 and reading sets
// it back to 0.
TEST(TextConversions, ParagraphToMarkupAndBack) {
  CTextField field;
  TextParagraph p;
  p.alignment = 1;
  p.runs.push_back(MakeConversionRun("Arial", 240, RGBA(255, 0, 0, 255), "Hi"));
  field.paragraphs.push_back(p);
  ASSERT_EQ(ParagraphsToHtml(field), 1);
  EXPECT_EQ(field.textKind, 2);
  EXPECT_STREQ(field.initialText.GetString(),
               "<p align=\"center\"><font face=\"Arial\" size=\"12\" color=\"#FFFF0000\">Hi</font></p>");

  // Clearing the paragraphs means that everything checked below has to come from initialText
  // alone.
  field.paragraphs.clear();
  ASSERT_EQ(HtmlToParagraphs(field), 1);
  EXPECT_EQ(field.textKind, 0);
  ASSERT_EQ(field.paragraphs.size(), 1u);
  EXPECT_EQ(field.paragraphs[0].alignment, 1);
  ASSERT_EQ(field.paragraphs[0].runs.size(), 1u);
  const TextRun& run = field.paragraphs[0].runs[0];
  EXPECT_STREQ(run.face.GetString(), "Arial");
  EXPECT_EQ(run.size, 240);
  EXPECT_EQ(run.color, RGBA(255, 0, 0, 255));
  EXPECT_EQ(run.characterCount, 2);
  EXPECT_STREQ(run.text.GetString(), "Hi");
}

TEST(TextConversions, MarkupDetails) {
  struct Case {
    const char* markup;
    size_t paragraphs;
    size_t runs;  // of the first paragraph
    RGBA color;   // of its first run
    const char* lastText;
  };
  const Case cases[] = {
      // A six-digit colour has alpha 0.
      {"<p align=\"left\"><font face=\"A\" size=\"10\" color=\"#FF0000\">x</font></p>", 1, 1,
       RGBA(255, 0, 0, 0), "x"},
      // A text after a line break is a further run with the same face, colour and size.
      {"<p align=\"right\"><font face=\"A\" size=\"10\" color=\"#FF00FF00\">one<br>two</font></p>", 1, 2,
       RGBA(0, 255, 0, 255), "two"},
      // Text outside any run start, and a paragraph never closed, reach nothing.
      {"loose<p align=\"left\"><font face=\"A\" color=\"#1\">in</font>", 0, 0, RGBA(), ""},
  };
  for (const Case& c : cases) {
    CTextField field;
    // Kind 2 marks markup, the only kind HtmlToParagraphs accepts; WrongKindChangesNothing shows
    // that kind 1 gets -1.
    field.textKind = 2;
    field.initialText = c.markup;
    ASSERT_EQ(HtmlToParagraphs(field), 1) << c.markup;
    ASSERT_EQ(field.paragraphs.size(), c.paragraphs) << c.markup;
    // Without paragraphs there is no run to index, so the per-run checks are skipped.
    if (!c.paragraphs) continue;
    ASSERT_EQ(field.paragraphs[0].runs.size(), c.runs) << c.markup;
    EXPECT_EQ(field.paragraphs[0].runs[0].color, c.color) << c.markup;
    EXPECT_STREQ(field.paragraphs[0].runs.back().text.GetString(), c.lastText) << c.markup;
    // Every case that reaches here uses size="10", which reads back as 10 × 20 = 200.
    EXPECT_EQ(field.paragraphs[0].runs.back().size, 200) << c.markup;
  }
  // Alignment 3 writes no paragraph start but still its end.
  CTextField justified;
  TextParagraph p;
  // ParagraphsToHtml stores 7 back as 3. With no runs, only the closing tag is left in the text.
  p.alignment = 7;
  justified.paragraphs.push_back(p);
  ASSERT_EQ(ParagraphsToHtml(justified), 1);
  EXPECT_STREQ(justified.initialText.GetString(), "</p>");
  EXPECT_EQ(justified.paragraphs[0].alignment, 3);
}

TEST(TextConversions, PlainTextLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Lines split at '\n' and keep any '\r' before it. Empty lines are dropped, but a line holding
  // only "\r" is kept, as the second case shows.
  const Case cases[] = {
      {"a\r\n\nb", {"a\r", "b"}},
      {"a\r\n\r\nb", {"a\r", "\r", "b"}},
      {"\n\nonly\n", {"only"}},
  };
  for (const Case& c : cases) {
    CTextField field;
    // Each paragraph takes the field's own settings: alignment stays alignment, indent becomes
    // firstLineLeft, leading becomes lineSpacing, and fontFace and fontHeight go into the single
    // run.
    field.textKind = 1;
    field.initialText = c.text;
    field.fontFace = "Verdana";
    field.fontHeight = 300;
    field.alignment = 2;
    field.indent = 40;
    field.leading = 5;
    ASSERT_EQ(PlainTextToParagraphs(field), 1);
    ASSERT_EQ(field.paragraphs.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const TextParagraph& p = field.paragraphs[i];
      EXPECT_EQ(p.alignment, 2);
      EXPECT_EQ(p.firstLineLeft, 40);
      EXPECT_EQ(p.lineSpacing, 5);
      ASSERT_EQ(p.runs.size(), 1u);
      EXPECT_EQ(std::string(p.runs[0].text.GetString()), c.lines[i]);
      EXPECT_EQ(p.runs[0].size, 300);
      EXPECT_STREQ(p.runs[0].face.GetString(), "Verdana");
    }
  }

  // The reverse direction joins each paragraph's runs and ends each paragraph with "\r\n". The
  // field settings match p1 and its first run, and p2's size of 200 does not show up. The indent
  // 0x12345 comes back as 0x2345, its low 16 bits.
  CTextField field;
  TextParagraph p1, p2;
  p1.alignment = 1;
  p1.lineSpacing = 7;
  p1.firstLineLeft = 0x12345;
  p1.runs.push_back(MakeConversionRun("Arial", 240, RGBA(1, 2, 3, 4), "ab"));
  p1.runs.push_back(MakeConversionRun("Arial", 240, RGBA(1, 2, 3, 4), "cd"));
  p2.runs.push_back(MakeConversionRun("Arial", 200, RGBA(), "e"));
  field.paragraphs = {p1, p2};
  ASSERT_EQ(ParagraphsToPlainText(field), 1);
  EXPECT_STREQ(field.initialText.GetString(), "abcd\r\ne\r\n");
  EXPECT_EQ(field.lineMode, 1);
  EXPECT_STREQ(field.fontFace.GetString(), "Arial");
  EXPECT_EQ(field.fontHeight, 240);
  EXPECT_EQ(field.color, RGBA(1, 2, 3, 4));
  EXPECT_EQ(field.alignment, 1);
  EXPECT_EQ(field.leading, 7);
  EXPECT_EQ(field.indent, 0x2345);

  // A field without paragraphs: no text, the font settings stay.
  CTextField empty;
  empty.fontFace = "Keep";
  ASSERT_EQ(ParagraphsToPlainText(empty), 1);
  EXPECT_STREQ(empty.fontFace.GetString(), "Keep");
  EXPECT_TRUE(empty.initialText.IsEmpty());
}

// Every converter refuses a field of the wrong kind with -1, and kind and text stay unchanged.
TEST(TextConversions, WrongKindChangesNothing) {
  CTextField field;
  field.textKind = 1;
  field.initialText = "keep";
  EXPECT_EQ(ParagraphsToHtml(field), -1);
  EXPECT_EQ(HtmlToParagraphs(field), -1);
  EXPECT_EQ(ParagraphsToPlainText(field), -1);
  field.textKind = 2;
  EXPECT_EQ(PlainTextToParagraphs(field), -1);
  EXPECT_EQ(field.textKind, 2);
  EXPECT_STREQ(field.initialText.GetString(), "keep");
}

TEST(TextConversions, CharacterCountsAndPackedColour) {
  // Run texts are UTF-8: one character per sequence of its own length, a malformed byte one.
  struct Case {
    const char* text;
    uint16_t count;
  } cases[] = {{"abc", 3},
               {"\xC3\xA9\xE4\xB8\xAD", 2},  // "é中": 2 and 3 bytes
               {"\xF0\x9F\x98\x80!", 2},     // a 4-byte character and "!"
               {"\xC4", 1},                  // a lead byte cut short
               {"\xC4\xE3\x41", 3},          // two stray lead bytes and "A"
               {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(RunCharacterCount(CString(c.text)), c.count) << c.text;
  // The count saturates: 70000 single-byte characters report 0xFFFF.
  EXPECT_EQ(RunCharacterCount(CString(std::string(70000, 'x').c_str())), 0xFFFF);
  // Packing puts alpha in the top byte, followed by red, green and blue.
  EXPECT_EQ(PackColorArgb(RGBA(0x11, 0x22, 0x33, 0x44)), 0x44112233u);
}

// The double-byte rule of a legacy code page counted the two characters "é中" of a UTF-8 text as 3.
TEST(TextConversions, Utf8RunTextsCountTheirCharacters) {
  // Both readers count run characters as UTF-8. The plain text "é中\n中" gives runs of 2 and 1.
  struct Case {
    uint8_t kind;
    const char* text;
    int (*convert)(CTextField&);
    std::vector<uint16_t> counts;  // of each paragraph's first run
  } cases[] = {
      {1, "\xC3\xA9\xE4\xB8\xAD\n\xE4\xB8\xAD", PlainTextToParagraphs, {2, 1}},
      {2, "<p align=\"left\"><font face=\"Arial\">\xC3\xA9\xE4\xB8\xAD</font></p>", HtmlToParagraphs, {2}},
  };
  for (const Case& c : cases) {
    CTextField field;
    field.textKind = c.kind;
    field.initialText = c.text;
    ASSERT_EQ(c.convert(field), 1) << c.text;
    std::vector<uint16_t> counts;
    // at(0) throws if a paragraph has no run, so that case fails instead of reading out of range.
    for (const TextParagraph& p : field.paragraphs) counts.push_back(p.runs.at(0).characterCount);
    EXPECT_EQ(counts, c.counts) << c.text;
  }
}

// The points (100,200) and (300,50) give xmin 100, xmax 300, ymin 50, ymax 200, matching Rect's
// order {xmin, xmax, ymin, ymax}.
TEST(OutlineOps, BoundsAndLineSegments) {
  Rect r;
  ComputeOutlineBounds(r, {EdgePoint{100, 200, 0, kEdgeMoveTo}, EdgePoint{300, 50, 0, 0}});
  EXPECT_EQ(r, (Rect{100, 300, 50, 200}));
  // A curve bulging beyond its ends is sampled; relative points follow the pen.
  ComputeOutlineBounds(r, {EdgePoint{0, 0, 0, kEdgeMoveTo}, EdgePoint{200, 400, 0, kEdgeCurveControl},
                           EdgePoint{400, 0, 0, 0}, EdgePoint{-50, 10, 0, kEdgeRelative}});
  // The curve from (0,0) to (400,0) with control (200,400) peaks at y = 200 when t = 0.5. Sampling
  // lands at or below that peak. The relative point (-50,10) from the pen at (400,0) is (350,10),
  // which stays inside the bounds.
  EXPECT_EQ(r.xmin, 0);
  EXPECT_EQ(r.xmax, 400);
  EXPECT_EQ(r.ymin, 0);
  EXPECT_GT(r.ymax, 150);
  EXPECT_LE(r.ymax, 200);
  // An empty outline resets the rectangle to a default Rect.
  ComputeOutlineBounds(r, {});
  EXPECT_EQ(r, Rect{});

  CShape shape;
  // The packed colour 0xFF0000FF reads as red FF and alpha FF here, which is not PackColorArgb's
  // alpha-first order.
  AddLineSegment(shape, 1, 2, 30, 40, 20, 0xFF0000FFu);
  ASSERT_EQ(shape.lineStyles.size(), 1u);
  EXPECT_EQ(shape.lineStyles[0].width, 20);
  EXPECT_EQ(shape.lineStyles[0].color, RGBA(255, 0, 0, 255));
  ASSERT_EQ(shape.styleChanges.size(), 1u);
  EXPECT_EQ(shape.styleChanges[0], (StyleChange{1, 0, 0}));
  ASSERT_EQ(shape.outline.size(), 2u);
  EXPECT_EQ(shape.outline[0].styleChange, 1);
  EXPECT_EQ(shape.outline[0].flags, kEdgeMoveTo);
  EXPECT_EQ(shape.outline[1].x, 30);
  EXPECT_EQ(shape.outline[1].flags, 0);
  // A second call appends another line style and style change instead of reusing the first, so its
  // move-to point carries 2.
  AddLineSegment(shape, 0, 0, 5, 5, 1, 0);
  EXPECT_EQ(shape.outline[2].styleChange, 2);
  EXPECT_EQ(shape.styleChanges[1].lineStyle, 2);
}

}  // namespace
