// DefineFont2 built from installed faces, and the font tag readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/fonts/font_face.h"
#include "swf/fonts/glyph_shape.h"
#include "swf/fonts/system_font_list.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/font_tags.h"

namespace {

using SWFMovieData::CShape;
using SWFMovieData::FontRecord;

// The record buffer of a tag built here is the test's to free.
struct FreeRecordAtEnd {
  TagBase& tag;
  // The destructor runs at scope end, even after a failed ASSERT returns early. Declared after the
  // tag, the holder is destroyed first, so the buffer is freed before the tag goes.
  ~FreeRecordAtEnd() { FreeTagBuffer(tag.GetRecord()); }
};

std::vector<uint8_t> FontTagRecord(const TagBase& tag) {
  // Header and body together, as the tag's record holds them.
  return std::vector<uint8_t>(tag.GetRecord(), tag.GetRecord() + tag.GetTotalSize());
}

std::vector<uint8_t> Body(const TagBase& tag) {
  // The body alone, starting after the header.
  return std::vector<uint8_t>(tag.GetTagData(), tag.GetTagData() + tag.GetBodyLength());
}

// A tag of the given class over a copy of a record, kept alive with its buffer.
template <typename T>
struct Parsed {
  std::vector<uint8_t> bytes;
  std::unique_ptr<T> tag;
  // The copy gets 8 zero bytes past the record, and the tag points into this copy, not into
  // record.
  explicit Parsed(const std::vector<uint8_t>& record, uint32_t code) : bytes(record) {
    bytes.resize(bytes.size() + 8, 0);
    // The first two bytes are little-endian, and their low six bits are the length, with 63
    // meaning a 32-bit length follows. For example, DefineFont (10) with a 14-byte body starts 8E
    // 02, since (10 << 6) | 14 = 0x28E, giving headerSize 2 and length 14.
    const uint32_t head = record[0] | (record[1] << 8);
    const uint32_t shortLength = head & 63;
    TagRecord r;
    // The code comes from the caller, not from the header's upper bits.
    r.code = code;
    r.buffer = bytes.data();
    if (shortLength == 63) {
      r.length = record[2] | (record[3] << 8) | (record[4] << 16) | (static_cast<uint32_t>(record[5]) << 24);
      r.headerSize = 6;
    } else {
      r.length = shortLength;
      r.headerSize = 2;
    }
    tag = std::make_unique<T>(r);
  }
};

struct Font {
  std::unique_ptr<FontRecord> record = std::make_unique<FontRecord>();
  // The record lives on the heap, and each char16_t of codes becomes one codeTable entry.
  Font(const char* face, uint8_t style, std::u16string codes, int withLayout = 0) {
    record->faceName = face;
    record->styleFlags = style;
    record->withLayout = withLayout;
    record->codeTable.assign(codes.begin(), codes.end());
  }
};

TEST(FontTags, EmptyCodeTableGoldenBytes) {
  Font font("DejaVu Sans", 0, u"");
  TagDefineFont2 tag;
  FreeRecordAtEnd free_tag{tag};
  tag.SetCharacterId(1);
  ASSERT_EQ(tag.BuildFromFont(*font.record), 1);
  // Without glyphs the offset table is empty, so CodeTableOffset 2 points just past its own two
  // bytes. The body is 20 bytes.
  const std::vector<uint8_t> expected = {
      0x01, 0x00,                                                    // FontID
      0x00,                                                          // flags
      0x01,                                                          // language: Latin
      0x0B, 'D',  'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's',  // name
      0x00, 0x00,                                                    // NumGlyphs
      0x02, 0x00,                                                    // CodeTableOffset
  };
  EXPECT_EQ(Body(tag), expected);
  // The 20-byte body fits the short header: (48 << 6) | 20 = 0xC14, with low byte 0x14.
  EXPECT_EQ(FontTagRecord(tag)[0], ((48 << 6) | expected.size()) & 0xFF);
  // BuildFromFont also writes ascent, descent and leading back into the font record.
  EXPECT_EQ(font.record->ascent, 816);
  EXPECT_EQ(font.record->descent, 207);
  EXPECT_EQ(font.record->leading, 144);
}

TEST(FontTags, GlyphsOffsetsAndCodesGoldenBytes) {
  // One space (no contours: 10 0A 00) and one exclamation mark in bold italic.
  Font font("DejaVu Sans", 3, u" !");
  TagDefineFont2 tag;
  FreeRecordAtEnd free_tag{tag};
  tag.SetCharacterId(7);
  ASSERT_EQ(tag.BuildFromFont(*font.record), 1);

  FontFace face;
  uint8_t request = 3;
  // The same face is opened again so the expected glyph bytes are built independently of the tag.
  // request is passed by reference and then handed to GetGlyphOutline.
  ASSERT_EQ(face.Open("DejaVu Sans", request), 1);
  std::vector<SWFMovieData::EdgePoint> points;
  OutlineBuilder builder(points);
  const uint16_t bang = '!';
  face.GetGlyphOutline(builder, &bang, request);
  // The buffer allows 18 bytes per point plus 32, and the stream is opened 8 bytes short of that.
  std::vector<uint8_t> bangBytes(points.size() * 18 + 32, 0);
  CBitStream s;
  BitStreamOpen(s, bangBytes.data(), static_cast<uint32_t>(bangBytes.size() - 8));
  WriteGlyphShape(s, points);
  bangBytes.resize(BitStreamByteCount(s));

  std::vector<uint8_t> expected = {0x07, 0x00, 0x03, 0x01, 0x0B, 'D', 'e', 'j',  'a',
                                   'V',  'u',  ' ',  'S',  'a',  'n', 's', 0x02, 0x00,  // NumGlyphs
                                   0x06, 0x00,   // offset of glyph 0: 2n + 2
                                   0x09, 0x00};  // glyph 1 after the 3 bytes of the space
  // Offsets count from the start of the offset table: two 16-bit glyph offsets plus the 16-bit
  // CodeTableOffset put glyph 0 at 6 and glyph 1 at 9. The code table follows the bang glyph, at 9
  // + its size.
  const uint16_t codeTableOffset = static_cast<uint16_t>(9 + bangBytes.size());
  expected.push_back(codeTableOffset & 0xFF);
  expected.push_back(codeTableOffset >> 8);
  expected.insert(expected.end(), {0x10, 0x0A, 0x00});
  expected.insert(expected.end(), bangBytes.begin(), bangBytes.end());
  // Neither code is above 127, so one byte each.
  expected.insert(expected.end(), {' ', '!'});  // 8-bit codes
  EXPECT_EQ(Body(tag), expected);
  ASSERT_EQ(font.record->advances.size(), 2u);
  uint16_t space = ' ';
  std::vector<SWFMovieData::EdgePoint> none;
  OutlineBuilder spaceBuilder(none);
  // GetGlyphOutline returns the glyph's advance, and the tag stores that in advances.
  EXPECT_EQ(font.record->advances[0], face.GetGlyphOutline(spaceBuilder, &space, request));
  EXPECT_GT(font.record->advances[1], 0);
}

TEST(FontTags, CodeWidthSwitchesAbove127) {
  struct Case {
    std::u16string codes;
    bool wide;
  };
  // 0x7F keeps 8-bit codes, while 0x80 and 0xE9 switch the whole table to 16-bit codes.
  for (const Case& c : {Case{u"A\u007f", false}, Case{u"A\u0080", true}, Case{u"\u00e9", true}}) {
    Font font("Liberation Sans", 0, c.codes);
    TagDefineFont2 tag;
    FreeRecordAtEnd free_tag{tag};
    ASSERT_EQ(tag.BuildFromFont(*font.record), 1);
    EXPECT_EQ((tag.GetFlags() & kFontFlagWideCodes) != 0, c.wide);
    const std::vector<uint8_t> body = Body(tag);
    if (c.wide) {
      // Wide codes are little-endian: the last code's low byte comes first.
      EXPECT_EQ(body[body.size() - 2], c.codes.back() & 0xFF);
      EXPECT_EQ(body[body.size() - 1], c.codes.back() >> 8);
    } else {
      EXPECT_EQ(body.back(), c.codes.back());
    }
  }
}

TEST(FontTags, WideOffsetsFromSixtyFiveThousandFiveHundredThirtySixBytes) {
  // The threshold is on 2n + 2 + the glyph bytes: 65535 still fits 16-bit offsets, 65536 does not,
  // and no glyphs need none.
  EXPECT_FALSE(DefineFont2NeedsWideOffsets(70, 65393));  // 2 * 70 + 2 + 65393 = 65535
  EXPECT_TRUE(DefineFont2NeedsWideOffsets(70, 65394));
  EXPECT_FALSE(DefineFont2NeedsWideOffsets(0, 0));

  // A real font big enough for 32-bit offsets: the first offset is then 4n + 4.
  Font font("DejaVu Sans", 0, u"");
  // 1024 codes, 0x100 to 0x4FF, make the glyph data large enough to need 32-bit offsets.
  for (uint16_t c = 0x100; c < 0x500; ++c) font.record->codeTable.push_back(c);
  TagDefineFont2 tag;
  FreeRecordAtEnd free_tag{tag};
  ASSERT_EQ(tag.BuildFromFont(*font.record), 1);
  ASSERT_TRUE(tag.WideOffsets());
  const std::vector<uint8_t> body = Body(tag);
  const std::size_t n = font.record->codeTable.size();
  // The offset table starts after the id (2), flags, language and name length (1 each), the
  // 11-byte name and NumGlyphs (2).
  const std::size_t table = 5 + 11 + 2;
  // Three low bytes are enough for 4n + 4 = 4100 with n = 1024: n 32-bit offsets plus the 32-bit
  // CodeTableOffset.
  EXPECT_EQ(body[table] | (body[table + 1] << 8) | (body[table + 2] << 16), 4 * n + 4);
}

TEST(FontTags, LayoutBlockOnlyForFontsOfEditTexts) {
  Font plain("Liberation Serif", 0, u"Hi");
  TagDefineFont2 plainTag;
  FreeRecordAtEnd free_plainTag{plainTag};
  ASSERT_EQ(plainTag.BuildFromFont(*plain.record), 1);
  // A font built without withLayout gets no layout block.
  EXPECT_FALSE(plainTag.HasLayout());

  Font laid("Liberation Serif", 0, u"Hi", 1);
  TagDefineFont2 laidTag;
  FreeRecordAtEnd free_laidTag{laidTag};
  ASSERT_EQ(laidTag.BuildFromFont(*laid.record), 1);
  EXPECT_TRUE(laidTag.HasLayout());
  const std::vector<uint8_t> a = Body(plainTag), b = Body(laidTag);
  ASSERT_GT(b.size(), a.size());
  // The two flags bytes differ only by the layout bit.
  EXPECT_EQ(b[2], a[2] | kFontFlagHasLayout);
  // ascent, descent, leading, two advances, two RECTs of 6 bytes, kerning count 0.
  EXPECT_EQ(b.size() - a.size(), 6u + 4u + 12u + 2u);
  const std::vector<uint8_t> rect = {0x48, 0x28, 0xC8, 0x14, 0x64, 0x00};  // nbits 9: 10, 100, 20, 200
  // The bounds table ends 2 bytes (the kerning count) before the body end and holds 12 bytes for
  // the two glyphs.
  const std::size_t rects = b.size() - 2 - 12;
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + rects, b.begin() + rects + 6), rect);
  // Both glyphs, H and i, carry the same bounds here.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + rects + 6, b.begin() + rects + 12), rect);
  EXPECT_EQ(b[b.size() - 2], 0);
  EXPECT_EQ(b[b.size() - 1], 0);
}

