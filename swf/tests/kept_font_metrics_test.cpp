// Fonts read from a file and written again with their ids kept: a font record without a layout
// block gets its advances and metrics measured from its glyphs, so that the texts written with it
// are spaced; the record itself travels byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "swf/fonts/glyph_shape.h"
#include "swf/reader/movie_reader.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/font_tags.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/text_record_decoder.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;
using reader_test::Bytes;
using reader_test::PutU16;

Bytes GlyphBytes(const std::vector<EdgePoint>& points) {
  Bytes glyph(256, 0);
  CBitStream s;
  BitStreamOpen(s, glyph.data(), 240);
  WriteGlyphShape(s, points);
  glyph.resize(BitStreamByteCount(s));
  return glyph;
}

// DefineFont2 id 1 named name ("Kept") with 16-bit codes a, b, c: 'a' a line 100 wide and 300
// high, 'b' no contour, 'c' a line 6000 wide (an extent of the finer DefineFont3 em). With layout:
// ascent 900, descent 200, leading 10, the given advances, bounds and no kerning.
Bytes KeptFontBody(bool withLayout, const std::vector<uint16_t>& advances = {},
                   const std::string& name = "Kept") {
  const std::vector<Bytes> glyphs = {GlyphBytes({EdgePoint{100, 0, 0, 0}, EdgePoint{100, 300, 0, 0}}),
                                     GlyphBytes({}), GlyphBytes({EdgePoint{6000, 0, 0, 0}})};
  Bytes body;
  PutU16(body, 1);
  body.push_back(static_cast<uint8_t>(0x04 | (withLayout ? 0x80 : 0)));
  body.push_back(1);
  body.push_back(static_cast<uint8_t>(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  PutU16(body, static_cast<uint32_t>(glyphs.size()));
  uint32_t offset = 2 * (static_cast<uint32_t>(glyphs.size()) + 1);
  for (const Bytes& glyph : glyphs) {
    PutU16(body, offset);
    offset += static_cast<uint32_t>(glyph.size());
  }
  PutU16(body, offset);  // the code table
  for (const Bytes& glyph : glyphs) body.insert(body.end(), glyph.begin(), glyph.end());
  for (uint16_t code : {'a', 'b', 'c'}) PutU16(body, code);
  if (withLayout) {
    PutU16(body, 900);
    PutU16(body, 200);
    PutU16(body, 10);
    for (uint16_t advance : advances) PutU16(body, advance);
    for (size_t i = 0; i < glyphs.size(); ++i) body.insert(body.end(), {0x00});  // empty RECTs
    PutU16(body, 0);
  }
  return body;
}

std::unique_ptr<CMovie> ReadKeepingRaw(const std::string& name, const Bytes& file) {
  const std::string path = reader_test::WriteTestFile(name, file);
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  EXPECT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 1), 1);
  return movie;
}

FontRecord* FirstFont(CMovie& movie) {
  for (CSymbol* symbol : movie.properties->library)
    if (symbol && symbol->GetKind() == kKindFont) return static_cast<FontRecord*>(symbol);
  return nullptr;
}

const Tag* FirstTag(const SwfFile& swf, uint32_t code) {
  for (const Tag& tag : swf.tags)
    if (tag.code == code) return &tag;
  return nullptr;
}

TEST(KeptFontMetrics, FontWithoutLayoutIsMeasuredForTheTextsWrittenWithIt) {
  const Bytes fontBody = KeptFontBody(false);
  std::unique_ptr<CMovie> movie = ReadKeepingRaw(
      "kept_font.swf",
      reader_test::SwfFileBytes({reader_test::TagRecordBytes(48, fontBody), reader_test::End()}));
  FontRecord* font = FirstFont(*movie);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->advances.empty());  // nothing in the file to read them from

  // A static text made in memory in the font's face, placed in the read scene.
  const uint32_t text = AddStaticText(movie.get(), "Kept", 0, "abc");
  ASSERT_EQ(movie->scenes.size(), 1u);
  Place(AddFrame(AddLayer(movie->scenes[0], 1), 1), text);
  const auto path = zentrix::testing::OutputDir() / "kept_font_rewritten.swf";
  CBuildContext context;
  ASSERT_EQ(WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 1), 1);

  // Widths 100, 0 (taken as 400) and 6000 / 20, heights up to 300, each grown by 21 %.
  EXPECT_EQ(font->advances, (std::vector<uint16_t>{121, 484, 363}));
  EXPECT_EQ(font->ascent, 242);
  EXPECT_EQ(font->descent, 121);
  EXPECT_EQ(font->leading, 0);
  EXPECT_EQ(context.builder.MaxFontAdvance(font, 480), 240u);
  EXPECT_EQ(context.builder.MaxAdvance(480), 240u);

  const SwfFile swf = ReadSwf(path);
  const Tag* fontTag = FirstTag(swf, 48);
  ASSERT_NE(fontTag, nullptr);
  EXPECT_EQ(fontTag->body, fontBody);  // the kept record, unchanged
  const Tag* textTag = FirstTag(swf, 33);
  ASSERT_NE(textTag, nullptr);
  const Decoded decoded = Decode(textTag->body.data(), static_cast<uint32_t>(textTag->body.size()), 2);
  ASSERT_EQ(decoded.records.size(), 1u);
  EXPECT_EQ(decoded.records[0].fontId, 1);
  // Each advance scaled to 480 twips and rounded as the layout rounds it: down to 20, plus 20.
  using Glyph = std::pair<uint32_t, int32_t>;
  EXPECT_EQ(decoded.records[0].glyphs, (std::vector<Glyph>{{0, 60}, {1, 240}, {2, 180}}));
}

