#pragma once
// What the movie library asks of the sound library (sound/, ravlin_sound, linked with ravlin_core
// into every program that reads or writes movies): new sound objects and SWF sound data as WAV.
// Declared here, defined in sound/.
#include <cstdint>
#include <vector>

namespace SWFMovieData {
class CSound;
}

// A new, empty sound object of the sound library (owned by the caller).
SWFMovieData::CSound* MakeSoundObject();

// Takes the format of a sound's MP3 frames into its format fields (format, rate code, size, type,
// sample count, sample rate, bit rate) from a walk over the frame headers: nothing is decoded and
// the peaks are not made. false, the fields untouched, when the data is not MP3 frames of one format.
bool TakeMp3FramesFormat(SWFMovieData::CSound& sound);

// The samples per channel that MP3 data holds: its frames' as the walk over their headers takes
// them, else those of frames that follow one another from the data's start to its end exactly
// (a lone frame, frames that change format); 0 when it holds no such frames. Nothing is decoded.
uint32_t Mp3SamplesHeld(const uint8_t* data, uint32_t length);

// The samples per channel that SWF ADPCM data holds whole (the most a decode of it can give).
uint32_t AdpcmSamplesHeld(const uint8_t* data, uint32_t length, int channels);

// The bytes of the whole WAV file image of SWF sound data (formats 0, 1, 3) of sampleCount samples
// per channel: the header, then ADPCM decoded to 16-bit samples or uncompressed data as it stands.
// 0 for another format, ADPCM data that does not hold the samples whole, or an image beyond 32-bit
// sizes.
uint32_t WaveImageSize(uint8_t format, uint8_t type, const uint8_t* data, uint32_t length,
                       uint32_t sampleCount);

// Writes that image into image (WaveImageSize bytes); false, as WaveImageSize answers 0.
bool WriteWaveImage(uint8_t format, uint8_t rateCode, uint8_t size, uint8_t type, const uint8_t* data,
                    uint32_t length, uint32_t sampleCount, uint8_t* image);

// Builds the whole WAV file image of SWF sound data (formats 0, 1, 3). false for another format,
// damaged ADPCM data, or an image beyond 32-bit sizes.
bool BuildWaveImage(uint8_t format, uint8_t rateCode, uint8_t size, uint8_t type, const uint8_t* data,
                    uint32_t length, uint32_t sampleCount, std::vector<uint8_t>& image);