TEST(FontTags, NonAsciiFaceNameIsWrittenAsUtf8) {
  // Not installed: fontconfig's default stands in, under the name asked for.
  Font font("Schrift \xC3\xBC", 0, u"a");
  TagDefineFont2 tag;
  FreeRecordAtEnd free_tag{tag};
  ASSERT_EQ(tag.BuildFromFont(*font.record), 1);
  const std::vector<uint8_t> body = Body(tag);
  // body[4] is the name length: 8 ASCII characters plus the two bytes of ü, so 10.
  ASSERT_EQ(body[4], 10);
  EXPECT_EQ(std::string(body.begin() + 5, body.begin() + 15), "Schrift \xC3\xBC");
}

TEST(FontTags, FaceThatCannotBeOpenedBuildsNothing) {
  // Ten bytes of text that are no font, registered under a new family in the shared list.
  const std::string junk = (zentrix::testing::OutputDir() / "broken.ttf").string();
  zentrix::testing::WriteFile(junk, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  CSystemFontList::GetInstance()->AddFontFile("Broken Fixture Face", junk, 0, 0, 800, 200, 0, 1);
  Font font("Broken Fixture Face", 0, u"abc");
  TagDefineFont2 tag;
  FreeRecordAtEnd free_tag{tag};
  // The face cannot be opened, so the build returns 0 and leaves no record behind.
  EXPECT_EQ(tag.BuildFromFont(*font.record), 0);
  EXPECT_EQ(tag.GetRecord(), nullptr);
  EXPECT_EQ(tag.GetTotalSize(), 0u);
}

TEST(FontTags, WrittenFontReadsBackWithItsGlyphs) {
  // Readers for versions 5 and 10 must both accept the same record.
  for (int version : {5, 10}) {
    SCOPED_TRACE(version);
    Font font("DejaVu Serif", 1, u"Tag!", 1);
    TagDefineFont2 tag;
    FreeRecordAtEnd free_tag{tag};
    tag.SetCharacterId(3);
    ASSERT_EQ(tag.BuildFromFont(*font.record), 1);
    const std::vector<uint8_t> record = FontTagRecord(tag);

    Parsed<TagDefineFont2> parsed(record, 48);
    auto* read = new FontRecord();
    // owner frees the parsed record, and with it the tag the record keeps, at the end of each
    // iteration.
    std::unique_ptr<FontRecord> owner(read);
    ASSERT_EQ(parsed.tag->ParseDefinition(*read, version), 1);
    TagDefineFont2* kept = parsed.tag.release();  // the font keeps its tag now
    EXPECT_EQ(read->GetKeptTag(), kept);
    EXPECT_EQ(read->GetCharacterId(), 3);
    EXPECT_EQ(read->faceName, CString("DejaVu Serif"));
    EXPECT_EQ(read->styleFlags, 1);
    // Advances and the three metrics are compared, and they come from the layout block written
    // because the font was built with withLayout 1.
    EXPECT_EQ(read->codeTable, font.record->codeTable);
    EXPECT_EQ(read->advances, font.record->advances);
    EXPECT_EQ(read->ascent, font.record->ascent);
    EXPECT_EQ(read->descent, font.record->descent);
    EXPECT_EQ(read->leading, font.record->leading);
    EXPECT_EQ(kept->GetCharactersAsText(), CString("Tag!"));

    std::vector<CShape*> shapes;
    ASSERT_EQ(kept->GlyphShapesToModel(shapes), 1);
    ASSERT_EQ(shapes.size(), 4u);
    FontFace face;
    uint8_t request = 1;
    ASSERT_EQ(face.Open("DejaVu Serif", request), 1);
    // Each glyph shape must match, point for point, a fresh outline of the same code from the bold
    // face. The test owns and deletes the shapes.
    for (std::size_t i = 0; i < 4; ++i) {
      std::vector<SWFMovieData::EdgePoint> points;
      OutlineBuilder builder(points);
      face.GetGlyphOutline(builder, &font.record->codeTable[i], request);
      ASSERT_EQ(shapes[i]->outline.size(), points.size()) << i;
      for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_EQ(shapes[i]->outline[k].x, points[k].x);
        EXPECT_EQ(shapes[i]->outline[k].y, points[k].y);
      }
      delete shapes[i];
    }
  }
}

