#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/testing/test_output.h"
#include "sound/codec/adpcm_decoder.h"
#include "sound/codec/swf_sound_wave.h"
#include "sound/codec/wave_file_writer.h"

namespace {

// Packs fields most significant bit first, as the SWF bit stream reads them.
class BitPacker {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  size_t BitCount() const { return used_; }
  std::vector<uint8_t> bytes;

 private:
  size_t used_ = 0;
};

std::vector<int16_t> Decode(const std::vector<uint8_t>& data, uint32_t samples, int channels,
                            bool* ok = nullptr) {
  std::vector<int16_t> out;
  const bool decoded = DecodeAdpcmData(data.data(), uint32_t(data.size()), samples, channels,
                                       [&](const int16_t* s, uint32_t n) {
                                         out.insert(out.end(), s, s + size_t(n) * channels);
                                         return true;
                                       });
  if (ok) *ok = decoded;
  return out;
}

}  // namespace

TEST(Adpcm, StereoPacketOfOneSampleYieldsTheInitialSamples) {
  BitPacker p;
  p.Put(2, 2);  // 4-bit codes
  p.Put(uint16_t(-1234), 16);
  p.Put(10, 6);
  p.Put(777, 16);
  p.Put(20, 6);
  EXPECT_EQ(p.BitCount(), 2u + 2 * 22);
  CBitStream reader;
  BitStreamOpen(reader, p.bytes.data(), uint32_t(p.bytes.size()));
  EXPECT_EQ(BitStreamReadBits(reader, 2), 2u);
  CAdpcmDecoder decoder(4, 2);
  int16_t out[2] = {};
  DecodePacket(reader, out, 1, decoder);
  EXPECT_EQ(out[0], -1234);
  EXPECT_EQ(out[1], 777);
  EXPECT_EQ(BitStreamBitPosition(reader), 46u);
  EXPECT_EQ(decoder.GetChannel(1).stepIndex, 20);
}

TEST(Adpcm, CodesChangeThePredictionByTheHalvedSteps) {
  // 4-bit codes from 1000 with step index 8 (step 16). Worked by hand:
  //  code 0: index 7, diff = 16>>3 = 2           -> 1002, step 14
  //  code 8: index 6, diff = 14>>3 = 1           -> 1001, step 13
  //  code 7: index 14 (6+8), diff 13+6+3+1 = 23  -> 1024, step 28
  //  code 15: index 22, diff 28+14+7+3 = 52      -> 972, step 60
  //  code 4: index 24, diff 60+7 = 67            -> 1039, step 73
  BitPacker p;
  p.Put(2, 2);
  p.Put(1000, 16);
  p.Put(8, 6);
  for (uint32_t code : {0u, 8u, 7u, 15u, 4u}) p.Put(code, 4);
  const auto out = Decode(p.bytes, 6, 1);
  EXPECT_EQ(out, (std::vector<int16_t>{1000, 1002, 1001, 1024, 972, 1039}));
}

TEST(Adpcm, IndexAndPredictionStayInRange) {
  struct Case {
    int codeBits;
    int16_t initial;
    uint32_t index;
    std::vector<uint32_t> codes;
    std::vector<int16_t> expected;
  };
  const Case cases[] = {
      // Index 0 stays 0 for codes that lower it: 2-bit code 0 with step 7 adds 7>>1 = 3.
      {2, 0, 0, {0, 0}, {0, 3, 6}},
      // The 6-bit index field reaches 63 (step 3024): 2-bit code 1 adds 3024 + 1512, and the
      // prediction stops at 32767; code 3 (sign) mirrors it down to -32768.
      {2, 32000, 63, {1, 1}, {32000, 32767, 32767}},
      {2, -32000, 63, {3, 3}, {-32000, -32768, -32768}},
      // 5-bit code 31 from index 63 (step 3024): -5859 and index 79 (step 13899); then -32768 (clamped)
      // and index 88 (95 capped); code 0 adds 32767 >> 4 = 2047 at index 87; then -32768 again.
      {5, 0, 63, {31, 31, 0, 31}, {0, -5859, -32768, -30721, -32768}},
  };
  for (const Case& c : cases) {
    BitPacker p;
    p.Put(uint32_t(c.codeBits - 2), 2);
    p.Put(uint16_t(c.initial), 16);
    p.Put(c.index, 6);
    for (uint32_t code : c.codes) p.Put(code, c.codeBits);
    EXPECT_EQ(Decode(p.bytes, uint32_t(c.codes.size() + 1), 1), c.expected) << c.codeBits << " bits";
  }
}

