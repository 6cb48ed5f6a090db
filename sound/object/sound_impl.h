#pragma once
// CSoundImpl: the library's sound object. It fills a sound's data: loading, appending, cloning,
// exporting as a file, importing a sound file as MP3, converting to a movie's sound format, and
// computing waveform peaks. Results are small integers (negative for failures); only CWorkCancel*
// is thrown, by the cancellation checks and the decoding graphs.
#include <cstdint>

#include "swf/model/sound.h"

// A deep copy of a peak buffer (null for null, or when memory runs out).
CWavePeaks* ClonePeaks(const CWavePeaks* peaks);
// A new peak buffer; null when its arrays cannot be allocated.
CWavePeaks* NewWavePeaks(unsigned count, unsigned channels, unsigned sampleRate, unsigned samplesPerPoint);

// The lowest sample rate a movie's sound formats play (5.5 kHz). A sound declared slower is refused
// at import and at conversion: resampling it would make the declared duration at the movie's
// rate, thousands of times what the file holds (one second of samples declared at 1 Hz is 44,100
// seconds at 44.1 kHz).
inline constexpr uint32_t kLowestSoundRate = 5512;

class CSoundImpl : public SWFMovieData::CSound {
 public:
  explicit CSoundImpl(TagBase* keptTag = nullptr) : CSound(keptTag) {}

  int ExportToFile(const char* path) override;
  int ImportFile(const char* path, const char* mp3Path, const SWFMovieData::SoundFormat& format) override;
  // -1 when the file cannot be opened or read, or holds 4 GiB or more; -5 when it holds no sound
  // the library reads, more than two channels, a rate below kLowestSoundRate, or MP3 frames that
  // change sample rate, channel count, MPEG version or layer after the first (no one format).
  int LoadFile(const char* path, int unused) override;
  int AppendData(const uint8_t* bytes, uint32_t byteCount, uint32_t samples) override;
  int AllocData(uint32_t byteCount) override;
  CSoundImpl* Clone() override;
  bool BuildPeaks() override;
  bool ConvertTo(CSoundImpl* target, const SWFMovieData::SoundFormat& format) override;

  // The names the editor's sound definitions call these two by: the same operations.
  int ExportToWave(const char* path) { return ExportToFile(path); }
  int AllocateData(uint32_t byteCount) { return AllocData(byteCount); }

  // Decodes this sound's data and encodes it as MP3 into mp3Path at the format's bit rate: the
  // encoded sample count, -1 without data, -2 when the data cannot be probed (MP3 frames that change
  // format among them included), -3 when it holds no audio, -4 for a format that is not valid, a
  // sound slower than kLowestSoundRate or an encoder that cannot be set up, -5 when the run fails, -6
  // when the encoded samples do not fit the result. The seek samples become the encoder's delay.
  int ConvertData(const char* mp3Path, const SWFMovieData::SoundFormat& format, CWorkContext* context);

  // Takes over a malloc'ed block as the data (length and capacity = n), freeing the old one.
  void AdoptData(uint8_t* block, uint32_t n);
};