TEST(FontTags, DamagedDefineFont2IsRefusedWithinItsRecord) {
  Font font("Liberation Mono", 0, u"xyz", 1);
  TagDefineFont2 tag;
  FreeRecordAtEnd free_tag{tag};
  ASSERT_EQ(tag.BuildFromFont(*font.record), 1);
  std::vector<uint8_t> body = Body(tag);
  // Every truncation up to the end of the advance table (bounds and kerning are not read), as a
  // long record of that length.
  const std::size_t unread = 3 * 6 + 2;
  // The first header byte has all six short-length bits set, so Parsed takes n from the next four
  // bytes. Every prefix must be refused and must leave no tag kept in read.
  for (std::size_t n = 0; n < body.size() - unread; ++n) {
    std::vector<uint8_t> record = {0xFF, 0x0C, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0, 0};
    record.insert(record.end(), body.begin(), body.begin() + n);
    Parsed<TagDefineFont2> parsed(record, 48);
    FontRecord read;
    EXPECT_EQ(parsed.tag->ParseDefinition(read, 10), 0) << n;
    EXPECT_EQ(read.GetKeptTag(), nullptr);
  }
  // A CodeTableOffset beyond the record.
  std::vector<uint8_t> record = {
      0xFF, 0x0C, static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8), 0, 0};
  record.insert(record.end(), body.begin(), body.end());
  // 6 header bytes + 5 fixed bytes + 15 of "Liberation Mono" + 2 for NumGlyphs + three 16-bit
  // offsets (6) = 34. The 0x7FFF written there points far past the body.
  const std::size_t codeTableOffset = 6 + 5 + 15 + 2 + 6;
  record[codeTableOffset] = 0xFF;
  record[codeTableOffset + 1] = 0x7F;
  Parsed<TagDefineFont2> parsed(record, 48);
  FontRecord read;
  EXPECT_EQ(parsed.tag->ParseDefinition(read, 10), 0);
}

