#include <gtest/gtest.h>

#include <algorithm>

#include "sound/codec/mp3_frame_decoder.h"
#include "sound/mixer/stream_sound_mixer.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/movie.h"

using namespace SWFMovieData;
using namespace soundtest;

namespace {

std::unique_ptr<CMovieProperty> PropertiesOf(uint32_t rate, uint32_t kbps, uint32_t channels, float fps) {
  auto p = std::make_unique<CMovieProperty>();
  p->frameRate = fps;
  p->soundFormat = {rate, kbps, channels};
  return p;
}

std::unique_ptr<CSoundImpl> ToneSound(uint32_t rate, int channels, double seconds, double hz,
                                      double amplitude) {
  const auto pcm = Sine(hz, rate, uint32_t(rate * seconds), channels, amplitude);
  const auto mp3 = EncodeMp3(pcm, channels, rate, rate, 128, channels == 1 ? kMp3ModeMono : kMp3ModeStereo);
  auto sound = std::make_unique<CSoundImpl>();
  sound->AppendData(mp3.bytes.data(), uint32_t(mp3.bytes.size()), uint32_t(mp3.samples));
  sound->format = kSoundMp3;
  return sound;
}

struct Block {
  uint16_t samples;
  uint16_t seek;
  std::vector<uint8_t> mp3;
};

Block NextBlock(CStreamSoundMixer& mixer) {
  const int n = mixer.PrepareBlock();
  std::vector<uint8_t> body(static_cast<size_t>(n));
  mixer.WriteBlock(body.data());
  return {uint16_t(body[0] | body[1] << 8), uint16_t(body[2] | body[3] << 8),
          std::vector<uint8_t>(body.begin() + 4, body.end())};
}

}  // namespace

