#pragma once
// Sound symbols and sound references for movie descriptions built in code, and the frames of a
// written tag list.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "sound/object/sound_impl.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/sound.h"
#include "swf/tests/movie_fixtures.h"

namespace swf_test {

// A sine tone encoded as MP3 at rate and channels, added to the library as a sound symbol (as the
// editor converts its sounds); answers its symbol number.
inline uint32_t AddToneSound(CMovie* movie, double hz, uint32_t rate, int channels, uint32_t kbps,
                             double seconds, const char* linkage = "") {
  std::unique_ptr<CSoundImpl> sound = soundtest::Mp3ToneSound(hz, rate, channels, kbps, seconds);
  if (sound->length == 0) throw std::runtime_error("the encoder gave no MP3 data");
  sound->sampleRate = rate;
  sound->bitRate = kbps * 1000;
  sound->linkageName = linkage;
  return movie->properties->AddSymbol(sound.release());
}

// A key frame of the layer whose sound reference starts the sound.
inline Frame* AddSoundFrame(Layer* layer, uint32_t start, uint32_t sound, uint8_t sync = kSoundEvent) {
  Frame* frame = AddFrame(layer, start);
  frame->sound = new SoundInfo();
  frame->sound->sound = sound;
  frame->sound->sync = sync;
  return frame;
}

// The tags of each frame, its ShowFrame included; what follows the last ShowFrame is left out.
inline std::vector<std::vector<const Tag*>> SplitFrames(const std::vector<Tag>& tags) {
  std::vector<std::vector<const Tag*>> frames;
  std::vector<const Tag*> current;
  for (const Tag& t : tags) {
    current.push_back(&t);
    if (t.code == 1) {
      frames.push_back(current);
      current.clear();
    }
  }
  return frames;
}

// The tags of a DefineSprite body (after its id and frame count).
inline std::vector<Tag> SpriteTags(const Tag& sprite) {
  if (sprite.body.size() < 4) throw std::runtime_error("short DefineSprite");
  return ParseTags(sprite.body.data() + 4, sprite.body.size() - 4);
}

}  // namespace swf_test
