// Sound files whose headers claim more than the files hold: a data chunk longer than the file, a
// byte rate that does not match the samples, an MP3 information frame counting frames that are not
// there. Imported, loaded and converted, each gives what the same samples give under a true header.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/test_output.h"
#include "sound/graph/wave_peaks.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/graph_fixtures.h"

using namespace SWFMovieData;
using namespace graphtest;

namespace {

void Put32At(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// What each road makes of a file.
struct Roads {
  int loaded = 0;
  uint32_t samples = 0;  // of the loaded sound
  uint32_t peakPoints = 0;
  int imported = 0;        // samples the import encoded
  uint32_t converted = 0;  // samples of the loaded sound converted to 22,050 Hz mono
  bool operator==(const Roads&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Roads& r) {
  return out << "loaded " << r.loaded << ", " << r.samples << " samples, " << r.peakPoints
             << " peak points, import " << r.imported << ", converted " << r.converted;
}

Roads ThroughEveryRoad(const std::vector<uint8_t>& file, const std::string& name) {
  const auto path = zentrix::testing::OutputDir() / (name + ".in");
  zentrix::testing::WriteFile(path, std::vector<unsigned char>(file.begin(), file.end()));
  Roads out;
  CSoundImpl loaded;
  out.loaded = loaded.LoadFile(path.string().c_str(), 0);
  out.samples = loaded.sampleCount;
  out.peakPoints = out.loaded == 1 && loaded.peaks ? loaded.peaks->m_count : 0;
  CSoundImpl importer;
  const auto mp3 = zentrix::testing::OutputDir() / (name + ".mp3");
  out.imported = importer.ImportFile(path.string().c_str(), mp3.string().c_str(), SoundFormat{44100, 64, 1});
  CSoundImpl target;
  if (out.loaded == 1 && loaded.ConvertTo(&target, SoundFormat{22050, 32, 1}))
    out.converted = target.sampleCount;
  return out;
}

// Offsets in the header MakeWav writes.
constexpr std::size_t kRiffSize = 4;
constexpr std::size_t kByteRate = 28;
constexpr std::size_t kDataSize = 40;

TEST(DeclaredLengths, WaveHeadersClaimingMoreGiveWhatTheFileHolds) {
  struct Case {
    const char* name;
    uint16_t bits;
    std::function<void(std::vector<uint8_t>&)> claim;
  };
  const Case cases[] = {
      {"a data chunk of 2^32-1 bytes", 16, [](auto& w) { Put32At(w, kDataSize, 0xFFFFFFFFu); }},
      {"RIFF and data chunks of 2^32-1 bytes", 16,
       [](auto& w) {
         Put32At(w, kRiffSize, 0xFFFFFFFFu);
         Put32At(w, kDataSize, 0xFFFFFFFFu);
       }},
      {"2^31+16 samples of 8 bits", 8, [](auto& w) { Put32At(w, kDataSize, 0x80000010u); }},
      {"a data chunk cut inside a sample", 16,
       [](auto& w) {
         Put32At(w, kDataSize, 0xFFFFFFFFu);
         w.push_back(7);
       }},
      {"a byte rate of 1", 16, [](auto& w) { Put32At(w, kByteRate, 1); }},
      {"a byte rate of 1, 8 bits", 8, [](auto& w) { Put32At(w, kByteRate, 1); }},
      {"a byte rate of 2^32-1", 16, [](auto& w) { Put32At(w, kByteRate, 0xFFFFFFFFu); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 4,000 bytes of samples: 2,000 of 16 bits at 22,050 Hz or 4,000 of 8 bits at 11,025 Hz.
    const std::vector<uint8_t> told =
        c.bits == 16 ? SineWav(440, 22050, 2000, 1, 16) : SineWav(440, 11025, 4000, 1, 8);
    std::vector<uint8_t> claimed = told;
    c.claim(claimed);
    const Roads truth = ThroughEveryRoad(told, "told");
    ASSERT_EQ(truth.loaded, 1);
    ASSERT_EQ(truth.samples, c.bits == 16 ? 2000u : 4000u);
    EXPECT_EQ(ThroughEveryRoad(claimed, "claimed"), truth);
  }
}

// An MP3 file whose information frame counts 2^31-1 or 2^32-2 frames, whole or cut to a quarter.
TEST(DeclaredLengths, Mp3FrameCountsPastTheDataGiveWhatTheFileHolds) {
  Mp3Options options;
  options.channels = 1;
  options.kbps = 64;
  options.vbrHeader = true;
  const std::vector<uint8_t> whole = MakeMp3(440, 44100, options).bytes;
  std::size_t count = 0;  // the frame count of the "Xing"/"Info" frame
  for (std::size_t i = 0; i + 12 <= whole.size() && i < 256 && !count; ++i) {
    if (std::memcmp(&whole[i], "Xing", 4) == 0 || std::memcmp(&whole[i], "Info", 4) == 0) count = i + 8;
  }
  ASSERT_NE(count, 0u);
  for (uint32_t frames : {0x7FFFFFFFu, 0xFFFFFFFEu}) {
    for (std::size_t kept : {whole.size(), whole.size() / 4}) {
      SCOPED_TRACE(std::to_string(frames) + " frames, " + std::to_string(kept) + " bytes");
      std::vector<uint8_t> told(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept));
      std::vector<uint8_t> claimed = told;
      for (int b = 0; b < 4; ++b) claimed[count + b] = static_cast<uint8_t>(frames >> (24 - 8 * b));
      const Roads truth = ThroughEveryRoad(told, "told");
      ASSERT_EQ(truth.loaded, 1);
      EXPECT_EQ(ThroughEveryRoad(claimed, "claimed"), truth);
    }
  }
}

}  // namespace
