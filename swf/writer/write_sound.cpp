// Sound symbols and the sounds frames start: event sounds are defined once and started by
// StartSound; stream sounds go to the timeline's mixer, which writes their head and blocks.
#include <memory>

#include "platform/mfc/exceptions.h"
#include "sound/mixer/timeline_sound_writer.h"
#include "swf/model/sound.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/timeline_state.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteSound(CSymbol* symbol, BufManager& out) {
  auto* sound = static_cast<CSound*>(symbol);
  const uint16_t id = NextCharacterId();
  sound->SetCharacterId(id);
  const uint32_t bytes = AppendDefineSound(*sound, id, out);
  // Data beyond what a record's 32-bit length can carry.
  if (!bytes) AfxThrowNotSupportedException();
  return bytes;
}

uint32_t CCharacterBuilder::WriteFrameSound(TimelineState& t, const SoundInfo& info, uint32_t streamEnd,
                                            BufManager& out) {
  // A reference that names no sound is skipped.
  CSymbol* symbol = SymbolAt(info.sound);
  if (!symbol || symbol->GetKind() != kKindSound) return 0;
  if (info.sync & kSoundStream) {
    if (!t.stream) t.stream = std::make_unique<CTimelineStreamSound>(*Properties(), t.frameCount);
    // A timeline whose mixer cannot work, and a sound that is not MP3 data, play no stream sound.
    t.stream->Start(*static_cast<const CSound*>(symbol), info, streamEnd);
    return 0;
  }
  const uint32_t bytes = WriteSymbolOnce(info.sound, out, 1);
  return bytes + AppendStartSound(info, CharacterIdOf(info.sound), out);
}
