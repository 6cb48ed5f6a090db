// The font records that texts need: found by face and style, added to the library on first use,
// with the characters of every text that uses them.
#include <algorithm>

#include "platform/mfc/exceptions.h"
#include "swf/fonts/char_ranges.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::FindFontNumber(const CString& face, uint8_t flags) const {
  CMovieProperty* p = Properties();
  if (!p) return 0;
  for (uint32_t i = 0; i < p->library.size(); ++i) {
    CSymbol* s = p->library[i];
    if (!s || s->GetKind() != kKindFont) continue;
    auto* font = static_cast<FontRecord*>(s);
    if (font->faceName == face && font->styleFlags == flags) return i + 1;
  }
  return 0;
}

FontRecord* CCharacterBuilder::FindFont(const CString& face, uint8_t flags) const {
  return static_cast<FontRecord*>(SymbolAt(FindFontNumber(face, flags)));
}

uint32_t CCharacterBuilder::AddFont(const CString& face, uint8_t flags) {
  auto* font = new FontRecord(nullptr);
  font->faceName = face;
  font->styleFlags = flags;
  return Properties()->AddSymbol(font);
}

void CCharacterBuilder::PrepareFontRecord(FontRecord* font) {
  CollectFontCharacters(font);
  font->advances.assign(font->codeTable.size(), 0);
}

void CCharacterBuilder::CollectFontCharacters(FontRecord* font) {
  CMovieProperty* p = Properties();
  if (!p) return;
  std::vector<uint16_t> codes = font->codeTable;
  auto matches = [&](const CString& face, uint8_t flags) {
    return face == font->faceName && flags == font->styleFlags;
  };
  for (CSymbol* s : p->library) {
    if (!s || s->GetKind() != kKindTextField) continue;
    auto* text = static_cast<CTextField*>(s);
    if (text->textKind == 0) {
      for (const TextParagraph& para : text->paragraphs)
        for (const TextRun& run : para.runs)
          if (matches(run.face, run.styleFlags)) font->collectedCharacters += run.text;
      continue;
    }
    bool uses = false;
    if (text->textKind == 2) {
      for (const TextFontEntry& entry : text->fontList) uses = uses || matches(entry.face, entry.flags);
    } else {
      uses = matches(text->fontFace, text->fontFlags);
    }
    if (!uses || (text->embedRanges.empty() && text->embedCharacters.IsEmpty())) continue;
    font->withLayout = 1;
    for (auto name = text->embedRanges.rbegin(); name != text->embedRanges.rend(); ++name) {
      CharacterSet set;
      set.name = name->str();
      BuildCharacterSet(set);
      codes.insert(codes.end(), set.characters.begin(), set.characters.end());
    }
    font->collectedCharacters += text->embedCharacters;
  }
  for (char16_t unit : font->collectedCharacters.ToUtf16()) codes.push_back(static_cast<uint16_t>(unit));
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  font->codeTable = std::move(codes);
}

uint32_t CCharacterBuilder::WriteTextFonts(CTextField* text, BufManager& out) {
  std::vector<std::pair<CString, uint8_t>> faces;
  if (text->textKind == 2)
    for (const TextFontEntry& entry : text->fontList) faces.emplace_back(entry.face, entry.flags);
  if (text->textKind == 1) faces.emplace_back(text->fontFace, text->fontFlags);
  for (const TextParagraph& para : text->paragraphs)
    for (const TextRun& run : para.runs) faces.emplace_back(run.face, run.styleFlags);
  uint32_t bytes = 0;
  for (const auto& [face, flags] : faces) {
    if (face.IsEmpty()) continue;  // device text: nothing to embed
    uint32_t number = FindFontNumber(face, flags);
    if (!number) {
      number = AddFont(face, flags);
      PrepareFontRecord(static_cast<FontRecord*>(SymbolAt(number)));
    }
    bytes += WriteSymbolOnce(number, out, 1);
  }
  return bytes;
}

int32_t CCharacterBuilder::MaxGlyphCount() const {
  int32_t best = 0;
  if (CMovieProperty* p = Properties())
    for (CSymbol* s : p->library)
      if (s && s->GetKind() == kKindFont) best = std::max(best, static_cast<FontRecord*>(s)->CodeCount());
  return best;
}

uint32_t CCharacterBuilder::MaxFontAdvance(const FontRecord* font, uint16_t size) const {
  uint32_t best = 0;
  for (uint16_t advance : font->advances) {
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
