// Button symbols: the characters and sounds of the button are defined first, then DefineButton2,
// its DefineButtonSound when a sound is set, and its linkage export.
#include "platform/mfc/exceptions.h"
#include "swf/tags/button_tags.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/record_output.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteButton(CBtn* button, BufManager& out) {
  uint32_t bytes = 0;
  for (const ButtonRecord& record : button->records) bytes += WriteSymbolOnce(record.symbol, out, 1);
  bool withSound = false;
  for (const SoundInfo& sound : button->sounds) {
    if (!sound.sound) continue;
    withSound = true;
    bytes += WriteSymbolOnce(sound.sound, out, 1);
  }
  const uint16_t id = NextCharacterId();
  button->SetCharacterId(id);
  TagDefineButton2 tag;
  tag.SetCharacterId(id);
  if (!tag.WriteDefinition(*button, *this)) AfxThrowNotSupportedException();  // a field beyond its encoding
  bytes += AppendRecord(out, tag);
  if (withSound) {
    TagDefineButtonSound sounds;
    sounds.WriteButtonSound(*button, *this, id);
    bytes += AppendRecord(out, sounds);
  }
  return bytes + WriteLinkageExport(button, out);
}
