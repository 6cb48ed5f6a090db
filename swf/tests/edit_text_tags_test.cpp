// DefineEditText written from text fields and read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "swf/stream/tag_buffer.h"
#include "swf/tags/edit_text_tags.h"

namespace {

using SWFMovieData::CTextField;
using SWFMovieData::FontRecord;
using SWFMovieData::RGBA;

// body is a copy, so it outlives the record buffer the destructor frees through FreeTagBuffer.
struct EditTextWritten {
  TagDefineEditText tag;
  std::vector<uint8_t> body;
  ~EditTextWritten() { FreeTagBuffer(tag.GetRecord()); }
};

// Character id 2 is what the golden bodies begin with and code 37 is DefineEditText; the body is
// copied right after the write, and the holder frees the record once when dropped.
std::unique_ptr<EditTextWritten> WriteEditText(CTextField& field, const TextFontList& fonts = {}) {
  auto w = std::make_unique<EditTextWritten>();
  w->tag.SetCharacterId(2);
  EXPECT_EQ(w->tag.WriteFromField(field, fonts), 1);
  EXPECT_EQ(w->tag.GetCode(), 37u);
  w->body.assign(w->tag.GetTagData(), w->tag.GetTagData() + w->tag.GetBodyLength());
  return w;
}

// Bounds of 0..2000 by 0..400 are what kBounds encodes with 12-bit fields; textKind 1 sets no HTML
// flag.
void MakeField(CTextField& field) {
  field.textKind = 1;
  field.xmin = 0;
  field.xmax = 2000;
  field.ymin = 0;
  field.ymax = 400;
}

// Reads a body back into a new field (the field keeps the tag).
struct ReadBack {
  std::vector<uint8_t> record;
  CTextField field;
  int result = 0;
};

std::unique_ptr<ReadBack> ReadEditText(const std::vector<uint8_t>& body, int version,
                                       const std::vector<SWFMovieData::CSymbol*>& symbols = {}) {
  auto r = std::make_unique<ReadBack>();
  // A long header whose length carries only the low 16 bits of the size; the code and header size
  // go to the tag directly, so these six bytes are not parsed.
  r->record = {0xFF, 0x09, static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8), 0, 0};
  r->record.insert(r->record.end(), body.begin(), body.end());
  // Eight zero bytes follow the body but lie outside the length the tag is given, so the
  // truncation test exercises the length limit rather than the end of the buffer.
  r->record.resize(r->record.size() + 8);
  auto* tag = new TagDefineEditText(TagRecord{37, static_cast<uint32_t>(body.size()), r->record.data(), 6});
  r->result = tag->ParseToField(r->field, symbols, version);
  // On success the field keeps the tag; on failure nothing does, so it is deleted here.
  if (!r->result) delete tag;
  return r;
}

// RECT 0, 2000, 0, 400: 12-bit fields.
const std::vector<uint8_t> kBounds = {0x60, 0x00, 0x3E, 0x80, 0x00, 0x0C, 0x80};

TEST(EditTextTags, DefaultFieldGoldenBytes) {
  CTextField field;
  MakeField(field);
  auto w = WriteEditText(field);
  // Id 2 and the bounds take 9 bytes; then come the flags, high byte first, 0x0008 being Border
  // alone, and a lone terminator for the empty variable name.
  std::vector<uint8_t> expected = {0x02, 0x00};
  expected.insert(expected.end(), kBounds.begin(), kBounds.end());
  expected.insert(expected.end(), {0x00, 0x08,  // Border only
                                   0x00});      // empty variable name
  EXPECT_EQ(w->body, expected);
}

