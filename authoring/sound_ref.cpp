/*
 * Stores and loads a frame's use of a sound with its envelope points, and maps it to and from the
 * sound-info record of the movie description. BuildSoundInfo turns the sync type into sync and
 * no-multiple bytes and the effect preset into envelope points placed by the sound's length in
 * 44.1 kHz samples. ReadSoundInfo matches a record's points against the same presets. A record
 * built from presets 0 to 6 reads back as the same preset when it is read with the same sample
 * count and rate.
 */
#include "authoring/sound_ref.h"

#include <cstdint>

#include "authoring/archive_counts.h"
#include "platform/mfc/archive.h"
#include "swf/model/records.h"

void CGSoundEnvelope::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << position << left << right;
  } else {
    ar >> position >> left >> right;
  }
}

void CGSoundRefInf::Set(int32_t id, int32_t sync, int32_t loops, int32_t effectValue) {
  soundId = id;
  SetSyncLoopAndEffect(sync, loops, effectValue);
}

void CGSoundRefInf::SetSyncLoopAndEffect(int32_t sync, int32_t loops, int32_t effectValue) {
  syncType = sync;
  loopCount = loops;
  effect = effectValue;
}

void CGSoundRefInf::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    // The point count goes first so that loading knows how many points follow.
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

namespace {
// The full level of one envelope channel.
constexpr uint16_t kFull = 32768;

// The sound's length in 44.1 kHz samples (times `scale`), truncated; 0 for a rate of 0. A length
// past a record's 32-bit position is its largest position.
uint32_t Length(uint32_t sampleCount, uint32_t sampleRate, double scale = 1.0) {
  if (sampleRate == 0) return 0;
  // Example: 11025 samples at 11025 Hz give 44100; with scale 3/4, 44100 samples at 44100 Hz give
  // 33075.
  const double length = scale * sampleCount * 44100.0 / sampleRate;
  // The limit is checked while the value is still a double, because casting a double above
  // UINT32_MAX to uint32_t is undefined.
  return length >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(length);
}

SWFMovieData::SoundEnvelopePoint Point(uint32_t position, uint16_t left, uint16_t right) {
  SWFMovieData::SoundEnvelopePoint point;
  point.position = position;
  point.leftLevel = left;
  point.rightLevel = right;
  return point;
}

bool Is(const SWFMovieData::SoundEnvelopePoint& p, uint32_t position, uint16_t left, uint16_t right) {
  return p.position == position && p.leftLevel == left && p.rightLevel == right;
}
}  // namespace

void CGSoundRefInf::BuildSoundInfo(SWFMovieData::SoundInfo& record, uint32_t n, uint32_t r) const {
  // Only Start sets no-multiple. Event and any unknown sync value become an event sound without
  // it, which ReadSoundInfo reads back as Event.
  switch (syncType) {
    case kSoundSyncStart:
      record.sync = SWFMovieData::kSoundEvent;
      record.noMultiple = 1;
      break;
    case kSoundSyncStop:
      record.sync = SWFMovieData::kSoundStop;
      record.noMultiple = 0;
      break;
    case kSoundSyncStream:
      record.sync = SWFMovieData::kSoundStream;
      record.noMultiple = 0;
      break;
    default:
      record.sync = SWFMovieData::kSoundEvent;
      record.noMultiple = 0;
      break;
  }
  // Only the low 16 bits of the loop count reach the record.
  record.loopCount = static_cast<uint16_t>(loopCount);
  const uint32_t length = Length(n, r);
  auto& points = record.envelope;
  switch (effect) {
    // Presets 1 and 2 hold one channel at full level. Presets 3 and 4 cross from one channel to
    // the other over the whole length. Preset 5 fades in over the first quarter and preset 6 fades
    // out over the last quarter. For a length of 44100, the fade in ends at 11025 and the fade out
    // starts at 33075.
    case 1:
      points.push_back(Point(0, kFull, 0));
      break;
    case 2:
      points.push_back(Point(0, 0, kFull));
      break;
    case 3:
      points.push_back(Point(0, kFull, 0));
      points.push_back(Point(length, 0, kFull));
      break;
    case 4:
      points.push_back(Point(0, 0, kFull));
      points.push_back(Point(length, kFull, 0));
      break;
    case 5:
      points.push_back(Point(0, 0, 0));
      points.push_back(Point(length / 4, kFull, kFull));
      break;
    case 6:
      points.push_back(Point(Length(n, r, 3.0 / 4.0), kFull, kFull));
      points.push_back(Point(length, 0, 0));
      break;
    default:  // none, and a custom envelope, contribute no points
      break;
  }
}

void CGSoundRefInf::ReadSoundInfo(const SWFMovieData::SoundInfo& record, uint32_t n, uint32_t r) {
  if (record.sync == SWFMovieData::kSoundStream)
    syncType = kSoundSyncStream;
  else if (record.sync == SWFMovieData::kSoundStop)
    syncType = kSoundSyncStop;
  else
    syncType = record.noMultiple ? kSoundSyncStart : kSoundSyncEvent;
  // A loop count of 0 is read as 1.
  loopCount = record.loopCount < 1 ? 1 : record.loopCount;
  const auto& p = record.envelope;
  const uint32_t length = Length(n, r);
  if (p.empty()) {
    effect = 0;
  } else if (p.size() >= 3) {
    effect = 7;
  } else if (p.size() == 1) {
    effect = Is(p[0], 0, kFull, 0) ? 1 : Is(p[0], 0, 0, kFull) ? 2 : 7;
  } else if (Is(p[0], 0, kFull, 0) && Is(p[1], length, 0, kFull)) {
    effect = 3;
  } else if (Is(p[0], 0, 0, kFull) && Is(p[1], length, kFull, 0)) {
    effect = 4;
  } else if (Is(p[0], 0, 0, 0) && p[1].leftLevel == kFull && p[1].rightLevel == kFull) {
    effect = 5;
  } else if (p[0].leftLevel == kFull && p[0].rightLevel == kFull && p[1].leftLevel == 0 &&
             p[1].rightLevel == 0 && p[1].position == length) {
    effect = 6;
  } else {
    effect = 7;
  }
}
