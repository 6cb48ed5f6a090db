#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "sound/codec/mp3_decoder_state.h"
#include "sound/codec/mp3_frame_decoder.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/sound_fixtures.h"

using namespace soundtest;

namespace {

std::vector<uint8_t> ToneMp3(uint32_t rate, int channels, uint32_t kbps, double seconds, double hz = 1000) {
  const auto pcm = Sine(hz, rate, uint32_t(rate * seconds), channels);
  return EncodeMp3(pcm, channels, rate, rate, kbps, channels == 1 ? kMp3ModeMono : kMp3ModeStereo).bytes;
}

std::unique_ptr<CSoundImpl> SoundOf(const std::vector<uint8_t>& bytes) {
  auto sound = std::make_unique<CSoundImpl>();
  sound->AppendData(bytes.data(), uint32_t(bytes.size()), 0);
  sound->format = SWFMovieData::kSoundMp3;
  return sound;
}

struct DecodedFrames {
  std::vector<int16_t> left, right;
  std::vector<int> blocks;
};

DecodedFrames DecodeAll(const SWFMovieData::CSound& sound, const SWFMovieData::SoundInfo* info = nullptr) {
  DecodedFrames out;
  bool ok = false;
  CMP3FrameDecoder decoder(sound, info, 100, &ok);
  if (!ok) return out;
  for (int guard = 0; guard < 100000; ++guard) {
    const int r = decoder.DecodeBlock();
    if (r <= 0) break;
    out.blocks.push_back(r);
    out.left.insert(out.left.end(), decoder.OutputLeft(), decoder.OutputLeft() + decoder.available);
    out.right.insert(out.right.end(), decoder.OutputRight(), decoder.OutputRight() + decoder.available);
    decoder.consumed = decoder.available;
  }
  return out;
}

}  // namespace

TEST(MP3FrameReader, FindsTheAudioBetweenId3Tags) {
  const auto mp3 = ToneMp3(44100, 2, 128, 0.3);
  {
    bool found = false;
    CMP3FrameDecoder reader(mp3.data(), mp3.size(), &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(reader.GetFirstFrame(), 0u);
    EXPECT_EQ(reader.GetAudioEnd(), mp3.size());
    EXPECT_EQ(reader.GetSampleRate(), 44100u);
    EXPECT_EQ(reader.GetChannels(), 2u);
    EXPECT_EQ(reader.GetBitRate(), 128000u);
    EXPECT_EQ(reader.GetStreamHeader().frameLength, 417u + reader.GetStreamHeader().padding);
  }
  // A 10-byte ID3v2 header declaring 1000 bytes of tag, and a 128-byte ID3v1 tag at the end.
  std::vector<uint8_t> tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x07, 0x68};
  tagged.resize(1010, 0xFF);  // tag body: sync-like bytes must not be taken for frames
  tagged.insert(tagged.end(), mp3.begin(), mp3.end());
  std::vector<uint8_t> v1(128, 0);
  std::memcpy(v1.data(), "TAG", 3);
  tagged.insert(tagged.end(), v1.begin(), v1.end());
  bool found = false;
  CMP3FrameDecoder reader(tagged.data(), tagged.size(), &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(reader.GetFirstFrame(), 1010u);
  EXPECT_EQ(reader.GetAudioEnd(), tagged.size() - 128);
}

TEST(MP3FrameReader, SkipsAVbrHeaderFrameAndLeadingGarbage) {
  const auto mp3 = ToneMp3(44100, 2, 128, 0.3);
  bool found = false;
  CMP3FrameDecoder plain(mp3.data(), mp3.size(), &found);
  ASSERT_TRUE(found);
  const uint32_t first = plain.GetStreamHeader().frameLength;
  for (const char* mark : {"Xing", "Info"}) {
    auto withTag = mp3;
    std::memcpy(withTag.data() + 4 + 32, mark, 4);  // MPEG-1 stereo: after 32 bytes of side information
    CMP3FrameDecoder reader(withTag.data(), withTag.size(), &found);
    ASSERT_TRUE(found) << mark;
    EXPECT_TRUE(reader.HasVbrHeader());
    EXPECT_EQ(reader.GetFirstFrame(), first) << mark;
  }
  // Garbage in front is scanned byte by byte...
  std::vector<uint8_t> shifted(1001, 0x11);
  shifted.insert(shifted.end(), mp3.begin(), mp3.end());
  CMP3FrameDecoder reader(shifted.data(), shifted.size(), &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(reader.GetFirstFrame(), 1001u);
  // ...but not beyond the first 64 KiB.
  std::vector<uint8_t> far(70000, 0x11);
  far.insert(far.end(), mp3.begin(), mp3.end());
  CMP3FrameDecoder farReader(far.data(), far.size(), &found);
  EXPECT_FALSE(found);
}

// Reads of every width up to 64 bits, with none, 4 or 12 bits held before; a read that the data
// cannot fill answers 0.
TEST(MP3FrameReader, ReadBitsTakesOneToSixtyFourBits) {
  const std::vector<uint8_t> bytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xF0, 0x0F};
  bool found = true;
  CMP3FrameDecoder reader(bytes.data(), bytes.size(), &found);
  EXPECT_FALSE(found);
  struct Case {
    int skip, count;
    uint64_t value;
  } cases[] = {
      {0, 1, 0x0},
      {0, 56, 0x0123456789ABCDull},
      {0, 57, 0x02468ACF13579Bull},
      {0, 63, 0x0091A2B3C4D5E6F7ull},
      {0, 64, 0x0123456789ABCDEFull},
      {4, 64, 0x123456789ABCDEFFull},
      {12, 64, 0x3456789ABCDEFF00ull},
      {16, 64, 0x456789ABCDEFF00Full},
      {24, 64, 0},  // 24 + 64 bits is more than the data holds
      {0, 65, 0},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    reader.SeekTo(0);
    if (c.skip) reader.ReadBits(c.skip, false);
    EXPECT_EQ(reader.ReadBits(c.count, true), c.value) << c.skip << " + " << c.count;
    EXPECT_EQ(reader.ReadBits(c.count, false), c.value) << c.skip << " + " << c.count;
  }
  reader.SeekTo(0);
  reader.ReadBits(4, false);
  reader.ReadBits(64, false);
  EXPECT_EQ(reader.GetBytePosition(), 9u);  // half of byte 8 is still held
  EXPECT_EQ(reader.ReadBits(12, false), 0x00Fu);
}

TEST(MP3FrameReader, EveryTruncationAndDamageFailsOrReadsWithinTheData) {
  const auto mp3 = ToneMp3(22050, 1, 32, 0.5);
  auto sound = SoundOf(mp3);
  const size_t whole = DecodeAll(*sound).left.size();
  ASSERT_GT(whole, 0u);
  for (size_t cut = 0; cut <= mp3.size(); ++cut) {
    std::vector<uint8_t> part(mp3.begin(), mp3.begin() + cut);  // exactly sized: ASan sees overreads
    bool found = false;
    CMP3FrameDecoder reader(part.data(), part.size(), &found);
    if (found) {
      EXPECT_LE(reader.GetFirstFrame() + 4, cut);
      EXPECT_LE(reader.GetAudioEnd(), cut);
    }
    if (cut % 5 == 0) {
      auto partSound = SoundOf(part);
      EXPECT_LE(DecodeAll(*partSound).left.size(), whole + 1152 * 2) << cut;
    }
  }
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    auto damaged = mp3;
    for (int k = 0; k < 20; ++k) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    auto damagedSound = SoundOf(damaged);
    SWFMovieData::SoundInfo loops;
    loops.loopCount = 3;
    EXPECT_LE(DecodeAll(*damagedSound, &loops).left.size(), 3 * whole + 3 * 4608);
  }
}

