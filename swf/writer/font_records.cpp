// The font records that texts need: found by face and style, added to the library on first use,
// with the characters of every text that uses them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "platform/mfc/exceptions.h"
#include "swf/fonts/char_ranges.h"
#include "swf/fonts/font_face.h"
#include "swf/tags/font_tags.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

const TextFontList& CCharacterBuilder::TextFonts() const {
  if (!textFontsMade_) {
    textFonts_ = TextFontList();
    if (CMovieProperty* p = Properties())
      for (uint32_t i = 0; i < p->library.size(); ++i)
        if (CSymbol* s = p->library[i]; s && s->GetKind() == kKindFont)
          textFonts_.Add(static_cast<FontRecord*>(s), i + 1);
    textFontsMade_ = true;
  }
  return textFonts_;
}

void CCharacterBuilder::FontChanged(const FontRecord* font) {
  if (textFontsMade_) textFonts_.Refresh(font);
}

uint32_t CCharacterBuilder::FindFontNumber(const CString& face, uint8_t flags) const {
  return Properties() ? TextFonts().FindNumber(face, flags) : 0;
}

FontRecord* CCharacterBuilder::FindFont(const CString& face, uint8_t flags) const {
  return static_cast<FontRecord*>(SymbolAt(FindFontNumber(face, flags)));
}

uint32_t CCharacterBuilder::AddFont(const CString& face, uint8_t flags) {
  auto* font = new FontRecord(nullptr);
  font->faceName = face;
  font->styleFlags = flags;
  const uint32_t number = Properties()->AddSymbol(font);
  if (textFontsMade_) textFonts_.Add(font, number);
  return number;
}

void CCharacterBuilder::PrepareFontRecord(FontRecord* font) {
  CollectFontCharacters(font);
  font->advances.assign(font->codeTable.size(), 0);
  FontChanged(font);
}

void CCharacterBuilder::CollectFontCharacters(FontRecord* font) {
  CMovieProperty* p = Properties();
  if (!p) return;
  std::vector<uint16_t> codes = font->codeTable;
  // Texts read from a file share their font's codes: each shared text is added once.
  std::set<const CString*> embedded;
  for (const CTextFaceUses::Use& use : faceUses_.Of(p->library, font->faceName, font->styleFlags)) {
    if (use.run) {
      font->collectedCharacters += use.run->text;
      continue;
    }
    const CTextField* text = use.text;
    font->withLayout = 1;
    for (auto name = text->embedRanges.rbegin(); name != text->embedRanges.rend(); ++name) {
      CharacterSet set;
      set.name = name->str();
      BuildCharacterSet(set);
      codes.insert(codes.end(), set.characters.begin(), set.characters.end());
    }
    if (embedded.insert(&text->embedCharacters.Text()).second)
      font->collectedCharacters += text->embedCharacters;
  }
  for (char16_t unit : font->collectedCharacters.ToUtf16()) codes.push_back(static_cast<uint16_t>(unit));
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  font->SetCodeTable(std::move(codes));
}

void CCharacterBuilder::CollectTextFonts(CTextField* text, std::vector<uint32_t>& needs) {
  std::vector<std::pair<CString, uint8_t>> faces;
  if (text->textKind == 2)
    for (const TextFontEntry& entry : text->fontList) faces.emplace_back(entry.face, entry.flags);
  if (text->textKind == 1) faces.emplace_back(text->fontFace, text->fontFlags);
  for (const TextParagraph& para : text->paragraphs)
    for (const TextRun& run : para.runs) faces.emplace_back(run.face, run.styleFlags);
  for (const auto& [face, flags] : faces) {
    if (face.IsEmpty()) continue;  // device text: nothing to embed
    uint32_t number = FindFontNumber(face, flags);
    if (!number) {
      number = AddFont(face, flags);
      PrepareFontRecord(static_cast<FontRecord*>(SymbolAt(number)));
    }
    NeedSymbol(number, needs);
  }
}

uint32_t CCharacterBuilder::WriteTextFonts(CTextField* text, BufManager& out) {
  std::vector<uint32_t> needs;
  CollectTextFonts(text, needs);
  uint32_t bytes = 0;
  for (uint32_t need : needs) bytes += WriteSymbolOnce(need, out, 1);
  return bytes;
}

int32_t CCharacterBuilder::MaxGlyphCount() const {
  int32_t best = 0;
  if (CMovieProperty* p = Properties())
    for (CSymbol* s : p->library)
      if (s && s->GetKind() == kKindFont) best = std::max(best, static_cast<FontRecord*>(s)->CodeCount());
  return best;
}