TEST(KeptFontMetrics, MaxFontAdvanceTakesTheKeptRecordsAdvancesWithKeptIds) {
  std::unique_ptr<CMovie> movie = ReadKeepingRaw(
      "kept_font_layout.swf",
      reader_test::SwfFileBytes(
          {reader_test::TagRecordBytes(48, KeptFontBody(true, {1000, 2000, 3000})), reader_test::End()}));
  FontRecord* font = FirstFont(*movie);
  ASSERT_NE(font, nullptr);
  font->advances = {0, 0, 0};  // the font's own table no longer says what the record holds

  CCharacterBuilder builder;
  builder.Prepare(movie.get(), 1);
  EXPECT_EQ(builder.MaxFontAdvance(font, 1024), 3020u);
  EXPECT_EQ(builder.MaxFontAdvance(font, 512), 1520u);
  builder.Prepare(movie.get(), 0);  // a renumbering build writes the font from its own table
  EXPECT_EQ(builder.MaxFontAdvance(font, 1024), 20u);
}

TEST(KeptFontMetrics, RebuildFailsWithoutGlyphsAndLeavesTheFont) {
  // A DefineFont without the info tag that would give its glyph count: no glyphs to measure.
  Bytes oldFont;
  PutU16(oldFont, 1);
  PutU16(oldFont, 2);
  oldFont.insert(oldFont.end(), {0x10, 0x0A, 0x00});
  std::unique_ptr<CMovie> movie = ReadKeepingRaw(
      "kept_font_v1.swf",
      reader_test::SwfFileBytes({reader_test::TagRecordBytes(10, oldFont), reader_test::End()}));
  FontRecord* font = FirstFont(*movie);
  ASSERT_NE(font, nullptr);
  font->ascent = 7;

  CCharacterBuilder builder;
  builder.Prepare(movie.get(), 1);
  EXPECT_EQ(builder.RebuildFontMetrics(font), 0);
  EXPECT_EQ(font->ascent, 7);
  EXPECT_TRUE(font->advances.empty());
  FontRecord fresh;  // no kept record at all
  EXPECT_EQ(builder.RebuildFontMetrics(&fresh), 0);
  EXPECT_EQ(builder.RebuildFontMetrics(nullptr), 0);

  // Writing the font goes on and copies its record through.
  BufManager out(1);
  EXPECT_EQ(builder.WriteSymbolOnce(1, out, 0), oldFont.size() + 2);
  ASSERT_EQ(out.GetChunkCount(), 1u);
  EXPECT_EQ(Bytes(out.Chunk(0).data + 2, out.Chunk(0).data + out.Chunk(0).length), oldFont);
  EXPECT_TRUE(font->advances.empty());
}

// A font read from a file takes its glyph metrics from the installed face of its name: the codes
// of its kept record, and the advances, ascent and descent the writer would embed for that face.
TEST(KeptFontMetrics, LoadFontGlyphsTakesTheInstalledFacesMetricsForTheKeptCodes) {
  std::unique_ptr<CMovie> movie = ReadKeepingRaw(
      "kept_font_installed.swf",
      reader_test::SwfFileBytes(
          {reader_test::TagRecordBytes(48, KeptFontBody(false, {}, "DejaVu Sans")), reader_test::End()}));
  FontRecord* font = FirstFont(*movie);
  ASSERT_NE(font, nullptr);
  font->codeTable = {'z'};  // the kept record's codes are the ones taken

  CCharacterBuilder builder;
  builder.Prepare(movie.get(), 1);
  ASSERT_EQ(builder.LoadFontGlyphs(font), 1);
  EXPECT_EQ(font->codeTable, (std::vector<uint16_t>{'a', 'b', 'c'}));

  FontRecord embedded;
  embedded.faceName = "DejaVu Sans";
  embedded.codeTable = {'a', 'b', 'c'};
  TagDefineFont2 written;
  ASSERT_EQ(written.BuildFromFont(embedded), 1);
  FreeTagBuffer(written.GetRecord());
  EXPECT_EQ(font->advances, embedded.advances);
  EXPECT_GT(font->advances[1], font->advances[2]);  // 'b' is wider than 'c' in that face
  EXPECT_EQ(font->ascent, embedded.ascent);
  EXPECT_EQ(font->descent, embedded.descent);
  EXPECT_EQ(font->leading, embedded.leading);
  EXPECT_GT(font->ascent, font->descent);
}

TEST(KeptFontMetrics, LoadFontGlyphsFailsWithoutFaceOrKeptRecordAndLeavesTheFont) {
  std::unique_ptr<CMovie> movie =
      ReadKeepingRaw("kept_font_nameless.swf",
                     reader_test::SwfFileBytes(
                         {reader_test::TagRecordBytes(48, KeptFontBody(false, {}, "")), reader_test::End()}));
  FontRecord* nameless = FirstFont(*movie);  // no name: no face to open (any name has a substitute)
  ASSERT_NE(nameless, nullptr);
  FontRecord noRecord;  // an installed face, but no kept record to take codes from
  noRecord.faceName = "DejaVu Sans";
  noRecord.codeTable = {'x'};

  CCharacterBuilder builder;
  builder.Prepare(movie.get(), 1);
  for (FontRecord* font : {nameless, &noRecord}) {
    font->ascent = 7;
    const std::vector<uint16_t> codes = font->codeTable;
    EXPECT_EQ(builder.LoadFontGlyphs(font), 0) << font->faceName.GetString();
    EXPECT_EQ(font->codeTable, codes);
    EXPECT_TRUE(font->advances.empty());
    EXPECT_EQ(font->ascent, 7);
  }
  EXPECT_EQ(builder.LoadFontGlyphs(nullptr), 0);
}

}  // namespace
