// Symbols whose tags this build does not have yet: pictures, sounds, videos and morph shapes.
// Each fails loudly rather than write a movie that names an undefined character.
#include "platform/mfc/exceptions.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WritePicture(CPicture*, BufManager&) {
  AfxThrowNotSupportedException();
}

uint32_t CCharacterBuilder::WriteSound(CSymbol*, BufManager&) {
  AfxThrowNotSupportedException();
}

uint32_t CCharacterBuilder::WriteVideo(CSymbol*, BufManager&) {
  AfxThrowNotSupportedException();
}

uint32_t CCharacterBuilder::WriteMorphShape(CMorphShape* morph, BufManager& out) {
  if (morph->startShape) WriteBitmapFills(morph->startShape, out);
  if (morph->endShape) WriteBitmapFills(morph->endShape, out);
  AfxThrowNotSupportedException();
}

uint32_t CCharacterBuilder::WriteFrameSound(TimelineState&, const SoundInfo& sound, BufManager&) {
  // Event sounds need DefineSound and StartSound, stream sounds the stream mixer; neither exists
  // in this build yet. A reference that names no sound is skipped.
  if (!SymbolAt(sound.sound)) return 0;
  AfxThrowNotSupportedException();
}
