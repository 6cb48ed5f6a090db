// Sounds into library sound symbols at the format their definition asks for, and the sound
// references of frames.
#include <atomic>

#include "authoring/movie.h"
#include "authoring/sound_definition.h"
#include "authoring/sound_ref.h"
#include "authoring/symbol.h"
#include "menu/emitter/swf_emitter.h"
#include "platform/mfc/exceptions.h"
#include "ravlin/sound_exports.h"
#include "sound/object/sound_impl.h"

namespace {

std::atomic<SoundDefinitionAccess> soundAccess{nullptr};

// Releases a new sound object through the library unless it was handed on.
struct SoundHolder {
  CSoundImpl* sound;
  ~SoundHolder() { DeleteSoundIns(sound); }
  CSoundImpl* Release() {
    CSoundImpl* s = sound;
    sound = nullptr;
    return s;
  }
};

}  // namespace

void SetSoundDefinitionAccess(SoundDefinitionAccess access) {
  soundAccess.store(access);
}

SWFMovieData::SoundFormat ConversionFormat(int32_t formatMode, const SWFMovieData::CSound& object,
                                           const SWFMovieData::SoundFormat& exportFormat,
                                           const CMovie& movie) {
  SWFMovieData::SoundFormat format;
  if (formatMode == kSoundKeepFormat) {
    format.sampleRate = object.rateCode == 1 ? 11025 : object.rateCode == 2 ? 22050 : 44100;
    format.channels = object.type + 1u;
    format.bitRate = object.format == SWFMovieData::kSoundMp3 ? object.bitRate / 1000 : exportFormat.bitRate;
  } else if (formatMode == kSoundExportFormat) {
    format = exportFormat;
  } else {
    format.sampleRate = static_cast<uint32_t>(movie.soundRate);
    format.bitRate = static_cast<uint32_t>(movie.soundBitRate);
    format.channels = movie.soundStereo ? 2 : 1;
  }
  return format;
}

SWFMovieData::CSymbol* CSWFEmitter::ConvertSound(CGSound& sound) {
  SoundDefinitionAccess access = soundAccess.load();
  SoundDefinitionParts parts;
  // Without the sound module nothing can reach the sound's data: say so, rather than write a
  // movie that names a missing sound.
  if (!access || !access(sound, parts) || !parts.object) AfxThrowNotSupportedException();
  const SWFMovieData::SoundFormat format =
      ConversionFormat(sound.GetFormatMode(), *parts.object, parts.exportFormat, *movie_);
  SoundHolder target{CreateSoundIns()};
  if (!target.sound) AfxThrowMemoryException();
  target.sound->workContext = job_;
  // The object's operations live in the library; ConvertTo reports cancellation by CWorkCancel*.
  if (!parts.object->ConvertTo(target.sound, format))
    AfxThrowFileException(CFileException::invalidFile, -1, sound.name.GetString());
  target.sound->workContext = nullptr;
  BindSymbolClass(*target.sound, sound.linkage);
  return target.Release();
}

SWFMovieData::SoundInfo* CSWFEmitter::MakeFrameSoundInfo(const CGSoundRefInf& reference) {
  const uint32_t symbolId = EmitSound(reference.GetSoundId(), 1);
  if (symbolId == 0) return nullptr;
  auto info = std::make_unique<SWFMovieData::SoundInfo>();
  const auto* sound = dynamic_cast<const SWFMovieData::CSound*>(description_->properties->SymbolAt(symbolId));
  reference.BuildSoundInfo(*info, sound ? sound->sampleCount : 0, sound ? sound->sampleRate : 0);
  info->sound = symbolId;
  return info.release();
}

SWFMovieData::SoundInfo* CSWFEmitter::MakeElementSoundInfo(const CSymbol& element) {
  if (element.FirstKind() != kUnitSound) return nullptr;
  const uint32_t symbolId = EmitSound(element.FirstDefinitionId(), 1);
  if (symbolId == 0) return nullptr;
  auto info = std::make_unique<SWFMovieData::SoundInfo>();
  info->sound = symbolId;
  return info.release();
}
