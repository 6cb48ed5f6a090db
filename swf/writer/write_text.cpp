// Text symbols: their fonts are defined first, then DefineText2 (static text) or DefineEditText.
// Fonts are DefineFont2 records built from the installed faces (write_font.cpp).
#include "platform/mfc/exceptions.h"
#include "swf/tags/edit_text_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/text_tags.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteText(CTextField* text, BufManager& out) {
  return WriteSymbol(text, out);
}

uint32_t CCharacterBuilder::DefineText(CTextField* text, BufManager& out) {
  const TextFontList& fonts = TextFonts();
  const uint16_t id = NextCharacterId();
  text->SetCharacterId(id);
  // A run whose face has no font record (an empty face) cannot be drawn.
  const uint32_t record = text->textKind == 0 ? TagDefineText2::AppendDefinition(*text, id, fonts, out)
                                              : TagDefineEditText::AppendDefinition(*text, id, fonts, out);
  if (!record) AfxThrowNotSupportedException();
  return record;
}
