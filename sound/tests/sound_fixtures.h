#pragma once
// Sounds made in code for the sound tests: sine waves as PCM, MP3 encoded by LAME through the
// encoding chain, an MP3 stream's frames, MP3 sound objects, and a frequency estimate by zero
// crossings.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/codec/mp3_encoder.h"
#include "sound/codec/mpeg_audio_header.h"
#include "sound/object/sound_impl.h"
#include "swf/model/sound.h"

namespace soundtest {

// Interleaved 16-bit samples of a sine of hz at rate, samples per channel.
inline std::vector<int16_t> Sine(double hz, uint32_t rate, uint32_t samples, int channels,
                                 double amplitude = 12000) {
  std::vector<int16_t> pcm(size_t(samples) * channels);
  for (uint32_t i = 0; i < samples; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[size_t(i) * channels + c] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / rate));
  return pcm;
}

// Collects what reaches it.
class CMemorySink : public CFilterBase {
 public:
  explicit CMemorySink(int* ok) : CFilterBase(ok) {}
  int Process(SoundBufferRecord& record) override {
    if (!IsOk()) return 0;
    bytes.insert(bytes.end(), record.data, record.data + record.byteCount);
    ++calls;
    return 1;
  }
  std::vector<uint8_t> bytes;
  int calls = 0;
};

struct EncodedMp3 {
  std::vector<uint8_t> bytes;
  int samples = 0;  // Flush's count
  int delay = 0;
};

// PCM through CMP3Encoder into memory.
inline EncodedMp3 EncodeMp3(const std::vector<int16_t>& pcm, int channels, uint32_t inRate, uint32_t outRate,
                            uint32_t kbps, int mode) {
  int ok = 1;
  CMP3Encoder encoder(&ok);
  CMemorySink sink(&ok);
  encoder.SetNext(&sink);
  EncodedMp3 result;
  if (encoder.Setup(channels, inRate, outRate, kbps, mode) < 0) return result;
  SoundBufferRecord record;
  record.data = reinterpret_cast<const uint8_t*>(pcm.data());
  record.byteCount = static_cast<uint32_t>(pcm.size() * 2);
  encoder.Process(record);
  result.samples = encoder.Flush();
  result.delay = encoder.GetEncoderDelay();
  result.bytes = sink.bytes;
  return result;
}

// The frames of a stream, each whole, as they follow each other from the first header on.
inline std::vector<std::vector<uint8_t>> WholeMp3Frames(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<uint8_t>> frames;
  size_t position = 0;
  while (position + 4 <= bytes.size()) {
    const uint32_t word = uint32_t(bytes[position]) << 24 | uint32_t(bytes[position + 1]) << 16 |
                          uint32_t(bytes[position + 2]) << 8 | bytes[position + 3];
    if (!IsPlausibleHeader(word)) break;
    const uint32_t version = (word >> 19) & 3;
    const uint32_t layer = 4 - ((word >> 17) & 3);
    const int bitRate = MpegBitRateKbps(version, layer, (word >> 12) & 15) * 1000;
    const int rate = MpegSampleRate(version, (word >> 10) & 3);
    const size_t length = size_t(MpegFrameLength(version, layer, bitRate, rate, int((word >> 9) & 1)));
    if (length <= 4 || position + length > bytes.size()) break;
    frames.emplace_back(bytes.begin() + long(position), bytes.begin() + long(position + length));
    position += length;
  }
  return frames;
}

// A sine of hz encoded as MP3 in a sound object, with the format fields and the seek samples that an
// import sets; its sample rate and bit rate figures are left to the caller. No data when the
// encoder gave none.
inline std::unique_ptr<CSoundImpl> Mp3ToneSound(double hz, uint32_t rate, int channels, uint32_t kbps,
                                                double seconds) {
  const auto pcm = Sine(hz, rate, uint32_t(rate * seconds), channels);
  const auto mp3 = EncodeMp3(pcm, channels, rate, rate, kbps, channels == 1 ? kMp3ModeMono : kMp3ModeStereo);
  auto sound = std::make_unique<CSoundImpl>();
  sound->AppendData(mp3.bytes.data(), uint32_t(mp3.bytes.size()), uint32_t(mp3.samples));
  sound->format = SWFMovieData::kSoundMp3;
  sound->rateCode = SWFMovieData::CodeOfRate(rate);
  sound->size = 1;
  sound->type = channels == 2 ? 1 : 0;
  sound->seekSamples = uint16_t(mp3.delay);
  return sound;
}

// Frequency by upward zero crossings of one channel over a span of samples.
inline double EstimateFrequency(const std::vector<int16_t>& samples, uint32_t rate, size_t from = 0) {
  int crossings = 0;
  size_t first = 0;
  size_t last = 0;
  for (size_t i = from + 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return double(crossings - 1) * rate / double(last - first);
}

}  // namespace soundtest