TEST(StreamSoundMixer, BlockCountsAndSeekSamplesFollowTheFrameRate) {
  bool ok = false;
  CStreamSoundMixer mixer(*PropertiesOf(44100, 96, 2, 12), 100, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(mixer.GetAverageSamplesPerFrame(), 3675);
  const uint16_t samples[7] = {4608, 3456, 3456, 3456, 3456, 4608, 3456};
  const uint16_t seeks[7] = {0, 933, 714, 495, 276, 57, 990};
  for (int i = 0; i < 7; ++i) {
    const Block b = NextBlock(mixer);
    EXPECT_EQ(b.samples, samples[i]) << i;
    EXPECT_EQ(b.seek, seeks[i]) << i;
  }
  CStreamSoundMixer low(*PropertiesOf(22050, 32, 1, 12), 100, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(low.GetSamplesPerMp3Frame(), 576u);
  const Block first = NextBlock(low);
  EXPECT_EQ(first.samples % 576, 0);
  EXPECT_EQ(first.samples, 2304);  // target 1837.5: passes of 576 until beyond it
}

TEST(StreamSoundMixer, RefusesWhatCannotDriveIt) {
  bool ok = true;
  CStreamSoundMixer slow(*PropertiesOf(44100, 96, 2, 0.5f), 10, &ok);
  EXPECT_FALSE(ok);
  CStreamSoundMixer odd(*PropertiesOf(48000, 96, 2, 12), 10, &ok);
  EXPECT_FALSE(ok);
  CStreamSoundMixer fine(*PropertiesOf(11025, 16, 1, 12), 10, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(fine.GetPassSize(), 2304);  // one MP3 frame of 576 at 11025 Hz
  // Data that is no MP3 is not mixed.
  CSoundImpl noise;
  const uint8_t bytes[64] = {1, 2, 3};
  noise.AppendData(bytes, sizeof bytes, 10);
  EXPECT_FALSE(fine.AddSound(noise, nullptr, 5));
  CSoundImpl empty;
  EXPECT_FALSE(fine.AddSound(empty, nullptr, 5));
  EXPECT_EQ(fine.ActiveDecoders(), 0);
}

TEST(StreamSoundMixer, FramesWithoutAPassStillAdvanceTheStream) {
  // At 60 frames per second a frame is 735 samples, less than one MP3 frame: some frames need no
  // pass. Their empty blocks keep the later frames on time.
  bool ok = false;
  CStreamSoundMixer mixer(*PropertiesOf(44100, 96, 2, 60), 1000, &ok);
  ASSERT_TRUE(ok);
  uint32_t announced = 0;
  int empty = 0;
  for (int f = 0; f < 120; ++f) {
    const Block b = NextBlock(mixer);
    announced += b.samples;
    empty += b.samples == 0;
  }
  EXPECT_GT(empty, 0);
  EXPECT_NEAR(double(announced), 2 * 44100, 1152);
}

TEST(StreamSoundMixer, MixesSoundsIntoAnMp3StreamKeepingTheTone) {
  // At each movie rate the announced samples match what the blocks hold, at the sound's pitch.
  for (uint32_t rate : {44100u, 22050u, 11025u}) {
    bool ok = false;
    CStreamSoundMixer mixer(*PropertiesOf(rate, rate == 11025 ? 16 : 64, 1, 12), 24, &ok);
    ASSERT_TRUE(ok) << rate;
    auto sound = ToneSound(22050, 1, 2.0, 1000, 10000);
    ASSERT_TRUE(mixer.AddSound(*sound, nullptr, 24));
    std::vector<uint8_t> stream;
    uint32_t announced = 0;
    for (uint32_t f = 1; f <= 24; ++f) {
      ASSERT_TRUE(mixer.DropFinished(f - 1));
      const Block b = NextBlock(mixer);
      announced += b.samples;
      stream.insert(stream.end(), b.mp3.begin(), b.mp3.end());
    }
    EXPECT_NEAR(double(announced), 2 * rate, 1152) << rate;
    // The blocks joined are one MP3 stream at the movie's format.
    CSoundImpl joined;
    joined.AppendData(stream.data(), uint32_t(stream.size()), 0);
    bool decodable = false;
    CMP3FrameDecoder decoder(joined, nullptr, 100, &decodable);
    ASSERT_TRUE(decodable) << rate;
    EXPECT_EQ(decoder.GetSampleRate(), rate);
    EXPECT_EQ(decoder.GetChannels(), 1u);
    std::vector<int16_t> left;
    while (decoder.DecodeBlock() > 0) {
      left.insert(left.end(), decoder.OutputLeft(), decoder.OutputLeft() + decoder.available);
      decoder.consumed = decoder.available;
    }
    // LAME holds back up to a frame or two of samples until its stream ends.
    EXPECT_NEAR(double(left.size()), double(announced) * 44100 / rate, 3 * 4608) << rate;
    EXPECT_NEAR(EstimateFrequency(left, 44100, 8000), 1000, 10) << rate;
  }
}

TEST(StreamSoundMixer, LoudSoundsAreLimitedAndEndedSoundsDropped) {
  bool ok = false;
  CStreamSoundMixer mixer(*PropertiesOf(44100, 128, 2, 12), 10, &ok);
  ASSERT_TRUE(ok);
  auto loud = ToneSound(44100, 2, 1.0, 200, 30000);
  ASSERT_TRUE(mixer.AddSound(*loud, nullptr, 10));
  ASSERT_TRUE(mixer.AddSound(*loud, nullptr, 10));
  // A sound whose last frame is the frame that starts it is dropped before any pass.
  ASSERT_TRUE(mixer.AddSound(*loud, nullptr, 3));
  EXPECT_EQ(mixer.ActiveDecoders(), 3);
  EXPECT_TRUE(mixer.DropFinished(3));
  EXPECT_EQ(mixer.ActiveDecoders(), 2);
  int16_t highest = 0;
  int16_t lowest = 0;
  for (int f = 0; f < 4; ++f) {
    NextBlock(mixer);
    const int16_t* mix = mixer.GetMixLeft();
    highest = std::max(highest, *std::max_element(mix, mix + 1152));
    lowest = std::min(lowest, *std::min_element(mix, mix + 1152));
  }
  EXPECT_EQ(highest, 32767);  // two sines of 30000 meet the limit instead of wrapping
  EXPECT_EQ(lowest, -32768);
  EXPECT_FALSE(mixer.DropFinished(10));
}
