// The records of event sounds: a sound symbol's DefineSound and a frame's StartSound.
#include "swf/model/sound.h"
#include "swf/tags/sound_tags.h"
#include "swf/writer/record_output.h"
#include "swf/writer/timeline_sound_writer.h"

uint32_t AppendDefineSound(const SWFMovieData::CSound& sound, uint16_t characterId, BufManager& out) {
  TagDefineSound tag;
  tag.SetCharacterId(characterId);
  tag.Write(sound);
  return AppendRecord(out, tag);
}

uint32_t AppendStartSound(const SWFMovieData::SoundInfo& info, uint16_t soundId, BufManager& out) {
  TagStartSound tag;
  tag.Write(info, soundId);
  return AppendRecord(out, tag);
}
