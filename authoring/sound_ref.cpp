#include "authoring/sound_ref.h"

#include "authoring/archive_counts.h"
#include "platform/mfc/archive.h"

void CGSoundEnvelope::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << position << left << right;
  } else {
    ar >> position >> left >> right;
  }
}

void CGSoundRefInf::Set(int32_t id, int32_t sync, int32_t loops, int32_t effectValue) {
  soundId = id;
  syncType = sync;
  loopCount = loops;
  effect = effectValue;
}

void CGSoundRefInf::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << soundId << syncType << loopCount << effect << static_cast<uint32_t>(envelope.size());
    for (const SoundEnvelope& point : envelope) CGSoundEnvelope(point).Serialize(ar, version);
    return;
  }
  ar >> soundId >> syncType >> loopCount >> effect;
  const uint32_t count = ReadBoundedCount(ar);
  for (uint32_t i = 0; i < count; ++i) {
    CGSoundEnvelope point;
    point.Serialize(ar, version);
    envelope.push_back(point);
  }
}
