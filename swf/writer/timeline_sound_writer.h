#pragma once
// The stream sound of one timeline, as records appended to an output list: its SoundStreamHead
// before the first block, one SoundStreamBlock per frame while stream sounds play. (A sound
// symbol's DefineSound and a frame's StartSound come from their tag classes, tags/sound_tags.h.)
// CTimelineStreamSound works through the sound library's mixer: it is defined in
// sound/mixer/timeline_sound_writer.cpp.
#include <cstdint>
#include <memory>

#include "swf/model/records.h"

class BufManager;
class CStreamSoundMixer;
namespace SWFMovieData {
class CMovieProperty;
class CSound;
}  // namespace SWFMovieData

class CTimelineStreamSound {
 public:
  // A mixer for the movie's sound format and the timeline's frame count. When it cannot work
  // (frame rate below 1, a sound format the mixer does not take, no encoder) the timeline has no
  // stream sound: IsActive answers false and the calls below do nothing.
  CTimelineStreamSound(const SWFMovieData::CMovieProperty& properties, uint32_t frameCount);
  ~CTimelineStreamSound();
  CTimelineStreamSound(const CTimelineStreamSound&) = delete;
  CTimelineStreamSound& operator=(const CTimelineStreamSound&) = delete;

  bool IsActive() const { return mixer_ != nullptr; }
  // A stream reference starting in a frame: the sound plays up to lastFrame. false when the sound
  // is not mixed (no mixer, or not Layer III MP3 data).
  bool Start(const SWFMovieData::CSound& sound, const SWFMovieData::SoundInfo& info, uint32_t lastFrame);
  // After the frame's other records: drops the sounds that end at the frame, then, while any
  // plays, the head (first time) and the frame's block. Answers the bytes added.
  uint32_t WriteFrame(uint32_t frame, BufManager& out);

 private:
  std::unique_ptr<CStreamSoundMixer> mixer_;
  bool headWritten_ = false;
};
