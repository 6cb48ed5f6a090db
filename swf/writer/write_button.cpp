// Button symbols: the characters and sounds of the button are defined first, then the button.
#include "platform/mfc/exceptions.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteButton(CBtn* button, BufManager& out) {
  uint32_t bytes = 0;
  for (const ButtonRecord& record : button->records) bytes += WriteSymbolOnce(record.symbol, out, 1);
  for (const SoundInfo& sound : button->sounds)
    if (sound.sound) bytes += WriteSymbolOnce(sound.sound, out, 1);
  (void)bytes;
  // DefineButton2 and DefineButtonSound come from the button tags, which this build does not have
  // yet: fail rather than write a movie that names an undefined character.
  AfxThrowNotSupportedException();
}
