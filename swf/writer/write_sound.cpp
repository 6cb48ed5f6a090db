// Sound symbols and the sounds frames start: event sounds are defined once and started by
// StartSound; stream sounds go to the timeline's mixer, which writes their head and blocks.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/mfc/exceptions.h"
#include "swf/model/sound.h"
#include "swf/model/sound_codecs.h"
#include "swf/tags/sound_tags.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"
#include "swf/writer/timeline_sound_writer.h"
#include "swf/writer/timeline_state.h"

using namespace SWFMovieData;

namespace {

uint32_t SoundU32At(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The samples of a WAV file image: true with their offset and length (cut to the image) when the
// data is a RIFF WAVE image with a data chunk.
bool FindWaveSamples(const uint8_t* data, uint32_t length, uint32_t& offset, uint32_t& count) {
  if (!data || length < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return false;
  uint32_t at = 12;
  while (length - at >= 8) {
    const uint32_t size = SoundU32At(data + at + 4);
    if (std::memcmp(data + at, "data", 4) == 0) {
      offset = at + 8;
      count = std::min(size, length - offset);
      return true;
    }
    // Chunks are padded to an even size.
    const uint64_t next = uint64_t(at) + 8 + size + (size & 1);
    if (next > length) return false;
    at = static_cast<uint32_t>(next);
  }
  return false;
}

}  // namespace

uint32_t CCharacterBuilder::WriteSound(CSymbol* symbol, BufManager& out) {
  auto* sound = static_cast<CSound*>(symbol);
  const uint16_t id = NextCharacterId();
  sound->SetCharacterId(id);
  uint32_t offset = 0;
  uint32_t count = 0;
  uint32_t bytes = 0;
  if ((sound->format == kSoundRaw || sound->format == kSoundRawLittleEndian) &&
      FindWaveSamples(sound->data, sound->length, offset, count)) {
    // An uncompressed sound holds a whole WAV image; DefineSound carries its samples only.
    std::unique_ptr<CSound> samples(MakeSoundObject());
    if (!samples->AppendData(sound->data + offset, count, 0)) AfxThrowMemoryException();
    samples->format = sound->format;
    samples->rateCode = sound->rateCode;
    samples->size = sound->size;
    samples->type = sound->type;
    samples->sampleCount = sound->sampleCount;
    samples->seekSamples = sound->seekSamples;
    bytes = TagDefineSound::AppendDefinition(*samples, id, out);
  } else {
    bytes = TagDefineSound::AppendDefinition(*sound, id, out);
  }
  // Data beyond what a record's 32-bit length can carry.
  if (!bytes) RefuseMovie(SoundBeyondRecordReason(Refused(*sound), sound->length));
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
  return bytes + TagStartSound::AppendStart(info, CharacterIdOf(info.sound), out);
}
