// Text symbols: their fonts are defined first, then DefineText2 (static text) or DefineEditText.
#include "platform/mfc/exceptions.h"
#include "swf/tags/edit_text_tags.h"
#include "swf/tags/text_tags.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/record_output.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteText(CTextField* text, BufManager& out) {
  uint32_t bytes = WriteTextFonts(text, out);
  TextFontList fonts;
  for (CSymbol* s : Properties()->library)
    if (s && s->GetKind() == kKindFont) fonts.push_back(static_cast<FontRecord*>(s));
  const uint16_t id = NextCharacterId();
  text->SetCharacterId(id);
  if (text->textKind == 0) {
    TagDefineText2 tag;
    tag.SetCharacterId(id);
    tag.SetTextMatrix(Matrix());
    // A run whose font is missing would give a record without its end: fail instead.
    if (!tag.WriteDefinition(*text, fonts)) AfxThrowNotSupportedException();
    return bytes + AppendRecord(out, tag);
  }
  TagDefineEditText tag;
  tag.SetCharacterId(id);
  tag.WriteFromField(*text, fonts);
  return bytes + AppendRecord(out, tag);
}
