// Sounds into library sound symbols at the format their definition asks for, and the sound
// references of frames.
#include <atomic>

#include "authoring/movie.h"
#include "authoring/sound_definition.h"
#include "authoring/sound_ref.h"
#include "menu/emitter/swf_emitter.h"
#include "platform/mfc/exceptions.h"
#include "swf/model/sound.h"

namespace {

std::atomic<SoundConversionProc> soundConversion{nullptr};

}  // namespace

void SetSoundConversion(SoundConversionProc proc) {
  soundConversion.store(proc);
}

SWFMovieData::CSymbol* CSWFEmitter::ConvertSound(CGSound& sound) {
  SoundConversionProc convert = soundConversion.load();
  // Without the sound module there is nothing that could convert the data: say so, rather than
  // write a movie that names a missing sound.
  if (!convert) AfxThrowNotSupportedException();
  // Format mode 1 (keep the sound's own format) and 2 (its export record) need the sound object's
  // fields, which the converter reads; the movie's default is known here.
  SWFMovieData::SoundFormat format;
  format.sampleRate = static_cast<uint32_t>(movie_->soundRate);
  format.bitRate = static_cast<uint32_t>(movie_->soundBitRate);
  format.channels = movie_->soundStereo ? 2 : 1;
  SWFMovieData::CSound* converted = convert(sound, format, job_);
  if (!converted) AfxThrowNotSupportedException();
  BindSymbolClass(*converted, sound.linkage);
  return converted;
}

SWFMovieData::SoundInfo* CSWFEmitter::MakeFrameSoundInfo(const CGSoundRefInf& reference) {
  const uint32_t symbolId = EmitSound(reference.GetSoundId(), 1);
  if (symbolId == 0) return nullptr;
  auto info = std::make_unique<SWFMovieData::SoundInfo>();
  info->sound = static_cast<uint16_t>(symbolId);
  const auto* sound = dynamic_cast<const SWFMovieData::CSound*>(description_->properties->SymbolAt(symbolId));
  reference.BuildSoundInfo(*info, sound ? sound->sampleCount : 0, sound ? sound->sampleRate : 0);
  info->sound = static_cast<uint16_t>(symbolId);
  return info.release();
}
