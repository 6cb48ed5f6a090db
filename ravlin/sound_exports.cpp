/*
 * Exported wrappers that create and delete sound objects and allocate peak buffers inside the
 * library.
 */
#include "ravlin/sound_exports.h"

#include "sound/object/sound_impl.h"

CSoundImpl* CreateSoundIns() {
  return new CSoundImpl(nullptr);
}

void DeleteSoundIns(CSoundImpl* sound) {
  delete sound;
}

CWavePeaks* BuildWaveData(unsigned count) {
  return NewWavePeaks(count, 0, 0, 0);
}
