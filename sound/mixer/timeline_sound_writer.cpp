/*
 * Wraps one stream sound mixer per timeline. A mixer that cannot be set up is dropped, so Start
 * then refuses every sound and WriteFrame writes nothing.
 */
#include "swf/writer/timeline_sound_writer.h"

#include "sound/mixer/stream_sound_mixer.h"
#include "swf/model/movie.h"
#include "swf/model/sound.h"
#include "swf/tags/sound_tags.h"
#include "swf/tags/tag_record.h"

CTimelineStreamSound::CTimelineStreamSound(const SWFMovieData::CMovieProperty& properties,
                                           uint32_t frameCount) {
  bool ok = false;
  mixer_ = std::make_unique<CStreamSoundMixer>(properties, frameCount, &ok);
  if (!ok) mixer_.reset();
}

CTimelineStreamSound::~CTimelineStreamSound() = default;

bool CTimelineStreamSound::Start(const SWFMovieData::CSound& sound, const SWFMovieData::SoundInfo& info,
                                 uint32_t lastFrame) {
  return mixer_ && mixer_->AddSound(sound, &info, lastFrame);
}

uint32_t CTimelineStreamSound::WriteFrame(uint32_t frame, BufManager& out) {
  // A frame gets no tags once no decoder outlives it. The SoundStreamHead is written only once,
  // just before the first block.
  if (!mixer_ || !mixer_->DropFinished(frame)) return 0;
  uint32_t bytes = 0;
  if (!headWritten_) {
    TagSoundStreamHead head;
    head.Write(*mixer_);
    bytes += AppendRecord(out, head);
    headWritten_ = true;
  }
  TagSoundStreamBlock block;
  block.Write(*mixer_);
  return bytes + AppendRecord(out, block);
}
