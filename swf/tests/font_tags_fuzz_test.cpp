// Damaged font and text records: every byte of valid records replaced by extreme values, read
// under the sanitizers. The readers must stay inside their records whatever they answer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "swf/stream/tag_buffer.h"
#include "swf/tags/edit_text_tags.h"
#include "swf/tags/font_tags.h"
#include "swf/tags/text_tags.h"

namespace {

using SWFMovieData::CShape;
using SWFMovieData::CSymbol;
using SWFMovieData::CTextField;
using SWFMovieData::FontRecord;

// The body in a buffer of exactly its size (plus nothing: no spare bytes to hide an overrun).
struct ExactRecord {
  // Owns the header and body bytes; record points into them.
  std::unique_ptr<uint8_t[]> bytes;
  TagRecord record;
  ExactRecord(uint32_t code, const std::vector<uint8_t>& body) : bytes(new uint8_t[body.size() + 6]) {
    // Both header bytes of 0xFF set all six short-length bits, which marks the long form, so bytes
    // 2..5 carry the body length little-endian. The tag code is passed to TagRecord separately.
    bytes[0] = 0xFF;
    bytes[1] = 0xFF;
    for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<uint8_t>(body.size() >> (8 * i));
    // Nothing follows the body, so any read past it leaves the allocation, where the sanitizers
    // report it.
    std::copy(body.begin(), body.end(), bytes.get() + 6);
    record = TagRecord{code, static_cast<uint32_t>(body.size()), bytes.get(), 6};
  }
};

std::vector<uint8_t> BodyOf(TagBase& tag) {
  // Copies the body of a tag built here and frees the record buffer that tag allocated; the tag is
  // not used afterwards.
  std::vector<uint8_t> body(tag.GetTagData(), tag.GetTagData() + tag.GetBodyLength());
  FreeTagBuffer(tag.GetRecord());
  return body;
}

// Every byte set to 0x00, 0x7F, 0x80 and 0xFF in turn.
template <typename Visit>
void ForEachDamage(const std::vector<uint8_t>& body, Visit visit) {
  // Four values for each byte: a body of B bytes yields 4B damaged copies, each differing from the
  // original in one byte only.
  for (std::size_t i = 0; i < body.size(); ++i) {
    for (uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
      std::vector<uint8_t> damaged = body;
      damaged[i] = value;
      visit(damaged);
    }
  }
}

TEST(FontTagsFuzz, DamagedFontTextAndEditTextRecords) {
  // withLayout and the code 0xE9 (above 127) put the layout block and the 16-bit code table into
  // the body, so they get damaged too.
  auto font = std::make_unique<FontRecord>();
  font->faceName = "DejaVu Sans";
  font->withLayout = 1;
  font->codeTable = {'a', 'b', 0xE9};
  TagDefineFont2 fontTag;
  fontTag.SetCharacterId(1);
  ASSERT_EQ(fontTag.BuildFromFont(*font), 1);
  const std::vector<uint8_t> fontBody = BodyOf(fontTag);
  // Giving the model font id 1 lets the text and edit-text records, which refer to the font by its
  // id, resolve through symbols.
  font->SetCharacterId(1);

  ForEachDamage(fontBody, [](const std::vector<uint8_t>& body) {
    // 48 is the DefineFont2 tag code.
    ExactRecord r(48, body);
    auto* tag = new TagDefineFont2(r.record);
    FontRecord read;
    // Only a successful parse exercises the glyph and text getters. On success the tag belongs to
    // read and is released through SetKeptTag rather than deleted directly.
    if (tag->ParseDefinition(read, 10)) {
      std::vector<CShape*> shapes;
      tag->GlyphShapesToModel(shapes);
      for (CShape* shape : shapes) delete shape;
      (void)tag->GetCharactersAsText();
      read.SetKeptTag(nullptr);  // deletes the tag
    } else {
      delete tag;
    }
  });

  CTextField text;
  text.xmax = 3000;
  text.ymax = 600;
  SWFMovieData::TextParagraph paragraph;
  SWFMovieData::TextRun run;
  run.face = "DejaVu Sans";
  run.size = 300;
  // The literal is split because \xA9a would be read as one hex escape. The run is a, b, é (UTF-8
  // C3 A9), a.
  run.text =
      "ab\xC3\xA9"
      "a";
  paragraph.runs.push_back(run);
  text.paragraphs.push_back(paragraph);
  TagDefineText2 textTag;
  textTag.SetCharacterId(2);
  ASSERT_EQ(textTag.WriteDefinition(text, {font.get()}), 1);
  const std::vector<uint8_t> textBody = BodyOf(textTag);
  std::vector<CSymbol*> symbols = {font.get()};
  ForEachDamage(textBody, [&](const std::vector<uint8_t>& body) {
    // 33 is the DefineText2 tag code.
    ExactRecord r(33, body);
    auto* tag = new TagDefineText2(r.record);
    CTextField read;
    // The tag is deleted here only when the parse refuses it.
    if (!tag->ParseDefinition(read, symbols, 10)) delete tag;
  });

  CTextField edit;
  edit.textKind = 1;
  edit.xmax = 3000;
  edit.ymax = 400;
  edit.fontFace = "DejaVu Sans";
  edit.color = SWFMovieData::RGBA(1, 2, 3, 4);
  edit.alignment = 1;
  edit.maxLength = 5;
  edit.variableName.text = "v";
  edit.initialText = "ab";
  TagDefineEditText editTag;
  editTag.SetCharacterId(3);
  ASSERT_EQ(editTag.WriteFromField(edit, {font.get()}), 1);
  const std::vector<uint8_t> editBody = BodyOf(editTag);
  ForEachDamage(editBody, [&](const std::vector<uint8_t>& body) {
    // 37 is the DefineEditText tag code.
    ExactRecord r(37, body);
    auto* tag = new TagDefineEditText(r.record);
    CTextField read;
    if (!tag->ParseToField(read, symbols, 10)) delete tag;
  });
}

TEST(FontTagsFuzz, DamagedDefineFontWithItsInfo) {
  auto font = std::make_unique<FontRecord>();
  font->faceName = "Liberation Serif";
  font->codeTable = {'x', 'y'};
  TagDefineFont fontTag;
  fontTag.SetCharacterId(4);
  ASSERT_EQ(fontTag.WriteDefinition(*font), 1);
  const std::vector<uint8_t> fontBody = BodyOf(fontTag);
  TagDefineFontInfo infoTag;
  infoTag.SetFontId(4);
  ASSERT_EQ(infoTag.WriteDefinition(*font), 1);
  const std::vector<uint8_t> infoBody = BodyOf(infoTag);

  auto run = [](const std::vector<uint8_t>& fontBytes, const std::vector<uint8_t>& infoBytes) {
    // 10 is DefineFont and 13 is DefineFontInfo.
    ExactRecord fr(10, fontBytes);
    ExactRecord ir(13, infoBytes);
    auto read = std::make_unique<FontRecord>();
    auto* tag = new TagDefineFont(fr.record);
    if (!tag->ParseDefinition(*read, 8)) {
      delete tag;
      return;
    }
    // The info tag lives on the stack for this call only.
    TagDefineFontInfo info(ir.record);
    std::vector<CSymbol*> symbols = {read.get()};
    // The info record names its font by id, and the only candidate is read, which took its id from
    // the font body when that body was parsed.
    if (info.ParseDefinition(symbols, 8)) {
      std::vector<CShape*> shapes;
      tag->GlyphShapesToModel(shapes);
      for (CShape* shape : shapes) delete shape;
      (void)tag->GetCharactersAsText();
      // Detaches the stack-held info tag from the font tag before the info tag goes out of scope.
      tag->AttachInfo(nullptr);
    }
  };
  // One record is damaged at a time while the other stays valid; then the font body is cut at
  // every length with the info intact.
  ForEachDamage(fontBody, [&](const std::vector<uint8_t>& body) { run(body, infoBody); });
  ForEachDamage(infoBody, [&](const std::vector<uint8_t>& body) { run(fontBody, body); });
  for (std::size_t n = 0; n < fontBody.size(); ++n)
    run(std::vector<uint8_t>(fontBody.begin(), fontBody.begin() + n), infoBody);
}

}  // namespace