TEST(FontTags, DefineFontTakesItsGlyphsFromTheInfoTag) {
  // DefineFont id 5 with two glyphs: a move to (0, 0) and an empty glyph.
  const std::vector<uint8_t> glyphA = {0x10, 0x0A, 0x08, 0x80, 0x00};
  const std::vector<uint8_t> glyphB = {0x10, 0x0A, 0x00};
  // Id 5, then glyph offsets 4 (2n for n = 2) and 9 (4 plus the 5 bytes of glyph A).
  std::vector<uint8_t> body = {0x05, 0x00, 0x04, 0x00, 0x09, 0x00};
  body.insert(body.end(), glyphA.begin(), glyphA.end());
  body.insert(body.end(), glyphB.begin(), glyphB.end());
  // (10 << 6) | 14 = 0x28E, so low byte 0x8E and high byte 10 >> 2 = 2; this short form holds
  // while the body is under 63 bytes.
  std::vector<uint8_t> fontRecord = {static_cast<uint8_t>((10 << 6) | body.size()),
                                     static_cast<uint8_t>(10 >> 2)};
  fontRecord.insert(fontRecord.end(), body.begin(), body.end());
  Parsed<TagDefineFont> fontTag(fontRecord, 10);
  auto font = std::make_unique<FontRecord>();
  ASSERT_EQ(fontTag.tag->ParseDefinition(*font, 5), 1);
  TagDefineFont* kept = fontTag.tag.release();
  // GetGlyphCount reports 0 until the info tag below is attached.
  EXPECT_EQ(kept->GetGlyphCount(), 0);

  // DefineFontInfo: name "Old", bold, 8-bit codes 'A' and 0xE9.
  const std::vector<uint8_t> info = {0x05, 0x00, 0x03, 'O', 'l', 'd', kFontInfoBold, 'A', 0xE9};
  std::vector<uint8_t> infoRecord = {static_cast<uint8_t>((13 << 6) | info.size()),
                                     static_cast<uint8_t>(13 >> 2)};
  infoRecord.insert(infoRecord.end(), info.begin(), info.end());
  Parsed<TagDefineFontInfo> infoTag(infoRecord, 13);
  std::vector<SWFMovieData::CSymbol*> symbols = {font.get()};
  // ParseDefinition finds font 5 among symbols, attaches itself to the kept font tag and fills the
  // record's name, style and codes.
  ASSERT_EQ(infoTag.tag->ParseDefinition(symbols, 5), 1);
  EXPECT_EQ(kept->GetAttachedInfo(), infoTag.tag.get());
  EXPECT_EQ(font->faceName, CString("Old"));
  EXPECT_EQ(font->styleFlags, 1);
  EXPECT_EQ(font->codeTable, (std::vector<uint16_t>{'A', 0xE9}));
  EXPECT_EQ(kept->GetGlyphCount(), 2);
  EXPECT_EQ(kept->Bold(), 1);
  EXPECT_EQ(kept->GetFontName(), CString("Old"));

  std::vector<CShape*> shapes;
  ASSERT_EQ(kept->GlyphShapesToModel(shapes), 1);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->outline.size(), 1u);
  EXPECT_TRUE(shapes[1]->outline.empty());
  for (CShape* shape : shapes) delete shape;

  // An info tag naming a character that is no font is refused.
  const std::vector<uint8_t> stray = {0x09, 0x00, 0x00, 0x00};
  std::vector<uint8_t> strayRecord = {static_cast<uint8_t>((62 << 6) | stray.size()),
                                      static_cast<uint8_t>(62 >> 2)};
  strayRecord.insert(strayRecord.end(), stray.begin(), stray.end());
  Parsed<TagDefineFontInfo2> strayTag(strayRecord, 62);
  EXPECT_EQ(strayTag.tag->ParseDefinition(symbols, 6), 0);
}

