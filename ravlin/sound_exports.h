#pragma once
// The library's sound exports: the caller obtains sound objects and waveform-peak buffers from the
// library, and releases sound objects through it, so that their memory returns to the library.
#include "ravlin/exports.h"

class CSoundImpl;
class CWavePeaks;

// A new sound object with no kept tag and no data; the caller owns it.
RAVLIN_EXPORT CSoundImpl* CreateSoundIns();
// Destroys a sound object through its virtual destructor; null is allowed.
RAVLIN_EXPORT void DeleteSoundIns(CSoundImpl* sound);
// A new peak buffer of count points (one channel's worth of two arrays for each of two channels,
// no rate, no block size); null when it cannot be allocated. The caller owns it.
RAVLIN_EXPORT CWavePeaks* BuildWaveData(unsigned count);
