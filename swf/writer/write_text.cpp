// Text symbols: their fonts are defined first, then DefineText2 (static text) or DefineEditText.
// Fonts are DefineFont2 records built from the installed faces (write_font.cpp).
#include "swf/tags/edit_text_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/text_tags.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"

using namespace SWFMovieData;

namespace {

// Whether a static text has characters in a face that has no font: a paragraph that starts with
// characters draws every run of it, each from its font.
bool HasRunWithoutFont(const CTextField& text, const TextFontList& fonts) {
  for (const TextParagraph& paragraph : text.paragraphs) {
    if (paragraph.runs.empty() || paragraph.runs.front().text.IsEmpty()) continue;
    for (const TextRun& run : paragraph.runs)
      if (!fonts.Find(run.face, run.styleFlags)) return true;
  }
  return false;
}

}  // namespace

uint32_t CCharacterBuilder::WriteText(CTextField* text, BufManager& out) {
  return WriteSymbol(text, out);
}

bool CCharacterBuilder::KeepsGlyphIndices(const CTextField* text) const {
  const TagBase* kept = text->GetKeptTag();
  if (text->textKind != 0 || !kept ||
      (kept->GetCode() != kTagDefineText && kept->GetCode() != kTagDefineText2) ||
      text->Dependencies().empty())
    return false;
  for (uint32_t fontId : text->Dependencies()) {
    const CSymbol* symbol = SymbolAt(SymbolNumberOfId(static_cast<uint16_t>(fontId)));
    if (!symbol || symbol->GetKind() != kKindFont || !symbol->GetKeptTag() ||
        static_cast<const FontRecord*>(symbol)->CodeCount() > 0)
      return false;
  }
  return true;
}

uint32_t CCharacterBuilder::DefineText(CTextField* text, BufManager& out) {
  if (KeepsGlyphIndices(text)) {
    // Its fonts are written: each text record names its font's new id.
    const uint16_t id = NextCharacterId();
    text->SetCharacterId(id);
    const uint32_t record = AppendStaticTextWithIds(
        *text->GetKeptTag(), id, [this](uint16_t fontId) { return CharacterIdOf(SymbolNumberOfId(fontId)); },
        out);
    if (!record) RefuseMovie(DamagedRecordReason(Refused(*text)));
    return record;
  }
  const TextFontList& fonts = TextFonts();
  const uint16_t id = NextCharacterId();
  text->SetCharacterId(id);
  // A run whose face has no font record (an empty face) cannot be drawn.
  const uint32_t record = text->textKind == 0 ? TagDefineText2::AppendDefinition(*text, id, fonts, out)
                                              : TagDefineEditText::AppendDefinition(*text, id, fonts, out);
  if (!record && text->textKind == 0 && HasRunWithoutFont(*text, fonts))
    RefuseMovie(TextWithoutFontReason(Refused(*text)));
  if (!record) RefuseMovie(TextBeyondFieldsReason(Refused(*text)));
  return record;
}