TEST(EditTextTags, FlagsFromTheField) {
  struct Case {
    const char* name;
    void (*setup)(CTextField&);
    uint16_t flags;
  };
  // Opaque black writes no colour while alpha 254 does, and a face that no given font names sets
  // no font flag.
  const Case cases[] = {
      {"read-only but selectable", [](CTextField& f) { f.editable = 0; }, kEditReadOnly | kEditBorder},
      {"neither", [](CTextField& f) { f.editable = 0, f.selectable = 0; },
       kEditReadOnly | kEditNoSelect | kEditBorder},
      {"editable, not selectable", [](CTextField& f) { f.selectable = 0; }, kEditBorder},
      {"no border", [](CTextField& f) { f.border = 0; }, 0},
      {"password", [](CTextField& f) { f.lineMode = 3; }, kEditPassword | kEditBorder},
      {"multiline", [](CTextField& f) { f.lineMode = 2; }, kEditMultiline | kEditBorder},
      {"line mode 5", [](CTextField& f) { f.lineMode = 5; }, kEditMultiline | kEditWordWrap | kEditBorder},
      {"html", [](CTextField& f) { f.textKind = 2; }, kEditHtml | kEditBorder},
      {"embeds", [](CTextField& f) { f.embedRanges.push_back("Numerals"); }, kEditUseOutlines | kEditBorder},
      {"embeds characters", [](CTextField& f) { f.embedCharacters = "x"; }, kEditUseOutlines | kEditBorder},
      {"max length", [](CTextField& f) { f.maxLength = 12; }, kEditHasMaxLength | kEditBorder},
      {"text", [](CTextField& f) { f.initialText = "hi"; }, kEditHasText | kEditBorder},
      {"black is no colour", [](CTextField& f) { f.color = RGBA(0, 0, 0, 255); }, kEditBorder},
      {"translucent black", [](CTextField& f) { f.color = RGBA(0, 0, 0, 254); },
       kEditHasTextColor | kEditBorder},
      {"red", [](CTextField& f) { f.color = RGBA(255, 0, 0, 255); }, kEditHasTextColor | kEditBorder},
      {"right aligned", [](CTextField& f) { f.alignment = 2; }, kEditHasLayout | kEditBorder},
      {"leading", [](CTextField& f) { f.leading = -2; }, kEditHasLayout | kEditBorder},
      {"face not embedded", [](CTextField& f) { f.fontFace = "Nowhere"; }, kEditBorder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTextField field;
    MakeField(field);
    c.setup(field);
    auto w = WriteEditText(field);
    EXPECT_EQ(w->tag.GetFlags(), c.flags);
    // The flags are the two bytes after the id and bounds, high byte first.
    EXPECT_EQ((w->body[9] << 8) | w->body[10], c.flags);
  }
  // Writing also rewrites the field: line mode 5 becomes 1.
  CTextField five;
  MakeField(five);
  five.lineMode = 5;
  WriteEditText(five);
  EXPECT_EQ(five.lineMode, 1);
}

TEST(EditTextTags, OptionalFieldsInOrderAndReadBack) {
  FontRecord font;
  font.faceName = "DejaVu Sans";
  font.styleFlags = 1;
  font.SetCharacterId(7);
  font.codeTable = {'0', '1', '2'};
  CTextField field;
  MakeField(field);
  field.fontFace = "DejaVu Sans";
  field.fontFlags = 1;
  field.fontHeight = 360;
  field.color = RGBA(1, 2, 3, 4);
  field.maxLength = 9;
  field.alignment = 2;
  field.leftMargin = 5;
  field.rightMargin = 6;
  field.indent = 7;
  field.leading = -8;
  field.variableName.text = "_root.v\xC3\xA9";
  field.initialText = "caf\xC3\xA9";
  // The font is matched by face and style and its id 7 is written; alignment 2 is written as 1,
  // leading -8 as 0xF8 0xFF, and both strings end in a 0.
  auto w = WriteEditText(field, {&font});
  std::vector<uint8_t> expected = {0x02, 0x00};
  expected.insert(expected.end(), kBounds.begin(), kBounds.end());
  expected.insert(expected.end(), {0x87, 0x28,  // HasText HasTextColor HasMaxLength HasFont, HasLayout Border
                                   0x07, 0x00, 0x68, 0x01,  // font 7 at 360
                                   1,    2,    3,    4,     // colour
                                   9,    0,                 // max length
                                   1,                       // right
                                   5,    0,    6,    0,    7,    0, 0xF8, 0xFF, '_', 'r',  'o',  'o',
                                   't',  '.',  'v',  0xC3, 0xA9, 0, 'c',  'a',  'f', 0xC3, 0xA9, 0});
  EXPECT_EQ(w->body, expected);

  std::vector<SWFMovieData::CSymbol*> symbols = {&font};
  // Reading finds the font by id 7 among symbols, which gives back its face, flags and code table
  // as the embedded characters.
  auto r = ReadEditText(w->body, 10, symbols);
  ASSERT_EQ(r->result, 1);
  const CTextField& f = r->field;
  EXPECT_EQ(f.GetCharacterId(), 2);
  EXPECT_EQ(f.textKind, 1);
  EXPECT_EQ(f.fontFace, CString("DejaVu Sans"));
  EXPECT_EQ(f.fontFlags, 1);
  EXPECT_EQ(f.embedCharacters, CString("012"));
  EXPECT_EQ(f.fontHeight, 360);
  EXPECT_EQ(f.color, RGBA(1, 2, 3, 4));
  EXPECT_EQ(f.maxLength, 9);
  EXPECT_EQ(f.alignment, 2);
  EXPECT_EQ(f.leftMargin, 5);
  EXPECT_EQ(f.rightMargin, 6);
  EXPECT_EQ(f.indent, 7);
  EXPECT_EQ(f.leading, -8);
  EXPECT_EQ(f.variableName.text, CString("_root.v\xC3\xA9"));
  EXPECT_EQ(f.initialText, CString("caf\xC3\xA9"));
  EXPECT_EQ(f.Dependencies(), (std::vector<uint32_t>{7}));
  font.SetKeptTag(nullptr);
}

TEST(EditTextTags, ReadBackOfFlagsAndDefaults) {
  CTextField field;
  MakeField(field);
  field.editable = 0;
  field.lineMode = 1;
  field.fontFace = "Missing";
  auto w = WriteEditText(field);
  // With no font written the reader fills in a default face and flags 0; editable 0 was written as
  // read-only, yet selectable stays 1.
  auto r = ReadEditText(w->body, 8);
  ASSERT_EQ(r->result, 1);
  EXPECT_EQ(r->field.editable, 0);
  EXPECT_EQ(r->field.selectable, 1);
  EXPECT_EQ(r->field.border, 1);
  EXPECT_EQ(r->field.lineMode, 1);
  EXPECT_EQ(r->field.fontFace, CString("\xE5\xAE\x8B\xE4\xBD\x93"));  // 宋体
  EXPECT_EQ(r->field.fontFlags, 0);

  // Version 5: names are taken byte for byte (here a byte that is no UTF-8 on its own).
  std::vector<uint8_t> old = {0x02, 0x00};
  old.insert(old.end(), kBounds.begin(), kBounds.end());
  old.insert(old.end(), {0x80, 0x00, 'v', 0xE9, 0, 'x', 0xE9, 0});
  auto r5 = ReadEditText(old, 5);
  ASSERT_EQ(r5->result, 1);
  EXPECT_EQ(r5->field.variableName.text, CString("v\xE9"));
  EXPECT_EQ(r5->field.initialText, CString("x\xE9"));
  EXPECT_EQ(r5->field.border, 0);
}

TEST(EditTextTags, EveryTruncationIsRefused) {
  CTextField field;
  MakeField(field);
  field.color = RGBA(9, 9, 9, 9);
  field.alignment = 1;
  field.maxLength = 3;
  field.initialText = "text";
  field.variableName.text = "v";
  auto w = WriteEditText(field);
  // Every proper prefix, from empty to one byte short, must fail; colour, layout, max length, name
  // and text make prefixes that end inside each optional part.
  for (std::size_t n = 0; n < w->body.size(); ++n) {
    auto r = ReadEditText(std::vector<uint8_t>(w->body.begin(), w->body.begin() + n), 10);
    EXPECT_EQ(r->result, 0) << n;
  }
  EXPECT_EQ(ReadEditText(w->body, 10)->result, 1);
}

}  // namespace
