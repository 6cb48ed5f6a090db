// A stream sound's format as its MP3 frames tell it, from the walk over their headers that the
// decoding graph's splitter takes: what a movie read learns of a sound without decoding it.
#include <algorithm>
#include <cstdint>

#include "sound/codec/mpeg_audio_header.h"
#include "sound/graph/memory_source_chain.h"
#include "sound/object/sound_impl.h"
#include "swf/model/sound_codecs.h"

using namespace SWFMovieData;

bool TakeMp3FramesFormat(CSound& sound) {
  if (!sound.data || sound.length == 0) return false;
  // The walk looks at the data where it is and keeps no list of the frames: a read of many small
  // sounds makes little besides their data.
  MpegStreamSummary stream;
  if (SummarizeMpegStreamInMemory(sound.data, sound.length, &stream) != S_OK || stream.frameCount == 0)
    return false;
  if (stream.channels < 1 || stream.channels > 2 || stream.sampleRate < kLowestSoundRate) return false;
  // Every frame has the first one's version and layer (the walk refuses a stream that changes them).
  const MpegFrameSpan& first = stream.first;
  if (first.length < 4) return false;
  const uint8_t* at = sound.data + first.offset;
  const uint32_t word = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
  const uint32_t version = (word >> 19) & 3;
  const uint32_t layer = 4 - ((word >> 17) & 3);
  const uint64_t samples = stream.frameCount * uint64_t(MpegSamplesPerFrame(version, layer));
  if (samples == 0 || samples > UINT32_MAX) return false;
  sound.format = kSoundMp3;
  sound.rateCode = CodeOfRate(stream.sampleRate);
  sound.size = 1;  // decoded MP3 is 16-bit
  sound.type = stream.channels == 2 ? 1 : 0;
  sound.sampleCount = static_cast<uint32_t>(samples);
  sound.sampleRate = stream.sampleRate;
  sound.bitRate = static_cast<uint32_t>(MpegBitRateKbps(version, layer, (word >> 12) & 15)) * 1000;
  return true;
}

uint32_t Mp3SamplesHeld(const uint8_t* data, uint32_t length) {
  if (!data || length == 0) return 0;
  MpegStreamSummary stream;
  if (SummarizeMpegStreamInMemory(data, length, &stream) == S_OK && stream.frameCount > 0 &&
      stream.first.length >= 4) {
    const uint8_t* at = data + stream.first.offset;
    const uint32_t word = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    const uint64_t samples =
        stream.frameCount * uint64_t(MpegSamplesPerFrame((word >> 19) & 3, 4 - ((word >> 17) & 3)));
    return static_cast<uint32_t>(std::min<uint64_t>(samples, UINT32_MAX));
  }
  // Data the walk does not take as one stream (a lone frame, frames that change format) holds the
  // samples of the frames that follow one another from its start to its very end; anything else
  // holds none the model can count.
  uint64_t samples = 0;
  uint64_t at = 0;
  while (at + 4 <= length) {
    const uint32_t word =
        uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    const uint32_t version = (word >> 19) & 3;
    const uint32_t layer = 4 - ((word >> 17) & 3);
    if (!IsPlausibleHeader(word) || version == 1) return 0;
    const int bitRate = MpegBitRateKbps(version, layer, (word >> 12) & 15) * 1000;
    const int rate = MpegSampleRate(version, (word >> 10) & 3);
    const int frameLength = MpegFrameLength(version, layer, bitRate, rate, (word >> 9) & 1);
    if (bitRate <= 0 || frameLength < 4) return 0;
    at += uint64_t(frameLength);
    samples += uint64_t(MpegSamplesPerFrame(version, layer));
  }
  if (at != length) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(samples, UINT32_MAX));
}
