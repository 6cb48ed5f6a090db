// Sound symbols and the sounds frames start.
#include "platform/mfc/exceptions.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteSound(CSymbol*, BufManager&) {
  // DefineSound comes from the sound tags, which this build does not have yet.
  AfxThrowNotSupportedException();
}

uint32_t CCharacterBuilder::WriteFrameSound(TimelineState&, const SoundInfo& sound, BufManager&) {
  // Event sounds need DefineSound and StartSound, stream sounds the stream mixer; neither exists
  // in this build yet. A reference that names no sound is skipped.
  if (!SymbolAt(sound.sound)) return 0;
  AfxThrowNotSupportedException();
}
