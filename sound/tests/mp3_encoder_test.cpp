#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/testing/test_output.h"
#include "sound/codec/mp3_encoder.h"
#include "sound/codec/ring_buffer.h"
#include "sound/tests/sound_fixtures.h"

using namespace soundtest;

TEST(MP3Encoder, RecordTimeAdvancesPerCallOfAtMostOneFrame) {
  struct Case {
    int channels;
    uint32_t rate;
    uint32_t bytes;
    uint32_t expectedTime;
  };
  // 10000 bytes of mono at 22050 Hz: calls of 1152 x 4 and 392 samples, 52 x 4 + 17 ms.
  // 4610 bytes of stereo: one call of 1152 samples, the 2 odd bytes dropped.
  // 3 bytes of mono: one sample, the odd byte dropped.
  const Case cases[] = {
      {1, 22050, 10000, 52 * 4 + 17}, {2, 44100, 4610, 26}, {1, 44100, 3, 0}, {2, 44100, 3, 0}};
  for (const Case& c : cases) {
    int ok = 1;
    CMP3Encoder encoder(&ok);
    CMemorySink sink(&ok);
    encoder.SetNext(&sink);
    ASSERT_GE(encoder.Setup(c.channels, c.rate, c.rate, 64, c.channels == 1 ? kMp3ModeMono : kMp3ModeStereo),
              0);
    std::vector<uint8_t> pcm(c.bytes, 0);
    SoundBufferRecord record{pcm.data(), c.bytes, 0};
    EXPECT_EQ(encoder.Process(record), 1);
    EXPECT_EQ(record.time, c.expectedTime) << c.bytes << " bytes, " << c.channels << " channels";
    EXPECT_EQ(ok, 1);
  }
}

TEST(MP3Encoder, EncodesSineIntoFramesAndCountsSamples) {
  const auto pcm = Sine(1000, 44100, 44100, 2);
  const EncodedMp3 mp3 = EncodeMp3(pcm, 2, 44100, 44100, 128, kMp3ModeStereo);
  ASSERT_GT(mp3.bytes.size(), 1000u);
  EXPECT_EQ(mp3.bytes[0], 0xFF);
  EXPECT_EQ(mp3.bytes[1] & 0xE0, 0xE0);
  // Frames x 1152 covers the input and the encoder's delay.
  EXPECT_EQ(mp3.samples % 1152, 0);
  EXPECT_GE(mp3.samples, 44100 + mp3.delay);
  EXPECT_GT(mp3.delay, 0);
  // 128 kbps for about a second.
  EXPECT_NEAR(double(mp3.bytes.size()), 16000.0 * mp3.samples / 44100, 1000);
}

TEST(MP3Encoder, BadSetupIsRefused) {
  int ok = 1;
  CMP3Encoder encoder(&ok);
  EXPECT_EQ(encoder.Setup(0, 44100, 44100, 64, kMp3ModeStereo), -1);
  EXPECT_EQ(encoder.Setup(2, 0, 44100, 64, kMp3ModeStereo), -1);
  // Before a good Setup, Process fails the chain rather than dividing by zero.
  CMP3Encoder fresh(&ok);
  uint8_t bytes[8] = {};
  SoundBufferRecord record{bytes, 8, 0};
  EXPECT_EQ(fresh.Process(record), 0);
  EXPECT_EQ(ok, 0);
}

TEST(MP3Writer, FailedOutputFileStopsTheChain) {
  int ok = 1;
  CMP3Encoder encoder(&ok);
  const std::string path = (zentrix::testing::OutputDir() / "missing-folder" / "out.mp3").string();
  CMP3Writer writer(&ok, path.c_str());
  EXPECT_EQ(ok, 0);
  encoder.SetNext(&writer);
  encoder.Setup(1, 44100, 44100, 64, kMp3ModeMono);
  const auto pcm = Sine(440, 44100, 8000, 1);
  SoundBufferRecord record{reinterpret_cast<const uint8_t*>(pcm.data()), uint32_t(pcm.size() * 2), 0};
  EXPECT_EQ(encoder.Process(record), 0);
  EXPECT_EQ(encoder.Flush(), 0);
  EXPECT_EQ(writer.Flush(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(MP3Writer, WritesTheEncodedStream) {
  int ok = 1;
  const auto path = zentrix::testing::OutputDir() / "tone.mp3";
  {
    CMP3Encoder encoder(&ok);
    CMP3Writer writer(&ok, path.string().c_str());
    encoder.SetNext(&writer);
    ASSERT_GE(encoder.Setup(1, 22050, 22050, 32, kMp3ModeMono), 0);
    const auto pcm = Sine(440, 22050, 22050, 1);
    SoundBufferRecord record{reinterpret_cast<const uint8_t*>(pcm.data()), uint32_t(pcm.size() * 2), 0};
    EXPECT_EQ(encoder.Process(record), 1);
    EXPECT_GT(encoder.Flush(), 22050);
    EXPECT_EQ(writer.Flush(), 1);
  }
  EXPECT_EQ(ok, 1);
  EXPECT_GT(std::filesystem::file_size(path), 3000u);
}

TEST(MpegFrameLength, HeadersOfEachLayerAndVersion) {
  struct Case {
    uint32_t header;
    int length;
  };
  const Case cases[] = {
      {0xFFFB9064, 417},                        // MPEG-1 Layer III, 128 kbps, 44100 Hz
      {0xFFFB9264, 418},                        // the same, padded
      {0xFFF39064, 72 * 80000 / 22050},         // MPEG-2 Layer III, 80 kbps, 22050 Hz
      {0xFFFD9064, 144 * 160000 / 44100},       // MPEG-1 Layer II, index 9: 160 kbps
      {0xFFFF9064, (12 * 288000 / 44100) * 4},  // MPEG-1 Layer I, index 9: 288 kbps
      {0xFFE39064, 72 * 80000 / 11025},         // MPEG-2.5 Layer III, 80 kbps
      {0xFFEB9064, -1},                         // reserved version
      {0xFFF99064, -1},                         // reserved layer
      {0xFFFB9C64, -1},                         // sample-rate index 3
      {0x7FFB9064, -1},                         // sync broken
  };
  for (const Case& c : cases) EXPECT_EQ(GetMpegFrameLength(c.header), c.length) << std::hex << c.header;
}

TEST(RingBuffer, WrapsAndGrowsKeepingOrder) {
  CRingBuffer ring(8, 8);
  const uint8_t a[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(ring.Write(a, 6), 1);
  uint8_t out[32] = {};
  EXPECT_EQ(ring.Read(out, 4, true), 4u);
  EXPECT_EQ(ring.Write(a, 5), 1);  // wraps around the block end
  EXPECT_EQ(ring.GetCount(), 7u);
  EXPECT_EQ(ring.Write(a, 6), 1);  // grows to 16
  EXPECT_EQ(ring.GetCapacity(), 16u);
  EXPECT_EQ(ring.Read(out, 32, false), 13u);
  const uint8_t expected[13] = {5, 6, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::vector<uint8_t>(out, out + 13), std::vector<uint8_t>(expected, expected + 13));
  EXPECT_EQ(ring.Skip(10), 10u);
  EXPECT_EQ(ring.Read(out, 32, true), 3u);
  EXPECT_EQ(out[0], 4);

  CRingBuffer fixed(4, 0);
  EXPECT_EQ(fixed.Write(a, 5), 0);
  EXPECT_EQ(fixed.GetCount(), 0u);
}
