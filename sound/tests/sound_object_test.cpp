#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/testing/test_output.h"
#include "sound/codec/mp3_frame_decoder.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/graph_fixtures.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/file_utils.h"
#include "swf/util/work_context.h"

using swf_test::ThrowsWorkCancel;

using namespace SWFMovieData;
using namespace soundtest;

namespace {

std::unique_ptr<CSoundImpl> Mp3Sound(uint32_t rate, int channels, uint32_t kbps, double seconds) {
  auto sound = Mp3ToneSound(440, rate, channels, kbps, seconds);
  sound->sampleRate = rate;
  sound->bitRate = kbps * 1000;
  return sound;
}

}  // namespace

TEST(SoundFormat, Validity) {
  struct Case {
    SoundFormat format;
    bool valid;
  };
  const Case cases[] = {
      {{44100, 24, 2}, false},  {{44100, 32, 2}, true},   {{22050, 192, 1}, false}, {{22050, 160, 1}, true},
      {{11025, 8, 1}, true},    {{48000, 128, 2}, false}, {{44100, 128, 3}, false}, {{44100, 128, 0}, false},
      {{44100, 100, 2}, false}, {{44100, 320, 2}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.format.IsValid(), c.valid)
        << c.format.sampleRate << " Hz " << c.format.bitRate << " kbps " << c.format.channels;
  EXPECT_FALSE(IsValidBitRate(0));
}

TEST(SoundObject, NewObjectAndItsSlots) {
  CSoundImpl sound;
  EXPECT_EQ(sound.GetKind(), 4);
  EXPECT_EQ(sound.IsClassPackage(), 0);
  EXPECT_EQ(sound.data, nullptr);
  EXPECT_EQ(sound.length + sound.capacity + sound.sampleCount, 0u);
  EXPECT_EQ(sound.ExportToFile("/nonexistent"), -1);
  sound.CheckCancel();  // no work context: nothing
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  sound.workContext = &work;
  sound.CheckCancel();
  work.Stop();
  EXPECT_TRUE(ThrowsWorkCancel([&] { sound.CheckCancel(); }));
}

TEST(SoundObject, AppendGrowsByHalfPlus64KAndCloneIsExact) {
  CSoundImpl sound;
  std::vector<uint8_t> bytes(1000, 0x11);
  EXPECT_EQ(sound.AppendData(bytes.data(), 1000, 10), 1);
  EXPECT_EQ(sound.capacity, 67036u);
  EXPECT_EQ(sound.length, 1000u);
  EXPECT_EQ(sound.AppendData(bytes.data(), 500, 5), 1);
  EXPECT_EQ(sound.capacity, 67036u);
  EXPECT_EQ(sound.sampleCount, 15u);
  sound.format = 2;
  sound.rateCode = 3;
  sound.seekSamples = 1105;
  sound.sampleRate = 44100;
  sound.linkageName = "0tune";
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  sound.workContext = &work;
  std::unique_ptr<CSoundImpl> copy(sound.Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->length, 1500u);
  EXPECT_EQ(copy->capacity, 1500u);
  EXPECT_EQ(std::memcmp(copy->data, sound.data, 1500), 0);
  EXPECT_NE(copy->data, sound.data);
  EXPECT_EQ(copy->seekSamples, 1105);
  EXPECT_EQ(copy->sampleRate, 44100u);
  EXPECT_EQ(copy->workContext, nullptr);
  EXPECT_TRUE(copy->linkageName.IsEmpty());
  // AllocData replaces the block and leaves the counts to the caller.
  EXPECT_EQ(sound.AllocData(10), 1);
  EXPECT_EQ(sound.length, 1500u);
  sound.length = sound.capacity = 10;
  std::memset(sound.data, 0, 10);
}

TEST(SoundObject, ExportsAdpcmAsWaveInBlocksAndOtherFormatsUnchanged) {
  // 5000 mono samples of 2-bit ADPCM: packets of 4096 and 904 samples.
  std::vector<uint8_t> adpcm;
  {
    std::vector<bool> bits = {false, false};
    auto put = [&](uint32_t v, int n) {
      for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1);
    };
    for (uint32_t n : {4096u, 904u}) {
      put(100, 16);
      put(0, 6);
      for (uint32_t i = 1; i < n; ++i) put(1, 2);
    }
    adpcm.assign((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
      if (bits[i]) adpcm[i / 8] |= uint8_t(0x80 >> (i % 8));
  }
  CSoundImpl sound;
  sound.AppendData(adpcm.data(), uint32_t(adpcm.size()), 5000);
  sound.format = kSoundAdpcm;
  sound.rateCode = 2;
  sound.size = 1;
  const auto path = zentrix::testing::OutputDir() / "adpcm.wav";
  ASSERT_EQ(sound.ExportToFile(path.string().c_str()), 1);
  const auto wav = zentrix::testing::ReadFile(path);
  ASSERT_EQ(wav.size(), 46u + 10000);
  EXPECT_EQ(wav[42] | wav[43] << 8, 10000);
  EXPECT_EQ(wav[24] | wav[25] << 8, 22050);
  EXPECT_EQ(int16_t(wav[46] | wav[47] << 8), 100);
  EXPECT_EQ(int16_t(wav[46 + 2 * 4096] | wav[47 + 2 * 4096] << 8), 100);  // the second packet starts afresh

  sound.sampleCount = 9000;  // more samples than the data holds
  const auto damaged = zentrix::testing::OutputDir() / "damaged.wav";
  EXPECT_EQ(sound.ExportToFile(damaged.string().c_str()), -4);
  EXPECT_FALSE(std::filesystem::exists(damaged));

  sound.format = 7;
  EXPECT_EQ(sound.ExportToFile(path.string().c_str()), -2);
  sound.format = kSoundMp3;
  EXPECT_EQ(sound.ExportToFile((zentrix::testing::OutputDir() / "no" / "x.mp3").string().c_str()), -3);
  const auto mp3Path = zentrix::testing::OutputDir() / "raw.mp3";
  EXPECT_EQ(sound.ExportToFile(mp3Path.string().c_str()), 1);
  EXPECT_EQ(zentrix::testing::ReadFile(mp3Path), std::vector<unsigned char>(adpcm.begin(), adpcm.end()));
}

TEST(SoundObject, EditorNamesGiveTheSameResults) {
  // ExportToWave and AllocateData are the names the editor's sound definitions use.
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
  const auto folder = zentrix::testing::OutputDir();
  struct Case {
    const char* name;
    bool withData;
    uint8_t format;
    std::filesystem::path path;
    int result;
  };
  const Case cases[] = {
      {"no data", false, kSoundMp3, folder / "none.mp3", -1},
      {"unknown format", true, 7, folder / "unknown.wav", -2},
      {"no folder", true, kSoundMp3, folder / "no" / "x.mp3", -3},
      {"mp3 written unchanged", true, kSoundMp3, folder / "tune.mp3", 1},
      {"raw written unchanged", true, kSoundRaw, folder / "tune.wav", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundImpl sound;
    if (c.withData) sound.AppendData(bytes.data(), uint32_t(bytes.size()), 7);
    sound.format = c.format;
    const auto second = std::filesystem::path(c.path).replace_extension(".again");
    EXPECT_EQ(sound.ExportToWave(c.path.string().c_str()), c.result);
    EXPECT_EQ(sound.ExportToFile(second.string().c_str()), c.result);
    if (c.result == 1) {
      EXPECT_EQ(zentrix::testing::ReadFile(c.path), std::vector<unsigned char>(bytes.begin(), bytes.end()));
      EXPECT_EQ(zentrix::testing::ReadFile(c.path), zentrix::testing::ReadFile(second));
    }
  }
  CSoundImpl a;
  CSoundImpl b;
  for (CSoundImpl* s : {&a, &b}) s->AppendData(bytes.data(), uint32_t(bytes.size()), 7);
  EXPECT_EQ(a.AllocateData(32), 1);
  EXPECT_EQ(b.AllocData(32), 1);
  for (CSoundImpl* s : {&a, &b}) {
    // A new block; the counts stay for the caller to set.
    EXPECT_NE(s->data, nullptr);
    EXPECT_EQ(s->length, 7u);
    EXPECT_EQ(s->sampleCount, 7u);
    std::memset(s->data, 0, 32);
  }
}

TEST(SoundObject, ConvertingToTheSameFormatCopiesTheFramesWithoutTags) {
  auto sound = Mp3Sound(22050, 1, 32, 0.5);
  const std::vector<uint8_t> frames(sound->data, sound->data + sound->length);
  // An ID3v2 tag in front and an ID3v1 tag at the end.
  CSoundImpl tagged;
  const uint8_t id3[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
  tagged.AppendData(id3, 10, 0);
  std::vector<uint8_t> tagBody(20, 0);
  tagged.AppendData(tagBody.data(), 20, 0);
  tagged.AppendData(frames.data(), uint32_t(frames.size()), sound->sampleCount);
  std::vector<uint8_t> v1(128, 0);
  std::memcpy(v1.data(), "TAG", 3);
  tagged.AppendData(v1.data(), 128, 0);
  tagged.format = kSoundMp3;
  tagged.size = 1;
  tagged.type = 0;
  tagged.sampleRate = 22050;
  tagged.bitRate = 32000;
  tagged.seekSamples = sound->seekSamples;

  CSoundImpl target;
  ASSERT_TRUE(tagged.ConvertTo(&target, SoundFormat{22050, 32, 1}));
  ASSERT_EQ(target.length, frames.size());
  EXPECT_EQ(std::memcmp(target.data, frames.data(), frames.size()), 0);
  EXPECT_EQ(target.capacity, target.length);
  EXPECT_EQ(target.sampleCount, sound->sampleCount);
  EXPECT_EQ(target.seekSamples, sound->seekSamples);
  EXPECT_EQ(target.format, kSoundMp3);
  EXPECT_EQ(target.rateCode, 2);
  EXPECT_EQ(target.type, 0);
  EXPECT_EQ(target.bitRate, 32000u);

  // Data with no frame in it cannot be copied.
  CSoundImpl junk;
  std::vector<uint8_t> zeros(4000, 0);
  junk.AppendData(zeros.data(), 4000, 100);
  junk.format = kSoundMp3;
  junk.size = 1;
  junk.sampleRate = 22050;
  junk.bitRate = 32000;
  CSoundImpl none;
  EXPECT_FALSE(junk.ConvertTo(&none, SoundFormat{22050, 32, 1}));
}

// A kept sound whose fields claim the target's format while its frames hold another: copying the
// frames would play them at the claimed rate and channel count. The frames decide; they are
// re-encoded to the target's format, and copied only when they are of it already.
TEST(SoundObject, ConvertingToTheClaimedFormatLooksAtTheFrames) {
  struct Case {
    const char* name;
    uint32_t frameRate;
    int frameChannels;
    uint32_t frameKbps;
    SoundFormat claimed;  // the sound's fields, and the format it is converted to
    bool copied;
  };
  const Case cases[] = {
      {"22.05 kHz mono frames claimed as 44.1 kHz stereo", 22050, 1, 32, {44100, 64, 2}, false},
      {"22.05 kHz mono frames claimed as 44.1 kHz mono", 22050, 1, 32, {44100, 64, 1}, false},
      {"44.1 kHz mono frames claimed as stereo", 44100, 1, 64, {44100, 64, 2}, false},
      {"22.05 kHz stereo frames claimed as mono", 22050, 2, 32, {22050, 32, 1}, false},
      {"frames of the claimed format", 22050, 1, 32, {22050, 32, 1}, true},
  };
  constexpr double kSeconds = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sound = Mp3ToneSound(440, c.frameRate, c.frameChannels, c.frameKbps, kSeconds);
    sound->sampleRate = c.claimed.sampleRate;
    sound->bitRate = c.claimed.bitRate * 1000;
    sound->type = c.claimed.channels == 2 ? 1 : 0;
    sound->rateCode = CodeOfRate(c.claimed.sampleRate);
    CSoundImpl target;
    ASSERT_TRUE(sound->ConvertTo(&target, c.claimed));
    bool found = false;
    CMP3FrameDecoder reader(target.data, target.length, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(reader.GetSampleRate(), c.claimed.sampleRate);
    EXPECT_EQ(reader.GetChannels(), c.claimed.channels);
    // The frames' samples at the target's rate, give or take the second encoder's delay and padding.
    const double expected = double(sound->sampleCount) * c.claimed.sampleRate / c.frameRate;
    EXPECT_NEAR(double(target.sampleCount), expected, 2 * 1152);
    const bool same =
        target.length == sound->length && std::memcmp(target.data, sound->data, sound->length) == 0;
    EXPECT_EQ(same, c.copied);
  }
}

TEST(SoundObject, ConvertingToAnotherBitRateReencodes) {
  auto sound = Mp3Sound(44100, 2, 128, 1.0);
  CSoundImpl target;
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  target.workContext = &work;
  const uint16_t ownSeek = sound->seekSamples;
  ASSERT_TRUE(sound->ConvertTo(&target, SoundFormat{22050, 32, 1}));
  EXPECT_EQ(target.workContext, nullptr);
  EXPECT_EQ(sound->seekSamples, ownSeek);
  EXPECT_GT(target.seekSamples, 0);
  EXPECT_EQ(target.format, kSoundMp3);
  EXPECT_EQ(target.rateCode, 2);
  EXPECT_EQ(target.type, 0);
  EXPECT_EQ(target.sampleCount % 576, 0u);
  EXPECT_NEAR(double(target.sampleCount), 22050, 22050 * 0.1);
  bool found = false;
  CMP3FrameDecoder reader(target.data, target.length, &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(reader.GetSampleRate(), 22050u);
  EXPECT_EQ(reader.GetChannels(), 1u);
  EXPECT_EQ(reader.GetBitRate(), 32000u);
  // A format that is not valid is refused, the target keeping the fields already set.
  CSoundImpl refused;
  EXPECT_FALSE(sound->ConvertTo(&refused, SoundFormat{48000, 32, 1}));
  EXPECT_EQ(refused.data, nullptr);
}

// A conversion that the user cancelled while it encoded left the source sound with the encoder's
// delay (1234 became 576): the source's own seek samples must survive the cancel.
TEST(SoundObject, CancelledConversionKeepsTheSourcesSeekSamples) {
  const std::vector<uint8_t> wav = graphtest::SineWav(440, 44100, 44100 * 20, 2, 16);
  CSoundImpl sound;
  sound.AppendData(wav.data(), uint32_t(wav.size()), 44100 * 20);
  sound.format = kSoundRawLittleEndian;
  sound.seekSamples = 1234;
  CSoundImpl target;
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  target.workContext = &work;

  // Cancel once the encoder has written its first frames into the conversion's temporary file:
  // by then the encoder's delay has been taken.
  const std::filesystem::path folder = GetTempFolder().str();
  std::set<std::filesystem::path> before;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) before.insert(entry.path());
  std::atomic<bool> done{false};
  std::thread canceller([&] {
    while (!done.load()) {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const bool fresh =
            entry.path().filename().string().rfind("sou", 0) == 0 && !before.count(entry.path());
        if (fresh && entry.file_size(error) > 0) {
          work.Stop();
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const bool cancelled = ThrowsWorkCancel([&] { sound.ConvertTo(&target, SoundFormat{22050, 32, 1}); });
  done.store(true);
  canceller.join();
  ASSERT_TRUE(cancelled) << "the conversion ended before the cancel";
  EXPECT_EQ(sound.seekSamples, 1234);
}

TEST(SoundObject, ImportAndLoadFiles) {
  auto sound = Mp3Sound(44100, 1, 64, 0.5);
  CSoundImpl importer;
  EXPECT_EQ(importer.ImportFile("/nonexistent/x.wav", "/tmp/unused.mp3", SoundFormat{}), -1);
  const auto source = zentrix::testing::OutputDir() / "source.mp3";
  ASSERT_EQ(sound->ExportToFile(source.string().c_str()), 1);
  const auto out = zentrix::testing::OutputDir() / "imported.mp3";
  const int samples =
      importer.ImportFile(source.string().c_str(), out.string().c_str(), SoundFormat{22050, 64, 1});
  EXPECT_GT(samples, 0);
  EXPECT_EQ(importer.data, nullptr);  // the object's data is not changed
  EXPECT_GT(importer.seekSamples, 0);
  EXPECT_GT(std::filesystem::file_size(out), 1000u);
  // The import encodes at 32 kbps whatever the format names; a conversion of the same sound to the
  // same format takes the format's 64.
  auto bitRateOf = [](const std::filesystem::path& path) {
    const std::vector<unsigned char> bytes = zentrix::testing::ReadFile(path);
    bool found = false;
    CMP3FrameDecoder reader(bytes.data(), bytes.size(), &found);
    return found ? reader.GetBitRate() : 0u;
  };
  EXPECT_EQ(bitRateOf(out), 32000u);
  const auto converted = zentrix::testing::OutputDir() / "converted.mp3";
  ASSERT_GT(sound->ConvertData(converted.string().c_str(), SoundFormat{22050, 64, 1}, nullptr), 0);
  EXPECT_EQ(bitRateOf(converted), 64000u);
  EXPECT_EQ(importer.ImportFile(source.string().c_str(), out.string().c_str(), SoundFormat{22050, 64, 3}),
            -4);

  CSoundImpl loaded;
  EXPECT_EQ(loaded.LoadFile("/nonexistent/y.mp3", 0), -1);
  EXPECT_EQ(loaded.LoadFile(source.string().c_str(), 0), 1);
  EXPECT_EQ(loaded.length, sound->length);
  EXPECT_EQ(loaded.format, kSoundMp3);
  EXPECT_EQ(loaded.rateCode, 3);
  EXPECT_NE(loaded.peaks, nullptr);
  std::unique_ptr<CSoundImpl> copy(loaded.Clone());
  ASSERT_NE(copy->peaks, nullptr);
  EXPECT_NE(copy->peaks, loaded.peaks);
  // Damaged data gives an error, not a crash.
  const auto junk = zentrix::testing::OutputDir() / "junk.mp3";
  zentrix::testing::WriteFile(junk, std::vector<unsigned char>(3000, 0x42));
  EXPECT_EQ(loaded.LoadFile(junk.string().c_str(), 0), -5);
}

TEST(SoundObject, DamagedDataFailsToConvertAndLeavesNoTemporaryFile) {
  const std::filesystem::path folder = GetTempFolder().str();
  auto soundFiles = [&] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      n += entry.path().filename().string().rfind("sou", 0) == 0;
    return n;
  };
  const int before = soundFiles();
  struct Case {
    const char* name;
    uint8_t format;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 200, 0,   0,  0, 'W', 'A',
                               'V', 'E', 'f', 'm', 't', ' ', 99, 0, 0,   0};
  const Case cases[] = {
      {"noise as MP3", kSoundMp3, std::vector<uint8_t>(5000, 0x33)},
      {"a WAV header cut short", kSoundRaw, riff},
      {"noise as WAV", kSoundRawLittleEndian, std::vector<uint8_t>(3000, 0x99)},
  };
  for (const Case& c : cases) {
    CSoundImpl sound;
    sound.AppendData(c.bytes.data(), uint32_t(c.bytes.size()), 100);
    sound.format = c.format;
    CSoundImpl target;
    EXPECT_FALSE(sound.ConvertTo(&target, SoundFormat{22050, 32, 1})) << c.name;
    EXPECT_EQ(target.data, nullptr) << c.name;
    EXPECT_FALSE(sound.BuildPeaks()) << c.name;
  }
  EXPECT_EQ(soundFiles(), before);
}

// A WAV file's header names its rate; one that names a rate slower than any a movie plays is
// refused at import and at conversion, at once: converted, its samples would last their declared
// duration at the movie's rate (one second of samples declared at 1 Hz: 44,100 seconds of MP3).
TEST(SoundObject, SoundsSlowerThanAMovieCanPlayAreRefusedAtImportAndConversion) {
  struct Case {
    uint32_t declaredRate;
    int loaded;
  };
  const Case cases[] = {{1, -5}, {7, -5}, {5511, -5}, {5512, 1}, {11025, 1}};
  for (const Case& c : cases) {
    // 5,512 frames of 16-bit stereo (a second at the lowest playable rate, 22 KB).
    const std::vector<uint8_t> wav = graphtest::SineWav(440, 5512, 5512, 2, 16);
    std::vector<uint8_t> declared = wav;
    std::memcpy(declared.data() + 24, &c.declaredRate, 4);
    const uint32_t bytesPerSecond = c.declaredRate * 4;
    std::memcpy(declared.data() + 28, &bytesPerSecond, 4);
    const auto path = zentrix::testing::OutputDir() / ("rate-" + std::to_string(c.declaredRate) + ".wav");
    zentrix::testing::WriteFile(path, std::vector<unsigned char>(declared.begin(), declared.end()));

    CSoundImpl loaded;
    EXPECT_EQ(loaded.LoadFile(path.string().c_str(), 0), c.loaded) << c.declaredRate;
    // The data reached the object on another road (a kept sound): its conversion is refused too.
    CSoundImpl kept;
    auto* block = static_cast<uint8_t*>(std::malloc(declared.size()));
    std::memcpy(block, declared.data(), declared.size());
    kept.AdoptData(block, static_cast<uint32_t>(declared.size()));
    const auto mp3 = zentrix::testing::OutputDir() / ("rate-" + std::to_string(c.declaredRate) + ".mp3");
    const int converted = kept.ConvertData(mp3.string().c_str(), SoundFormat{44100, 64, 2}, nullptr);
    if (c.loaded == 1) {
      // About the samples the file holds, at the movie's rate.
      EXPECT_GT(converted, 0) << c.declaredRate;
      EXPECT_LT(converted, 5512 * 44100 / static_cast<int>(c.declaredRate) + 8192) << c.declaredRate;
    } else {
      EXPECT_EQ(converted, -4) << c.declaredRate;
    }
  }
}