TEST(MP3FrameDecoder, DecodesToneAt44100InFrameBlocks) {
  const auto encoded = EncodeMp3(Sine(1000, 44100, 44100, 2), 2, 44100, 44100, 128, kMp3ModeStereo);
  auto sound = SoundOf(encoded.bytes);
  const DecodedFrames d = DecodeAll(*sound);
  ASSERT_FALSE(d.blocks.empty());
  for (int b : d.blocks) EXPECT_EQ(b, 1152);
  // Every frame comes out, the last one included.
  EXPECT_EQ(d.left.size(), size_t(encoded.samples));
  EXPECT_NEAR(EstimateFrequency(d.left, 44100, 4000), 1000, 5);
  EXPECT_NEAR(EstimateFrequency(d.right, 44100, 4000), 1000, 5);
}

TEST(MP3FrameDecoder, ResamplesLowerRatesToWholeFramesKeepingTheTone) {
  struct Case {
    uint32_t rate;
    uint32_t kbps;
  };
  for (const Case& c : {Case{22050, 32}, Case{11025, 16}}) {
    const auto mp3 = ToneMp3(c.rate, 1, c.kbps, 1.0, 440);
    auto sound = SoundOf(mp3);
    const DecodedFrames d = DecodeAll(*sound);
    ASSERT_FALSE(d.blocks.empty()) << c.rate;
    for (int b : d.blocks) {
      EXPECT_EQ(b % 1152, 0) << c.rate;
      EXPECT_LE(b, 4608);
    }
    // A second of sound comes out as about a second at 44100 Hz, at the same pitch.
    EXPECT_NEAR(double(d.left.size()), 44100, 44100 * 0.1) << c.rate;
    EXPECT_NEAR(EstimateFrequency(d.left, 44100, 8000), 440, 5) << c.rate;
    EXPECT_EQ(d.left, d.right);  // mono on both channels
  }
}