TEST(FontTags, DefineFontAndItsInfoTagsWrittenAndReadBack) {
  // 13 is DefineFontInfo and 62 is DefineFontInfo2; only the second takes a language code.
  for (uint32_t infoCode : {13u, 62u}) {
    SCOPED_TRACE(infoCode);
    Font font("DejaVu Sans", 1, u"Ok\u00e9");
    TagDefineFont fontTag;
    FreeRecordAtEnd free_fontTag{fontTag};
    fontTag.SetCharacterId(11);
    ASSERT_EQ(fontTag.WriteDefinition(*font.record), 1);
    EXPECT_EQ(fontTag.GetCode(), 10u);
    const std::vector<uint8_t> body = Body(fontTag);
    EXPECT_EQ(body[0] | (body[1] << 8), 11);
    // DefineFont's first offset lacks the extra 2 that DefineFont2 adds for its CodeTableOffset:
    // here 6 for three codes.
    EXPECT_EQ(body[2] | (body[3] << 8), 6);  // the first offset is 2n
    EXPECT_GT(font.record->advances[0], 0);

    std::unique_ptr<CFontInfTagBase> info;
    if (infoCode == 13) {
      info = std::make_unique<TagDefineFontInfo>();
    } else {
      info = std::make_unique<TagDefineFontInfo2>();
      info->SetLanguageCode(1);
    }
    FreeRecordAtEnd free_info{*info};
    info->SetFontId(11);
    ASSERT_EQ(info->WriteDefinition(*font.record), 1);
    EXPECT_EQ(info->GetCode(), infoCode);
    const std::vector<uint8_t> infoBody = Body(*info);
    // The name length sits at body[2], after the 2-byte font id, and the flags follow the name.
    // WideCodes is set because é is above 127.
    const uint8_t nameLength = infoBody[2];
    EXPECT_EQ(nameLength, infoCode == 13 ? 11 : 12);  // DefineFontInfo2 counts the zero
    EXPECT_EQ(infoBody[3 + nameLength], kFontInfoBold | kFontInfoWideCodes);  // the bold file serves

    Parsed<TagDefineFont> parsedFont(FontTagRecord(fontTag), 10);
    auto read = std::make_unique<FontRecord>();
    ASSERT_EQ(parsedFont.tag->ParseDefinition(*read, 8), 1);
    TagDefineFont* kept = parsedFont.tag.release();
    // Parsed serves here only for its padded copy of the record. The concrete reader for infoCode
    // is built over those bytes, using the written tag's length and header size.
    Parsed<CFontInfTagBase> parsedInfo(FontTagRecord(*info), infoCode);
    std::unique_ptr<CFontInfTagBase> reader;
    if (infoCode == 13) {
      reader = std::make_unique<TagDefineFontInfo>(
          TagRecord{13, info->GetBodyLength(), parsedInfo.bytes.data(), info->GetHeaderSize()});
    } else {
      reader = std::make_unique<TagDefineFontInfo2>(
          TagRecord{62, info->GetBodyLength(), parsedInfo.bytes.data(), info->GetHeaderSize()});
    }
    std::vector<SWFMovieData::CSymbol*> symbols = {read.get()};
    // symbols holds only read, the font parsed from the written DefineFont.
    ASSERT_EQ(reader->ParseDefinition(symbols, 8), 1);
    EXPECT_EQ(read->faceName, CString("DejaVu Sans"));
    EXPECT_EQ(read->styleFlags, 1);
    EXPECT_EQ(read->codeTable, font.record->codeTable);
    std::vector<CShape*> shapes;
    ASSERT_EQ(kept->GlyphShapesToModel(shapes), 1);
    ASSERT_EQ(shapes.size(), 3u);
    for (CShape* shape : shapes) {
      EXPECT_FALSE(shape->outline.empty());
      delete shape;
    }
    // Detaches the reader, destroyed at the end of this iteration, from the kept font tag.
    kept->AttachInfo(nullptr);
  }
}

