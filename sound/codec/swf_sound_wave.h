#pragma once
// SWF sound data as WAV: ADPCM decoded to 16-bit PCM, uncompressed data as it stands.
#include <cstdint>
#include <functional>
#include <vector>

#include "swf/model/sound_codecs.h"

// Decodes SWF ADPCM data of sampleCount samples per channel packet by packet: sink receives each
// packet's interleaved 16-bit samples and their count per channel, and may answer false to stop.
// false when the data ends before the samples do (or the sink stopped); nothing is handed out for a
// packet the data does not hold whole.
bool DecodeAdpcmData(const uint8_t* data, uint32_t length, uint32_t sampleCount, int channels,
                     const std::function<bool(const int16_t* samples, uint32_t perChannel)>& sink);

// The WAV format of SWF sound fields: channels by the type bit, rate by the rate code; ADPCM is
// always decoded to 16 bits, other formats take the size bit.
struct WaveFormatRecord;
WaveFormatRecord WaveFormatOfSwfSound(uint8_t format, uint8_t rateCode, uint8_t size, uint8_t type);

// BuildWaveImage (the whole WAV file image of SWF sound data) is declared with what the movie
// library asks of this one.
