#pragma once
// A frame's use of a sound: which sound, how it synchronises and loops, and its envelope.
#include <cstdint>
#include <vector>

#include "shapes/model/cg_object.h"

namespace SWFMovieData {
struct SoundInfo;
}

// One envelope point: a position in 44.1 kHz samples and two levels 0..32768.
struct SoundEnvelope {
  uint32_t position = 0;
  uint16_t left = 0;
  uint16_t right = 0;
  bool operator==(const SoundEnvelope&) const = default;
};

class CGSoundEnvelope : public CGObject, public SoundEnvelope {
 public:
  CGSoundEnvelope() = default;
  explicit CGSoundEnvelope(const SoundEnvelope& point) : SoundEnvelope(point) {}
  // position DWORD, left WORD, right WORD.
  void Serialize(CArchive& ar, int version) override;
};

// Sync types.
constexpr int32_t kSoundSyncEvent = 0;
constexpr int32_t kSoundSyncStart = 1;
constexpr int32_t kSoundSyncStop = 2;
constexpr int32_t kSoundSyncStream = 3;

class CGSoundRefInf : public CGObject {
 public:
  CGSoundRefInf() = default;
  CGSoundRefInf(const CGSoundRefInf&) = default;
  CGSoundRefInf& operator=(const CGSoundRefInf&) = default;
  ~CGSoundRefInf() override = default;

  CGSoundRefInf* Clone() const { return new CGSoundRefInf(*this); }
  void Set(int32_t id, int32_t sync, int32_t loops, int32_t effectValue);
  // As Set, keeping the sound id.
  void SetSyncLoopAndEffect(int32_t sync, int32_t loops, int32_t effectValue);
  void SetSoundId(int32_t id) { soundId = id; }
  // No sound: the id is below 1.
  bool IsEmpty() const { return soundId < 1; }
  int32_t GetSoundId() const { return soundId; }
  int32_t GetSyncType() const { return syncType; }
  int32_t GetLoopCount() const { return loopCount; }
  int32_t GetEffect() const { return effect; }
  bool RefersTo(int32_t id) const { return soundId == id; }
  bool HasLoops() const { return loopCount > 1; }
  // Sync type, loop count and effect; the sound id takes no part.
  bool IsEqual(const CGSoundRefInf& other) const {
    return syncType == other.syncType && loopCount == other.loopCount && effect == other.effect;
  }

  // Fills a sound-info record of the movie description: sync and no-multiple bytes, loop count and
  // the envelope of the effect preset for a sound of `sampleCount` samples at `sampleRate` Hz.
  void BuildSoundInfo(SWFMovieData::SoundInfo& record, uint32_t sampleCount, uint32_t sampleRate) const;
  // Recognises sync type, loop count (at least 1) and effect preset back from a record.
  void ReadSoundInfo(const SWFMovieData::SoundInfo& record, uint32_t sampleCount, uint32_t sampleRate);

  // sound id, sync type, loop count, effect, point count (DWORDs), then the points. Loading
  // appends the points read.
  void Serialize(CArchive& ar, int version) override;

  int32_t soundId = 0;
  int32_t syncType = kSoundSyncEvent;
  int32_t loopCount = 1;
  int32_t effect = 0;
  std::vector<SoundEnvelope> envelope;
};
