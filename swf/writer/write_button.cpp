// Button symbols: the characters and sounds of the button are defined first, then DefineButton2,
// its DefineButtonSound when a sound is set, and its linkage export.
#include "swf/tags/button_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteButton(CBtn* button, BufManager& out) {
  return WriteSymbol(button, out);
}

uint32_t CCharacterBuilder::DefineButton(CBtn* button, BufManager& out) {
  for (const ButtonRecord& record : button->records)
    if (record.depth > kMaxDepth) RefuseMovie(ButtonBeyondDepthsReason(Refused(*button), record.depth));
  const uint16_t id = NextCharacterId();
  button->SetCharacterId(id);
  const uint32_t records = TagDefineButton2::AppendDefinition(*button, id, *this, out);
  if (!records) RefuseMovie(ButtonBeyondFieldsReason(Refused(*button)));  // a field beyond its encoding
  return records + WriteLinkageExport(button, out);
}
