/*
 * Gives the sound symbol its kind, frees its data block and peaks when it is destroyed, lets long
 * work stop on a cancelled context, and maps between SWF rate codes, Hz and the bit rates a sound
 * format may name.
 */
#include "swf/model/sound.h"

#include <cstdlib>

#include "swf/util/work_context.h"

namespace SWFMovieData {

CSound::CSound(TagBase* keptTag) : CSymbol(keptTag) {
  kind_ = kKindSound;
}

CSound::~CSound() {
  FreeData();
  DeleteWavePeaks(peaks);
  peaks = nullptr;
}

void CSound::FreeData() {
  std::free(data);
  // Clearing the pointer means a later FreeData, or the destructor after one, frees nothing twice.
  data = nullptr;
}

void CSound::CheckCancel() {
  if (workContext && workContext->IsCancelled()) workContext->ThrowCancel();
}

uint32_t RateOfCode(uint8_t rateCode) {
  static const uint32_t kRates[4] = {5512, 11025, 22050, 44100};
  // rateCode & 3 keeps the index within the four rates: code 6 reads as 22050 Hz.
  return kRates[rateCode & 3];
}

uint8_t CodeOfRate(uint32_t hz) {
  switch (hz) {
    case 11025:
      return 1;
    case 22050:
      return 2;
    case 44100:
      return 3;
    default:
      // 5512 Hz and every unlisted rate both give 0, so 8000 Hz comes back from RateOfCode as
      // 5512.
      return 0;
  }
}

bool IsValidBitRate(uint32_t kbps) {
  static const uint32_t kBitRates[] = {8,   16,  24,  32,  40,  48,  56,  64,  80, 96,
                                       112, 128, 144, 160, 192, 224, 256, 320, 0};
  // The table ends at its 0 entry, so 0 kbps is never valid.
  for (const uint32_t* rate = kBitRates; *rate; ++rate)
    if (*rate == kbps) return true;
  return false;
}

bool SoundFormat::IsValid() const {
  if (channels != 1 && channels != 2) return false;
  if (!IsValidBitRate(bitRate)) return false;
  // For example, 22050 Hz at 192 kbps fails, 44100 Hz fails at 24 kbps and passes at 32, and 5512
  // Hz always fails.
  if (sampleRate == 11025 || sampleRate == 22050) return bitRate < 192;
  if (sampleRate == 44100) return bitRate > 24;
  return false;
}

}  // namespace SWFMovieData
