// The peak buffer is released where its class is known.
#include "swf/model/sound.h"

#if __has_include("sound/graph/wave_peaks.cpp")
#include "sound/graph/wave_peaks.h"
void DeleteWavePeaks(CWavePeaks* peaks) {
  delete peaks;
}
#else
#include <cstdlib>
// Without the peak graph no peak buffer is ever made; one that shows up anyway is a broken build.
void DeleteWavePeaks(CWavePeaks* peaks) {
  if (peaks) std::abort();
}
#endif
