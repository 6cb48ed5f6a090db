// Stream sound: what the mixer costs per timeline beside its baseline, encoding the same seconds of
// PCM with LAME alone; decoding at 44100 Hz beside decoding with resampling from 22050 Hz; and long
// mono sounds (60 and 300 s) at 44100 Hz beside 8000 Hz, which resamples to more than a block per
// frame: the time per second of sound (us_per_sound_s) must not grow with the length, and the
// samples the resampler keeps (most_pending, per channel) must stay below a block.
// Inputs are generated (sines, encoded once); compare the times within one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "sound/codec/mp3_encoder.h"
#include "sound/codec/mp3_frame_decoder.h"
#include "sound/mixer/stream_sound_mixer.h"
#include "sound/object/sound_impl.h"
#include "swf/model/movie.h"

namespace {

constexpr int kSeconds = 10;

std::vector<int16_t> Sine(uint32_t rate, int channels, int seconds = kSeconds) {
  std::vector<int16_t> pcm(size_t(rate) * seconds * channels);
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(10000 * std::sin(2 * M_PI * 440 * double(i / channels) / rate));
  return pcm;
}

class CCount : public CFilterBase {
 public:
  explicit CCount(int* ok) : CFilterBase(ok) {}
  int Process(SoundBufferRecord& record) override {
    bytes.insert(bytes.end(), record.data, record.data + record.byteCount);
    return 1;
  }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Encode(const std::vector<int16_t>& pcm, uint32_t rate, uint32_t outRate, uint32_t kbps,
                            int channels = 2) {
  int ok = 1;
  CMP3Encoder encoder(&ok);
  CCount sink(&ok);
  encoder.SetNext(&sink);
  encoder.Setup(channels, rate, outRate, kbps, channels == 2 ? kMp3ModeStereo : kMp3ModeMono);
  SoundBufferRecord record{reinterpret_cast<const uint8_t*>(pcm.data()), uint32_t(pcm.size() * 2), 0};
  encoder.Process(record);
  encoder.Flush();
  return sink.bytes;
}

std::unique_ptr<CSoundImpl> SoundOf(const std::vector<uint8_t>& mp3) {
  auto sound = std::make_unique<CSoundImpl>();
  sound->AppendData(mp3.data(), uint32_t(mp3.size()), 0);
  return sound;
}

void BM_EncodeBaseline(benchmark::State& state) {
  const auto pcm = Sine(44100, 2);
  for (auto _ : state) benchmark::DoNotOptimize(Encode(pcm, 44100, 44100, 96).size());
}
BENCHMARK(BM_EncodeBaseline)->Unit(benchmark::kMillisecond);

void BM_MixerTimeline(benchmark::State& state) {
  const auto sound = SoundOf(Encode(Sine(44100, 2), 44100, 44100, 128));
  auto properties = std::make_unique<SWFMovieData::CMovieProperty>();
  properties->frameRate = 12;
  properties->soundFormat = {44100, 96, 2};
  std::vector<uint8_t> body(1 << 20);
  for (auto _ : state) {
    bool ok = false;
    CStreamSoundMixer mixer(*properties, 12 * kSeconds, &ok);
    for (int i = 0; i < state.range(0); ++i) mixer.AddSound(*sound, nullptr, 12 * kSeconds);
    for (uint32_t f = 1; f <= 12 * kSeconds; ++f) {
      mixer.DropFinished(f - 1);
      const int n = mixer.PrepareBlock();
      if (size_t(n) > body.size()) body.resize(size_t(n));
      mixer.WriteBlock(body.data());
    }
  }
}
BENCHMARK(BM_MixerTimeline)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Decodes the whole sound; the most samples per channel its resampler held between blocks go to
// mostPending.
int64_t DecodeAll(const CSoundImpl& sound, uint32_t* mostPending) {
  bool ok = false;
  CMP3FrameDecoder decoder(sound, nullptr, 0, &ok);
  int64_t samples = 0;
  while (decoder.DecodeBlock() > 0) {
    samples += decoder.available;
    decoder.consumed = decoder.available;
    *mostPending = std::max(*mostPending, decoder.GetResamplerPending());
  }
  return samples;
}

void BM_Decode(benchmark::State& state) {
  const uint32_t rate = uint32_t(state.range(0));
  const auto sound = SoundOf(Encode(Sine(rate, 2), rate, rate, 64));
  uint32_t mostPending = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeAll(*sound, &mostPending));
}
BENCHMARK(BM_Decode)->Arg(44100)->Arg(22050)->Unit(benchmark::kMillisecond);

void BM_DecodeLong(benchmark::State& state) {
  const uint32_t rate = uint32_t(state.range(0));
  const int seconds = int(state.range(1));
  const auto sound = SoundOf(Encode(Sine(rate, 1, seconds), rate, rate, rate < 16000 ? 16 : 64, 1));
  uint32_t mostPending = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeAll(*sound, &mostPending));
  state.counters["us_per_sound_s"] = benchmark::Counter(
      double(seconds) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["most_pending"] = mostPending;
}
BENCHMARK(BM_DecodeLong)
    ->Args({44100, 60})
    ->Args({44100, 300})
    ->Args({8000, 60})
    ->Args({8000, 300})
    ->ArgNames({"rate", "s"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
