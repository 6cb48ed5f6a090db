/*
 * Tests for ImportSoundAsync: each test writes an input file to the test output directory, creates
 * a sound instance, starts an import into it and waits on the result. The checks cover three
 * things: the sound's workContext points at the import's context only while the import object
 * lives, a missing file gives 0 with one message box, and junk between MP3 frames is reported as a
 * byte count. ScriptedResponder collects the message box texts for comparison.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "menu/jobs/sound_import.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "ravlin/sound_exports.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/sound.h"

namespace {

using zentrix::ui::ScriptedResponder;

// A 16-bit mono PCM WAV file of a short square wave.
void WriteWav(const std::filesystem::path& path) {
  constexpr std::uint32_t kRate = 11025;
  // 2205 samples at 11025 Hz give 0.2 seconds of sound.
  constexpr std::uint32_t kSamples = 2205;
  std::string bytes;
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
  };
  const auto u16 = [&](std::uint16_t v) {
    bytes += static_cast<char>(v);
    bytes += static_cast<char>(v >> 8);
  };
  bytes += "RIFF";
  // The RIFF size counts everything after this field: 36 header bytes plus 4410 data bytes, 4446
  // in all.
  u32(36 + kSamples * 2);
  bytes += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  // The byte rate is the sample rate times the 2-byte block, 22050 here.
  u32(kRate * 2);
  u16(2);
  u16(16);
  bytes += "data";
  u32(kSamples * 2);
  // The level flips every 25 samples, so one period spans 50 samples, about 220.5 Hz.
  for (std::uint32_t i = 0; i < kSamples; ++i) u16((i / 25) % 2 ? 8000 : static_cast<std::uint16_t>(-8000));
  std::ofstream(path, std::ios::binary) << bytes;
}

// Lets unique_ptr free the instance through DeleteSoundIns.
struct SoundDeleter {
  void operator()(CSoundImpl* sound) const { DeleteSoundIns(sound); }
};

TEST(SoundImport, LoadsOnAWorkerAndReleasesTheContext) {
  const auto path = zentrix::testing::OutputDir() / "tone.wav";
  WriteWav(path);
  std::unique_ptr<CSoundImpl, SoundDeleter> sound(CreateSoundIns());
  ASSERT_NE(sound, nullptr);
  SWFMovieData::CSound* object = reinterpret_cast<SWFMovieData::CSound*>(sound.get());
  {
    auto import = ImportSoundAsync(object, 0, CString(path.string()));
    EXPECT_EQ(object->workContext, &import->Context());
    EXPECT_EQ(import->Wait(), 1);
    EXPECT_EQ(import->Context().GetPos(), 10000);  // finished
  }
  EXPECT_EQ(object->workContext, nullptr);
}

TEST(SoundImport, FailureIsAnnouncedOnTheCallingThread) {
  ScriptedResponder boxes;
  std::unique_ptr<CSoundImpl, SoundDeleter> sound(CreateSoundIns());
  SWFMovieData::CSound* object = reinterpret_cast<SWFMovieData::CSound*>(sound.get());
  auto import =
      ImportSoundAsync(object, 0, CString((zentrix::testing::OutputDir() / "missing.wav").string()));
  EXPECT_EQ(import->Wait(), 0);
  EXPECT_EQ(import->Context().IsRunning(), 0);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Failed to import this file."});
}

// Junk between the frames of an MP3 file is left out of the sound, and the import says so; a file
// of frames alone loads without a word.
TEST(SoundImport, SkippedBytesAreAnnouncedOnTheCallingThread) {
  const auto pcm = soundtest::Sine(440, 22050, 22050, 1);
  const auto mp3 = soundtest::EncodeMp3(pcm, 1, 22050, 22050, 32, kMp3ModeMono).bytes;
  std::string withJunk;
  for (const auto& frame : soundtest::WholeMp3Frames(mp3)) {
    withJunk.append(frame.begin(), frame.end());
    withJunk += "junk";
  }
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> boxes;
  } cases[] = {
      {"frames", std::string(mp3.begin(), mp3.end()), {}},
      {"junk after every frame",
       withJunk,
       {std::to_string(withJunk.size() - mp3.size()) +
        " bytes of this file hold no sound and were skipped."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = zentrix::testing::OutputDir() / (std::string(c.name) + ".mp3");
    std::ofstream(path, std::ios::binary) << c.bytes;
    // Each case gets a fresh responder so no texts carry over from the previous case.
    ScriptedResponder boxes;
    std::unique_ptr<CSoundImpl, SoundDeleter> sound(CreateSoundIns());
    SWFMovieData::CSound* object = reinterpret_cast<SWFMovieData::CSound*>(sound.get());
    auto import = ImportSoundAsync(object, 0, CString(path.string()));
    EXPECT_EQ(import->Wait(), 1);
    EXPECT_EQ(boxes.Texts(), c.boxes);
  }
}

}  // namespace