namespace {

// A glyph extent of a font read without metrics: an extent above 5000 is taken to be in the
// 20-times finer DefineFont3 em and brought back to the 1024 em.
int64_t InFontEm(int64_t extent) {
  return extent > 5000 ? extent / 20 : extent;
}

// The extent with 21 % added for the spacing around the glyph, saturated at the field's limit.
int32_t Spaced(int64_t extent, int32_t limit) {
  const double grown = std::trunc(static_cast<double>(extent) * 1.21);
  return grown >= limit ? limit : static_cast<int32_t>(grown);
}

}  // namespace

int CCharacterBuilder::RebuildFontMetrics(FontRecord* font) {
  auto* tag = font ? dynamic_cast<CFontTagBase*>(font->GetKeptTag()) : nullptr;
  if (!tag) return 0;
  std::vector<CShape*> glyphs;
  const int read = tag->GlyphShapesToModel(glyphs);
  std::vector<std::unique_ptr<CShape>> owned(glyphs.begin(), glyphs.end());
  if (!read) return 0;
  // One advance per code: glyphs beyond the code table have no character to measure for.
  font->advances.assign(font->codeTable.size(), 0);
  long long height = 0;
  for (std::size_t i = 0; i < owned.size(); ++i) {
    const Rect bounds = ComputeShapeBounds(*owned[i]);
    int64_t width = InFontEm(std::llabs(static_cast<long long>(bounds.xmax) - bounds.xmin));
    if (width == 0) width = 400;
    if (i < font->advances.size()) font->advances[i] = static_cast<uint16_t>(Spaced(width, 0xFFFF));
    height = std::max(height, std::llabs(static_cast<long long>(bounds.ymax) - bounds.ymin));
  }
  const int32_t h = Spaced(InFontEm(height), 0x7FFF);
  font->ascent = static_cast<int16_t>(2 * h / 3);
  font->descent = static_cast<int16_t>(h / 3);
  font->leading = 0;
  FontChanged(font);
  return 1;
}

int CCharacterBuilder::LoadFontGlyphs(FontRecord* font) {
  if (!font) return 0;
  FontFace face;
  uint8_t style = font->styleFlags;  // what the face lacks of it is synthesised
  if (!face.Open(font->faceName.str(), style)) return 0;
  const auto* tag = dynamic_cast<const CFontTagBase*>(font->GetKeptTag());
  if (!tag) return 0;
  font->codeTable = tag->GetCodes();
  font->advances.assign(font->codeTable.size(), 0);
  font->ascent = face.Ascent();
  font->descent = face.Descent();
  font->leading = face.Leading();
  for (std::size_t i = 0; i < font->codeTable.size(); ++i) {
    std::vector<EdgePoint> outline;
    OutlineBuilder builder(outline);
    const double advance = face.GetGlyphOutline(builder, &font->codeTable[i], style);
    font->advances[i] = static_cast<uint16_t>(static_cast<int32_t>(advance));
  }
  FontChanged(font);
  return 1;
}

uint32_t CCharacterBuilder::MaxFontAdvance(const FontRecord* font, uint16_t size) const {
  // With kept ids a font read from a file is written as its kept record: its advances are the
  // record's. A record without them (no layout) has had them rebuilt into the font's own table.
  std::vector<uint16_t> kept;
  const std::vector<uint16_t>* advances = &font->advances;
  const auto* tag = keepIds_ ? dynamic_cast<const CFontTagBase*>(font->GetKeptTag()) : nullptr;
  if (tag && tag->GetAdvanceTable()) {
    const uint8_t* table = tag->GetAdvanceTable();
    const std::size_t n = std::min<std::size_t>(tag->GetGlyphCount(), font->codeTable.size());
    for (std::size_t i = 0; i < n; ++i)
      kept.push_back(static_cast<uint16_t>(table[2 * i] | (table[2 * i + 1] << 8)));
    advances = &kept;
  }
  uint32_t best = 0;
  for (uint16_t advance : *advances) {
    uint32_t a = static_cast<uint16_t>((static_cast<uint32_t>(advance) * size) / 1024);
    a = (a / 20) * 20 + 20;
    best = std::max(best, a);
  }
  return best;
}

uint32_t CCharacterBuilder::MaxAdvance(uint16_t size) const {
  uint32_t best = 0;
  if (CMovieProperty* p = Properties())
    for (CSymbol* s : p->library)
      if (s && s->GetKind() == kKindFont)
        best = std::max(best, MaxFontAdvance(static_cast<FontRecord*>(s), size));
  return best;
}
