// Static text: the layout of runs into lines and text records, and the reader of text records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/text_tags.h"
#include "swf/tests/text_record_decoder.h"

namespace {

using swf_test::Decode;
using swf_test::Decoded;
using swf_test::DecodedRecord;
using SWFMovieData::CTextField;
using SWFMovieData::FontRecord;
using SWFMovieData::RGBA;
using SWFMovieData::TextParagraph;
using SWFMovieData::TextRun;

// A font record as the writer holds it after DefineFont2: codes, advances and metrics.
std::unique_ptr<FontRecord> MakeFont(const char* face, uint16_t id, std::u16string codes,
                                     std::vector<uint16_t> advances) {
  // Ascent 800, descent 200 and leading 24 feed the line-height arithmetic of the line-break test.
  auto font = std::make_unique<FontRecord>();
  font->faceName = face;
  font->SetCharacterId(id);
  font->codeTable.assign(codes.begin(), codes.end());
  font->advances = std::move(advances);
  font->ascent = 800;
  font->descent = 200;
  font->leading = 24;
  return font;
}

// Counts characters with strlen, which suits the ASCII texts used here.
TextRun MakeRun(const char* text, uint16_t size, const char* face = "Fixture") {
  TextRun run;
  run.face = face;
  run.size = size;
  run.text = text;
  run.characterCount = static_cast<uint16_t>(std::strlen(text));
  return run;
}

// A fixture font: space 512, A 1024, B 2048, W 4096 units (at size 240: 140, 260, 500, 980).
struct Fixture {
  // Glyph indexes follow the code order: space 0, A 1, B 2, W 3.
  std::unique_ptr<FontRecord> font = MakeFont("Fixture", 4, u" ABW", {512, 1024, 2048, 4096});
  TextFontList fonts{font.get()};
  CTextField text;
  TagDefineText2 tag;
  Fixture() {
    text.xmin = 0;
    text.xmax = 4000;
    text.ymin = 0;
    text.ymax = 2000;
    tag.SetCharacterId(9);
  }
  // Frees the buffer that WriteDefinition left in the tag.
  ~Fixture() { FreeTagBuffer(tag.GetRecord()); }
  TextParagraph& AddParagraph(std::vector<TextRun> runs, uint8_t alignment = 0) {
    TextParagraph p;
    p.runs = std::move(runs);
    p.alignment = alignment;
    text.paragraphs.push_back(p);
    return text.paragraphs.back();
  }
  // Checks that the write succeeded as DefineText2 (code 33), then decodes it with RGBA colours.
  Decoded Write() {
    EXPECT_EQ(tag.WriteDefinition(text, fonts), 1);
    EXPECT_EQ(tag.GetCode(), 33u);
    return Decode(tag, 2);
  }
};

TEST(TextTags, RoundedAdvance) {
  auto font = MakeFont("F", 1, u"ab", {512, 0});
  // Index 1 has advance 0 and comes out as 20. Index 7 is out of range and is treated the same
  // way.
  EXPECT_EQ(RoundedAdvance(*font, 0, 240), 140);  // 512 * 240 / 1024 = 120 -> 140
  EXPECT_EQ(RoundedAdvance(*font, 1, 240), 20);
  EXPECT_EQ(RoundedAdvance(*font, 7, 240), 20);  // no such glyph: no advance of its own
}

TEST(TextTags, OneLeftAlignedLine) {
  Fixture f;
  TextRun run = MakeRun("AB A", 240);
  run.color = RGBA(255, 0, 0, 255);
  f.AddParagraph({run});
  const Decoded d = f.Write();
  EXPECT_EQ(d.id, 9);
  // xmax is cut by 120 and ymin is set to -40. Flags 0x8F are 0x80 plus font and height 8, colour
  // 4, y 2 and x 1.
  EXPECT_EQ(d.bounds, (SWFMovieData::Rect{0, 4000 - 120, -40, 2000}));
  EXPECT_EQ(d.glyphBits, 3);     // MagnitudeBitCount(4 glyphs)
  EXPECT_EQ(d.advanceBits, 11);  // largest rounded advance at 240: 980 -> 10 bits, plus sign
  ASSERT_TRUE(d.endFlag);
  ASSERT_EQ(d.records.size(), 1u);
  const DecodedRecord& r = d.records[0];
  EXPECT_EQ(r.flags, 0x8F);
  EXPECT_EQ(r.fontId, 4);
  EXPECT_EQ(r.color, RGBA(255, 0, 0, 255));
  EXPECT_EQ(r.x, 60);
  EXPECT_EQ(r.y, 240 - 20);  // first line: size plus the initial gap of -20
  EXPECT_EQ(r.height, 240);
  const std::vector<std::pair<uint32_t, int32_t>> glyphs = {{1, 260}, {2, 500}, {0, 140}, {1, 260}};
  EXPECT_EQ(r.glyphs, glyphs);
}

TEST(TextTags, CentredAndRightAlignedLines) {
  for (uint8_t alignment : {1, 2}) {
    Fixture f;
    f.AddParagraph({MakeRun("AB", 240)}, alignment);
    const Decoded d = f.Write();
    ASSERT_EQ(d.records.size(), 1u);
    const int32_t w = 260 + 500;
    // The line is 760 wide. Centred, x = 60 + (4000 - 760 - 120) / 2 = 1620; right-aligned, x = 60
    // + 3120 = 3180.
    const int32_t expected = alignment == 1 ? 60 + (4000 - w - 120) / 2 : 60 + 4000 - w - 120;
    EXPECT_EQ(d.records[0].x, expected) << int(alignment);
  }
}

TEST(TextTags, LinesBreakAtTheRightEdgeAndMoveDown) {
  Fixture f;
  f.text.xmax = 1000;  // room for 880 twips of advances
  f.AddParagraph({MakeRun("BBBB", 240)});
  const Decoded d = f.Write();
  ASSERT_EQ(d.records.size(), 4u);  // 500 + 500 > 880: one B a line
  // Line steps: size - 20 first, then size + (height - size + 20) with height 240 * 1024/1024 = 240.
  const int32_t height = 800 * 240 / 1024 + 200 * 240 / 1024 + 24 * 240 / 1024;
  int32_t y = 220;
  for (const DecodedRecord& r : d.records) {
    EXPECT_EQ(r.glyphs.size(), 1u);
    EXPECT_EQ(r.x, 60);
    EXPECT_EQ(r.y, y);
    y += 240 + (height - 240 + 20);
  }
}

TEST(TextTags, GlyphWiderThanTheBoundsStandsAloneOnItsLine) {
  Fixture f;
  // The room is 500 - 120 = 380. W on its own is 980, yet it still takes its own record, as glyph
  // 3.
  f.text.xmax = 500;  // W is 980 wide
  f.AddParagraph({MakeRun("AWA", 240)});
  const Decoded d = f.Write();
  ASSERT_EQ(d.records.size(), 3u);
  EXPECT_EQ(d.records[0].glyphs.size(), 1u);
  EXPECT_EQ(d.records[1].glyphs.size(), 1u);
  EXPECT_EQ(d.records[1].glyphs[0].first, 3u);
  EXPECT_EQ(d.records[2].glyphs.size(), 1u);
}

TEST(TextTags, SuperscriptRunIsHalvedAndRaised) {
  Fixture f;
  TextRun normal = MakeRun("A", 400);
  TextRun super = MakeRun("B", 200);
  super.baselineShift = 1;
  f.AddParagraph({normal, super});
  const Decoded d = f.Write();
  ASSERT_EQ(d.records.size(), 2u);
  EXPECT_EQ(d.records[1].flags & 0x08, 0x08);  // a new size
  // A run of size 200 with shift 1 is written at height 100 and raised by 100.
  EXPECT_EQ(d.records[1].height, 100);
  EXPECT_EQ(d.records[1].flags & 0x02, 0x02);  // a new baseline shift
  EXPECT_EQ(d.records[1].y, d.records[0].y - 100);
  EXPECT_EQ(d.records[1].flags & 0x05, 0);  // same colour, no new x
}

TEST(TextTags, EmptyFirstRunMovesTheNextParagraphDown) {
  Fixture f;
  TextParagraph& empty = f.AddParagraph({MakeRun("", 300)});
  empty.lineSpacing = 50;
  f.AddParagraph({MakeRun("A", 240)});
  const Decoded d = f.Write();
  ASSERT_EQ(d.records.size(), 1u);
  // The empty run still advances by its size 300 plus lineSpacing 50 before the next line's 240 -
  // 20.
  EXPECT_EQ(d.records[0].y, 300 + 50 + 240 - 20);
}

TEST(TextTags, RunLongerThanAGlyphCountByteContinuesInAnotherRecord) {
  Fixture f;
  // The large bounds keep all 300 glyphs on one line, so only the 255-glyph record limit splits
  // them.
  f.text.xmax = 200000;
  f.text.ymax = 200000;
  f.AddParagraph({MakeRun(std::string(300, 'A').c_str(), 20)});
  const Decoded d = f.Write();
  ASSERT_TRUE(d.endFlag);
  ASSERT_EQ(d.records.size(), 2u);
  EXPECT_EQ(d.records[0].glyphs.size(), 255u);
  EXPECT_EQ(d.records[1].glyphs.size(), 45u);
  EXPECT_EQ(d.records[1].flags, 0x80);  // continues with the same font, colour and position
}

TEST(TextTags, RunWithoutAnEmbeddedFontBuildsNoRecord) {
  Fixture f;
  f.AddParagraph({MakeRun("A", 240), MakeRun("B", 240, "Elsewhere")});
  // The face "Elsewhere" is not in the font list, so the write returns 0 and the tag keeps no
  // record.
  EXPECT_EQ(f.tag.WriteDefinition(f.text, f.fonts), 0);
  EXPECT_EQ(f.tag.GetRecord(), nullptr);
}

TEST(TextTags, RecordsReadBackIntoParagraphsAndRuns) {
  Fixture f;
  TextRun red = MakeRun("AB", 240);
  red.color = RGBA(200, 10, 10, 255);
  TextRun sub = MakeRun("W", 240);
  sub.baselineShift = 2;
  f.AddParagraph({red, sub});
  f.AddParagraph({MakeRun("BA", 300)});
  f.Write();

  std::vector<uint8_t> record(f.tag.GetRecord(), f.tag.GetRecord() + f.tag.GetTotalSize());
  record.resize(record.size() + 8);
  TagRecord r{33, f.tag.GetBodyLength(), record.data(), f.tag.GetHeaderSize()};
  // It is not deleted: the text keeps the parsed tag, as checked below.
  auto* parsed = new TagDefineText2(r);
  CTextField text;
  std::vector<SWFMovieData::CSymbol*> symbols = {f.font.get()};
  ASSERT_EQ(parsed->ParseDefinition(text, symbols, 10), 1);
  EXPECT_EQ(text.GetKeptTag(), parsed);
  EXPECT_EQ(text.GetCharacterId(), 9);
  EXPECT_EQ(text.xmax, 4000);
  EXPECT_EQ(text.ymin, 0);
  EXPECT_EQ(text.Dependencies(), (std::vector<uint32_t>{4}));
  ASSERT_EQ(text.paragraphs.size(), 2u);
  ASSERT_EQ(text.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(text.paragraphs[0].runs[0].text, CString("AB"));
  EXPECT_EQ(text.paragraphs[0].runs[0].color, RGBA(200, 10, 10, 255));
  EXPECT_EQ(text.paragraphs[0].runs[0].size, 240);
  EXPECT_EQ(text.paragraphs[0].runs[0].face, CString("Fixture"));
  EXPECT_EQ(text.paragraphs[0].runs[1].text, CString("W"));
  // A run with shift 2 is written and read back as shift 0.
  EXPECT_EQ(text.paragraphs[0].runs[1].baselineShift, 0);  // a subscript sits on the baseline
  EXPECT_EQ(text.paragraphs[1].runs[0].text, CString("BA"));
  EXPECT_EQ(text.paragraphs[1].runs[0].size, 300);
  // The first XOffset less the bounds' left edge: the 60-twip gutter the writer put in front.
  EXPECT_EQ(text.paragraphs[0].firstLineLeft, 60);
  EXPECT_EQ(text.paragraphs[1].firstLineLeft, 60);
}

TEST(TextTags, ReaderStaysWithinItsRecord) {
  Fixture f;
  f.AddParagraph({MakeRun("ABBA", 240)});
  f.AddParagraph({MakeRun("WA", 240)});
  f.Write();
  const std::vector<uint8_t> body(f.tag.GetTagData(), f.tag.GetTagData() + f.tag.GetBodyLength());
  std::vector<SWFMovieData::CSymbol*> symbols = {f.font.get()};
  // Every prefix of the body, from empty to whole, is parsed behind a 6-byte header. The result
  // never has more than the two paragraphs that were written.
  for (std::size_t n = 0; n <= body.size(); ++n) {
    std::vector<uint8_t> record = {0xFF, 0x08, static_cast<uint8_t>(n), 0, 0, 0};
    record.insert(record.end(), body.begin(), body.begin() + n);
    auto* tag = new TagDefineText2(TagRecord{33, static_cast<uint32_t>(n), record.data(), 6});
    CTextField text;
    // A failed parse hands the tag back for deletion here; a successful one leaves it with the
    // text.
    if (!tag->ParseDefinition(text, symbols, 10)) delete tag;  // else the text keeps it
    EXPECT_LE(text.paragraphs.size(), 2u);
  }
  // A glyph index beyond the font drops its run; an unknown font id ends reading.
  std::vector<uint8_t> record(f.tag.GetRecord(), f.tag.GetRecord() + f.tag.GetTotalSize());
  // This font has only glyphs 0 and 1. "ABBA" needs B and "WA" needs W, so each paragraph loses
  // its run but is still kept.
  auto font = MakeFont("Fixture", 4, u" A", {512, 1024});
  std::vector<SWFMovieData::CSymbol*> small = {font.get()};
  CTextField text;
  ASSERT_EQ((new TagDefineText2(TagRecord{33, f.tag.GetBodyLength(), record.data(), f.tag.GetHeaderSize()}))
                ->ParseDefinition(text, small, 10),
            1);
  ASSERT_EQ(text.paragraphs.size(), 2u);
  EXPECT_TRUE(text.paragraphs[0].runs.empty());
  EXPECT_TRUE(text.paragraphs[1].runs.empty());
  CTextField none;
  // With no symbols, font id 4 is unknown, so reading ends before any paragraph and the parse
  // still returns 1.
  std::vector<SWFMovieData::CSymbol*> nothing;
  ASSERT_EQ((new TagDefineText2(TagRecord{33, f.tag.GetBodyLength(), record.data(), f.tag.GetHeaderSize()}))
                ->ParseDefinition(none, nothing, 10),
            1);
  EXPECT_TRUE(none.paragraphs.empty());
}

TEST(TextTags, DefineTextWritesRgbColours) {
  Fixture f;
  TextRun run = MakeRun("A", 240);
  run.color = RGBA(1, 2, 3, 4);
  f.AddParagraph({run});
  TagDefineText tag;
  tag.SetCharacterId(5);
  ASSERT_EQ(tag.WriteDefinition(f.text, f.fonts), 1);
  EXPECT_EQ(tag.GetCode(), 11u);
  const Decoded d = Decode(tag, 1);
  ASSERT_EQ(d.records.size(), 1u);
  // DefineText (code 11) drops the alpha of 4, and the colour reads back with alpha 255.
  EXPECT_EQ(d.records[0].color, RGBA(1, 2, 3, 255));
  std::vector<uint8_t> record(tag.GetRecord(), tag.GetRecord() + tag.GetTotalSize());
  // Freed by hand, after the copy is taken, because the fixture's destructor frees only its own
  // tag.
  FreeTagBuffer(tag.GetRecord());
  record.resize(record.size() + 8);
  CTextField text;
  std::vector<SWFMovieData::CSymbol*> symbols = {f.font.get()};
  ASSERT_EQ((new TagDefineText(TagRecord{11, tag.GetBodyLength(), record.data(), tag.GetHeaderSize()}))
                ->ParseDefinition(text, symbols, 5),
            1);
  ASSERT_EQ(text.paragraphs.size(), 1u);
  EXPECT_EQ(text.paragraphs[0].runs[0].color, RGBA(1, 2, 3, 255));
}

}  // namespace
