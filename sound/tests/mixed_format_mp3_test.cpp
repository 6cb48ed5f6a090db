// MP3 files whose frames do not keep one format: a movie's MP3 sound has one rate and one channel
// count, so a file that changes them after its first frame is refused on every road that decodes
// it, rather than imported with a count that leaves out, or a conversion that drops, what differs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/test_output.h"
#include "sound/codec/mpeg_audio_header.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/sound_fixtures.h"

using namespace SWFMovieData;
using namespace soundtest;

namespace {

struct Piece {
  uint32_t rate;
  int channels;
  uint32_t kbps;
};

// Half a second of a tone in the piece's format, as LAME writes it.
std::vector<uint8_t> ToneMp3(const Piece& piece) {
  const auto pcm = Sine(440, piece.rate, piece.rate / 2, piece.channels);
  return EncodeMp3(pcm, piece.channels, piece.rate, piece.rate, piece.kbps,
                   piece.channels == 1 ? kMp3ModeMono : kMp3ModeStereo)
      .bytes;
}

// The frames from the middle of the data on claim Layer II. At 32 kbps an MPEG-1 Layer II frame is
// as long as a Layer III one, so the frames still follow each other.
std::vector<uint8_t> SecondHalfAsLayer2(std::vector<uint8_t> bytes) {
  size_t position = 0;
  while (position + 4 <= bytes.size()) {
    const uint32_t word = uint32_t(bytes[position]) << 24 | uint32_t(bytes[position + 1]) << 16 |
                          uint32_t(bytes[position + 2]) << 8 | bytes[position + 3];
    if (!IsPlausibleHeader(word)) break;
    const uint32_t version = (word >> 19) & 3;
    const int bitRate = MpegBitRateKbps(version, 3, (word >> 12) & 15) * 1000;
    const int rate = MpegSampleRate(version, (word >> 10) & 3);
    if (position >= bytes.size() / 2)
      bytes[position + 1] = static_cast<uint8_t>((bytes[position + 1] & ~6) | 4);
    position += size_t(MpegFrameLength(version, 3, bitRate, rate, int((word >> 9) & 1)));
  }
  return bytes;
}

}  // namespace

TEST(SoundObject, Mp3FramesThatChangeFormatMidStreamAreRefusedOnEveryRoad) {
  const Piece stereo44{44100, 2, 64};
  const Piece mono44{44100, 1, 64};
  const Piece stereo8{8000, 2, 16};
  const Piece mono22{22050, 1, 32};
  const Piece stereo22{22050, 2, 32};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool refused;
  };
  auto joined = [](const Piece& a, const Piece& b) {
    std::vector<uint8_t> bytes = ToneMp3(a);
    const std::vector<uint8_t> tail = ToneMp3(b);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  const Case cases[] = {
      {"44.1 kHz then 8 kHz", joined(stereo44, stereo8), true},
      {"8 kHz then 44.1 kHz", joined(stereo8, stereo44), true},
      {"stereo then mono", joined(stereo44, mono44), true},
      {"mono then stereo", joined(mono22, stereo22), true},
      {"Layer III then Layer II", SecondHalfAsLayer2(ToneMp3(Piece{44100, 1, 32})), true},
      {"two pieces of one format", joined(stereo44, stereo44), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 1000u);
    const std::string stem = zentrix::testing::OutputDir() / c.name;
    zentrix::testing::WriteFile(stem + ".mp3", std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()));

    CSoundImpl loaded;
    const int load = loaded.LoadFile((stem + ".mp3").c_str(), 0);
    CSoundImpl importer;
    const int imported = importer.ImportFile((stem + ".mp3").c_str(), (stem + " imported.mp3").c_str(),
                                             SoundFormat{44100, 64, 2});
    // The same bytes kept as a sound's data (read from a movie) and converted to another format.
    CSoundImpl kept;
    auto* block = static_cast<uint8_t*>(std::malloc(c.bytes.size()));
    std::memcpy(block, c.bytes.data(), c.bytes.size());
    kept.AdoptData(block, static_cast<uint32_t>(c.bytes.size()));
    kept.format = kSoundMp3;
    CSoundImpl target;
    const bool converted = kept.ConvertTo(&target, SoundFormat{44100, 128, 2});
    if (c.refused) {
      EXPECT_EQ(load, -5);
      EXPECT_LT(imported, 0);
      EXPECT_FALSE(converted);
      EXPECT_EQ(target.data, nullptr);
    } else {
      // Both pieces are counted: a second of samples, less the encoder's delay and padding.
      EXPECT_EQ(load, 1);
      EXPECT_GT(loaded.sampleCount, 40000u);
      EXPECT_GT(imported, 40000);
      EXPECT_TRUE(converted);
      EXPECT_GT(target.sampleCount, 40000u);
    }
  }
}