TEST(FontTags, ConcurrentBuildsMakeTheSameFonts) {
  // Names looked up here for the first time, from several threads at once.
  const char* faces[] = {"Georgia", "Trebuchet MS", "Courier", "Times", "DejaVu Serif", "Liberation Mono"};
  std::u16string codes;
  for (char16_t c = 0x20; c < 0x7F; ++c) codes += c;
  codes += u"\u00e9\u2603";
  // Each thread appends only to its own vector, so the results need no locking.
  std::vector<std::vector<uint8_t>> bodies[8];
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 2; ++round) {
        for (const char* face : faces) {
          // The style cycles through 0..3 and layout alternates with the thread number, so
          // different variants are built at the same time.
          Font font(face, static_cast<uint8_t>(t % 4), codes, t % 2);
          TagDefineFont2 tag;
          FreeRecordAtEnd free_tag{tag};
          if (tag.BuildFromFont(*font.record)) bodies[t].push_back(Body(tag));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    // 2 rounds × 6 faces = 12 bodies, which requires every build in the thread to succeed.
    ASSERT_EQ(bodies[t].size(), 12u) << t;
    for (int f = 0; f < 6; ++f) {
      Font font(faces[f], static_cast<uint8_t>(t % 4), codes, t % 2);
      TagDefineFont2 tag;
      FreeRecordAtEnd free_tag{tag};
      ASSERT_EQ(tag.BuildFromFont(*font.record), 1);
      // Both rounds of each thread must equal a build done afterwards on this thread alone.
      EXPECT_EQ(bodies[t][f], Body(tag)) << faces[f] << " in thread " << t;
      EXPECT_EQ(bodies[t][f + 6], Body(tag)) << faces[f] << " in thread " << t;
    }
  }
}