TEST(Adpcm, DataShorterThanTheSampleCountIsAnError) {
  BitPacker p;
  p.Put(0, 2);
  p.Put(0, 16);
  p.Put(0, 6);
  for (int i = 0; i < 99; ++i) p.Put(1, 2);
  bool ok = false;
  EXPECT_EQ(Decode(p.bytes, 100, 1, &ok).size(), 100u);
  EXPECT_TRUE(ok);
  // Every truncation of the data, and sample counts beyond it, fail without output beyond the data.
  for (size_t cut = 0; cut < p.bytes.size(); ++cut) {
    std::vector<uint8_t> shortData(p.bytes.begin(), p.bytes.begin() + cut);
    Decode(shortData, 100, 1, &ok);
    EXPECT_FALSE(ok) << cut;
  }
  const auto out = Decode(p.bytes, 0xFFFFFFFFu, 1, &ok);
  EXPECT_FALSE(ok);
  EXPECT_LE(out.size(), 4096u);
}

TEST(Adpcm, PacketsOf4096SamplesEachStartAfresh) {
  // 5000 samples: a packet of 4096 and one of 904, each with its own header.
  BitPacker p;
  p.Put(0, 2);
  for (uint32_t n : {4096u, 904u}) {
    p.Put(n == 4096 ? 100 : 200, 16);
    p.Put(0, 6);
    for (uint32_t i = 1; i < n; ++i) p.Put(0, 2);
  }
  std::vector<uint32_t> packets;
  std::vector<int16_t> firsts;
  EXPECT_TRUE(
      DecodeAdpcmData(p.bytes.data(), uint32_t(p.bytes.size()), 5000, 1, [&](const int16_t* s, uint32_t n) {
        packets.push_back(n);
        firsts.push_back(s[0]);
        return true;
      }));
  EXPECT_EQ(packets, (std::vector<uint32_t>{4096, 904}));
  EXPECT_EQ(firsts, (std::vector<int16_t>{100, 200}));
}

TEST(WaveFileWriter, HeaderAndPatchedSizes) {
  const auto path = zentrix::testing::OutputDir() / "hundred.wav";
  CWaveFileWriter writer;
  EXPECT_EQ(writer.Write("x", 1), 0u);  // closed
  ASSERT_EQ(writer.Open(path.string().c_str(), MakePcmFormat(2, 22050, 16)), 1);
  std::vector<uint8_t> samples(100, 0x5A);
  EXPECT_EQ(writer.Write(samples.data(), 60), 60u);
  EXPECT_EQ(writer.Write(samples.data(), 40), 40u);
  EXPECT_EQ(writer.GetLength(), 146u);
  EXPECT_EQ(writer.Close(), 1);
  const auto bytes = zentrix::testing::ReadFile(path);
  ASSERT_EQ(bytes.size(), 146u);
  const std::vector<unsigned char> header = {'R',  'I',  'F', 'F', 138, 0,  0, 0, 'W', 'A', 'V',
                                             'E',  'f',  'm', 't', ' ', 18, 0, 0, 0,   1,   0,  // PCM
                                             2,    0,                                           // channels
                                             0x22, 0x56, 0,   0,                                // 22050
                                             0x88, 0x58, 1,   0,            // 88200 bytes per second
                                             4,    0,    16,  0,   0,   0,  // block align, bits, extra size
                                             'd',  'a',  't', 'a', 100, 0,  0, 0};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 46), header);

  CWaveFileWriter failing;
  EXPECT_EQ(failing.Open((zentrix::testing::OutputDir() / "no" / "such" / "x.wav").string().c_str(),
                         MakePcmFormat(1, 11025, 8)),
            0);
}

TEST(WaveImage, AdpcmBecomesSixteenBitWaveWhateverTheSizeBit) {
  BitPacker p;
  p.Put(2, 2);
  p.Put(500, 16);
  p.Put(8, 6);
  p.Put(0, 4);
  std::vector<uint8_t> image;
  // Size bit clear: the samples are still 16-bit, and so is the header.
  ASSERT_TRUE(BuildWaveImage(1, 1, 0, 0, p.bytes.data(), uint32_t(p.bytes.size()), 2, image));
  ASSERT_EQ(image.size(), 46u + 4);
  EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
  EXPECT_EQ(image[34], 16);  // bits per sample
  EXPECT_EQ(image[24] | image[25] << 8, 11025);
  EXPECT_EQ(int16_t(image[46] | image[47] << 8), 500);
  EXPECT_EQ(int16_t(image[48] | image[49] << 8), 502);

  const uint8_t raw[5] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(BuildWaveImage(3, 3, 0, 1, raw, 5, 2, image));
  EXPECT_EQ(image.size(), 51u);
  EXPECT_EQ(image[22], 2);  // stereo
  EXPECT_EQ(image[34], 8);
  EXPECT_EQ(image[42], 5);
  EXPECT_FALSE(BuildWaveImage(2, 3, 1, 1, raw, 5, 2, image));       // MP3 is no WAV
  EXPECT_FALSE(BuildWaveImage(1, 3, 1, 1, raw, 5, 100000, image));  // damaged ADPCM
}