// An 8000 Hz stream makes about 3175 samples at 44100 Hz per frame of 576, more than the 2304 that
// a block of one frame may hand out: the decoder hands out what the resampler keeps before it
// decodes more, so the kept samples stay below a block and a frame over a long sound, and every
// sample still comes out in order.
TEST(MP3FrameDecoder, EightKilohertzStreamKeepsTheResamplersPendingSamplesBounded) {
  constexpr double kSeconds = 120;
  const auto mp3 = ToneMp3(8000, 1, 16, kSeconds, 440);
  auto sound = SoundOf(mp3);
  bool ok = false;
  CMP3FrameDecoder decoder(*sound, nullptr, 100, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(decoder.GetSampleRate(), 8000u);
  uint32_t mostPending = 0;
  std::vector<int16_t> left;
  left.reserve(size_t(kSeconds * 44100) + 8 * 1152);
  for (int guard = 0; guard < 100000; ++guard) {
    const int r = decoder.DecodeBlock();
    if (r <= 0) break;
    EXPECT_EQ(r % 1152, 0);
    EXPECT_LE(r, 4608);
    mostPending = std::max(mostPending, decoder.GetResamplerPending());
    left.insert(left.end(), decoder.OutputLeft(), decoder.OutputLeft() + decoder.available);
    decoder.consumed = decoder.available;
  }
  EXPECT_LT(mostPending, CMP3FrameDecoder::kBlockSamples + CMP3FrameDecoder::kFrameSamples);
  EXPECT_EQ(decoder.GetResamplerPending(), 0u);
  EXPECT_NEAR(double(left.size()), kSeconds * 44100, 44100 * 0.5);
  EXPECT_NEAR(EstimateFrequency(left, 44100, 8000), 440, 5);
  EXPECT_NEAR(EstimateFrequency(std::vector<int16_t>(left.end() - 88200, left.end() - 44100), 44100), 440, 5);
}

TEST(MP3FrameDecoder, LoopsPlayTheFramesAgain) {
  const auto mp3 = ToneMp3(44100, 1, 64, 0.2);
  auto sound = SoundOf(mp3);
  const size_t once = DecodeAll(*sound).left.size();
  for (uint16_t count : {0, 1}) {
    SWFMovieData::SoundInfo info;
    info.loopCount = count;
    EXPECT_EQ(DecodeAll(*sound, &info).left.size(), once) << count;
  }
  SWFMovieData::SoundInfo info;
  info.loopCount = 3;
  EXPECT_EQ(DecodeAll(*sound, &info).left.size(), 3 * once);
}

// Junk between frames, as damaged or padded files hold it, loses no frame: the decoder takes the
// frames the stream parser's walk takes, as every other road that decodes a sound does. A stream
// holding frames of another format is refused as there, not decoded with those frames left out.
TEST(MP3FrameDecoder, DecodesTheFramesTheStreamParserTakes) {
  const auto frames = WholeMp3Frames(ToneMp3(44100, 2, 64, 1.0, 440));
  const auto mono = WholeMp3Frames(ToneMp3(44100, 1, 64, 1.0, 440));
  ASSERT_GT(frames.size(), 20u);
  // The frames with junk after those that after(i) picks; a mono frame after each with mixed.
  auto stream = [&](const std::vector<uint8_t>& junk, auto after, bool mixed = false) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < frames.size(); ++i) {
      out.insert(out.end(), frames[i].begin(), frames[i].end());
      if (mixed && i < mono.size()) out.insert(out.end(), mono[i].begin(), mono[i].end());
      if (after(i)) out.insert(out.end(), junk.begin(), junk.end());
    }
    return out;
  };
  auto every = [](size_t) { return true; };
  auto none = [](size_t) { return false; };
  std::vector<uint8_t> words60;
  for (int i = 0; i < 60; ++i) words60.insert(words60.end(), {0xFF, 0xFB, 0x52, 0x04});
  const auto clean = SoundOf(stream({}, none));
  const DecodedFrames whole = DecodeAll(*clean);
  ASSERT_GT(whole.left.size(), 40000u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool decodable;
  };
  const Case cases[] = {
      {"a stray 0xFF after every frame", stream({0xFF}, every), true},
      {"FF FB after every frame", stream({0xFF, 0xFB}, every), true},
      {"a zero after every frame", stream({0x00}, every), true},
      {"a stray 0xFF after the first frame only", stream({0xFF}, [](size_t i) { return i == 0; }), true},
      {"text after every seventh frame", stream({'j', 'u', 'n', 'k'}, [](size_t i) { return i % 7 == 0; }),
       true},
      // Junk that spells a whole header word: its claim ends inside the frame behind it.
      {"the stream's own header word after every frame", stream({0xFF, 0xFB, 0x52, 0x04}, every), true},
      {"a 32 kbps header word after every frame", stream({0xFF, 0xFB, 0x10, 0x04}, every), true},
      {"a mono header word after every frame", stream({0xFF, 0xFB, 0x52, 0xC4}, every), true},
      {"240 bytes of header words after every frame", stream(words60, every), true},
      // Zero padding longer than the reach of junk between frames.
      {"300 zeros after every fifth frame",
       stream(std::vector<uint8_t>(300, 0), [](size_t i) { return i % 5 == 2; }), true},
      {"a mono frame after each stereo frame", stream({}, none, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sound = SoundOf(c.bytes);
    bool ok = false;
    CMP3FrameDecoder decoder(*sound, nullptr, 100, &ok);
    EXPECT_EQ(ok, c.decodable);
    if (!c.decodable) continue;
    const DecodedFrames d = DecodeAll(*sound);
    EXPECT_EQ(d.left.size(), whole.left.size());
    EXPECT_TRUE(d.left == whole.left && d.right == whole.right);
  }
}

TEST(MP3FrameDecoder, EnvelopeScalesByInterpolatedLevels) {
  const auto mp3 = ToneMp3(44100, 2, 128, 1.0, 1000);
  auto sound = SoundOf(mp3);
  const DecodedFrames plain = DecodeAll(*sound);
  SWFMovieData::SoundInfo info;
  info.envelope = {{0, 0, 32768}, {44100, 32768, 0}};
  const DecodedFrames shaped = DecodeAll(*sound, &info);
  ASSERT_EQ(plain.left.size(), shaped.left.size());
  for (size_t i : {size_t(0), size_t(11025), size_t(22050), size_t(33075), size_t(44100), size_t(45000)}) {
    const double level = i >= 44100 ? 1.0 : double(i) / 44100;
    EXPECT_EQ(shaped.left[i], int16_t(std::trunc(plain.left[i] * level))) << i;
    EXPECT_EQ(shaped.right[i], int16_t(std::trunc(plain.right[i] * (1 - level)))) << i;
  }
}

TEST(Resampler, KeepsPartialFramesForTheNextCall) {
  CResampler resampler;
  ASSERT_TRUE(resampler.Setup(11025, 44100));
  std::vector<int16_t> outL(4608), outR(4608);
  const auto tone = Sine(500, 11025, 11025, 1);
  uint64_t produced = 0;
  std::vector<int16_t> all;
  for (size_t at = 0; at + 1152 <= tone.size(); at += 1152) {
    const int n =
        ResamplePcm(&resampler, outL.data(), outR.data(), tone.data() + at, tone.data() + at, 1152, 4608);
    ASSERT_GE(n, 0);
    EXPECT_EQ(n % 1152, 0);
    produced += uint64_t(n);
    all.insert(all.end(), outL.begin(), outL.begin() + n);
  }
  const uint64_t fed = (tone.size() / 1152) * 1152;
  // Nothing is dropped: what has not come out yet is pending or still inside the filter.
  EXPECT_NEAR(double(produced + resampler.GetPending()) + resampler.GetDelay(), fed * 4.0, 4);
  EXPECT_NEAR(EstimateFrequency(all, 44100, 2000), 500, 3);
  // Inputs too short to fill a frame answer 0 and their samples come out with later calls; the
  // flush hands out the rest padded to whole frames.
  CResampler small;
  ASSERT_TRUE(small.Setup(22050, 44100));
  uint64_t smallOut = 0;
  for (int call = 0; call < 100; ++call) {
    const int n = ResamplePcm(&small, outL.data(), outR.data(), tone.data() + 100 * call,
                              tone.data() + 100 * call, 100, 4608);
    ASSERT_GE(n, 0);
    EXPECT_EQ(n % 1152, 0);
    smallOut += uint64_t(n);
  }
  int n;
  while ((n = ResampleFlush(&small, outL.data(), outR.data(), 4608)) > 0) smallOut += uint64_t(n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(smallOut, (20000 + 1151) / 1152 * 1152);
  EXPECT_EQ(ResamplePcm(nullptr, outL.data(), outR.data(), tone.data(), tone.data(), 300, 4608), -3);
  CResampler unset;
  EXPECT_EQ(ResamplePcm(&unset, outL.data(), outR.data(), tone.data(), tone.data(), 300, 4608), -3);
}

TEST(DecoderState, InitAndExitInPlace) {
  MP3DecoderState state;
  EXPECT_EQ(InitDecoderState(&state), 0);
  EXPECT_NE(state.hip, nullptr);
  EXPECT_EQ(InitDecoderState(&state), 0);  // a second init releases the first
  EXPECT_EQ(ExitDecoderState(&state), 0);
  EXPECT_EQ(state.hip, nullptr);
  EXPECT_EQ(ExitDecoderState(&state), 0);
}