TEST(FontTags, GlyphAdvancesMeasuredFromTheShapes) {
  // A line of 100 to the right from the origin; then a glyph without contours (10 0A 00).
  std::vector<uint8_t> data(64, 0);
  CBitStream s;
  // The stream stops 8 bytes short of the 64-byte buffer.
  BitStreamOpen(s, data.data(), 56);
  SWFMovieData::EdgePoint line;
  line.x = 100;
  WriteGlyphShape(s, std::vector<SWFMovieData::EdgePoint>{line});
  // first is the byte size of the line glyph, and so the offset of the empty glyph, which ends at
  // first + 3.
  const uint32_t first = BitStreamByteCount(s);
  data.resize(first);
  data.insert(data.end(), {0x10, 0x0A, 0x00});
  FontRecord font;
  font.advances = {7, 7, 7, 7};
  // Three offsets delimit two glyphs, [0, first) and [first, first + 3). The four preset 7s are
  // replaced, and advances ends with one entry per glyph: 100 for the line and 0 for the empty
  // glyph.
  MeasureGlyphAdvances(data.data(), static_cast<uint32_t>(data.size()), {0, first, first + 3}, font);
  // Bounds without line styles: xmin + 1 to xmax + 1.
  EXPECT_EQ(font.advances, (std::vector<uint16_t>{100, 0}));
}

}  // namespace
