// Movies with sounds written through the sound tags, played in the web player. The player cannot be
// heard here: the checks are that the movie loads and plays without errors, that its frames run
// (a trace per frame) and that the sound records read back with their fields.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/flashplayer/playback/playback.h"
#include "platform/testing/test_output.h"
#include "sound/mixer/stream_sound_mixer.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/playback/skipped_stream_blocks.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/movie.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/sound_tags.h"

using namespace SWFMovieData;
using namespace soundtest;

namespace {

// An uncompressed movie of 550 x 400 pixels at 12 frames per second built record by record.
class MovieBytes {
 public:
  // Copies the tag's whole record, header included, into the movie. It then frees the tag's buffer
  // and resets the tag so it no longer points at that memory, which means a tag must be written
  // again before it can be added a second time.
  void Add(TagBase& tag) {
    records_.insert(records_.end(), tag.GetRecord(), tag.GetRecord() + tag.GetTotalSize());
    FreeTagBuffer(tag.GetRecord());
    tag.Reset();
  }
  // The header word is little-endian, with the tag code in its upper ten bits and the length in
  // its lower six. A body of 63 bytes or more puts 63 there and a 32-bit little-endian length
  // after it; for example, code 12 with a 13-byte body gives 12 << 6 | 13 = 0x030D, stored as 0D
  // 03.
  void AddRaw(uint16_t code, const std::vector<uint8_t>& body) {
    const bool isLong = body.size() >= 63;
    const uint16_t head = static_cast<uint16_t>(code << 6 | (isLong ? 63 : body.size()));
    records_.push_back(uint8_t(head));
    records_.push_back(uint8_t(head >> 8));
    if (isLong)
      for (int i = 0; i < 4; ++i) records_.push_back(uint8_t(body.size() >> (8 * i)));
    records_.insert(records_.end(), body.begin(), body.end());
  }
  // A frame that traces its number and shows.
  void TraceAndShow(int frame) {
    const std::string text = "frame " + std::to_string(frame);
    // A push action: opcode, then a 16-bit length, then type byte 0 for a string. The length
    // counts that type byte, the text and its terminating zero, so "frame 1" gives 9.
    std::vector<uint8_t> action = {0x96, uint8_t(text.size() + 2), 0, 0};
    action.insert(action.end(), text.begin(), text.end());
    action.push_back(0);
    action.push_back(0x26);  // trace
    action.push_back(0);
    // DoAction with the push, trace and end-of-actions bytes, then ShowFrame closing the frame.
    AddRaw(12, action);
    AddRaw(1, {});
  }
  std::vector<unsigned char> File(uint16_t frames) const {
    // The four file-length bytes after the version start at zero and are filled in below. The
    // frame count goes little-endian into the last two header bytes, so the records begin at
    // offset 21.
    std::vector<unsigned char> file = {'F',
                                       'W',
                                       'S',
                                       7,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0x78,
                                       0x00,
                                       0x05,
                                       0x5F,
                                       0x00,
                                       0x00,
                                       0x0F,
                                       0xA0,
                                       0x00,
                                       0x00,
                                       12,
                                       uint8_t(frames),
                                       uint8_t(frames >> 8)};
    file.insert(file.end(), records_.begin(), records_.end());
    // The End tag is a header word of zero: code 0, length 0.
    file.push_back(0);  // End
    file.push_back(0);
    // The file length counts everything, the header and the End tag included.
    for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(file.size() >> (8 * i));
    return file;
  }

 private:
  std::vector<uint8_t> records_;
};

// Every sound in these tests is the same 660 Hz tone; only its rate, channels, bit rate and length
// vary.
std::unique_ptr<CSoundImpl> ToneSound(uint32_t rate, int channels, uint32_t kbps, double seconds) {
  return Mp3ToneSound(660, rate, channels, kbps, seconds);
}

std::vector<std::string> PlaybackFrameTraces(int n) {
  std::vector<std::string> traces;
  for (int f = 1; f <= n; ++f) traces.push_back("frame " + std::to_string(f));
  return traces;
}

}  // namespace

TEST(SoundPlayback, EventSoundDefinedAndStarted) {
  auto sound = ToneSound(22050, 1, 32, 0.5);
  MovieBytes movie;
  TagDefineSound define;
  define.SetCharacterId(1);
  ASSERT_EQ(define.Write(*sound), 1);
  movie.Add(define);
  SoundInfo info;
  info.loopCount = 2;
  info.envelope = {{0, 32768, 32768}, {22050, 0, 0}};
  TagStartSound start;
  ASSERT_EQ(start.Write(info, 1), 1);
  movie.Add(start);
  movie.TraceAndShow(1);
  movie.TraceAndShow(2);
  const auto path = zentrix::testing::OutputDir() / "event_sound.swf";
  const auto file = movie.File(2);
  zentrix::testing::WriteFile(path, file);

  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  options.frames = 2;
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(result.errors.empty()) << result.Describe();
  ASSERT_GE(result.traces.size(), 1u);
  EXPECT_EQ(result.traces[0], "frame 1");

  // The DefineSound record as written reads back into a sound with the same fields and frames.
  const size_t at = 21;
  // The DefineSound is the first record added, so it starts right after the 21-byte header; code
  // 14 in the header word's upper bits confirms it.
  const uint16_t head = uint16_t(file[at] | file[at + 1] << 8);
  ASSERT_EQ(head >> 6, 14);
  TagRecord record{14, 0, const_cast<uint8_t*>(file.data() + at), 6};
  // The record is in the long form, so its 32-bit length follows the header word and the body
  // begins 6 bytes in.
  record.length = file[at + 2] | file[at + 3] << 8 | file[at + 4] << 16 | uint32_t(file[at + 5]) << 24;
  TagDefineSound reader(record);
  CSoundImpl back;
  EXPECT_TRUE(reader.Parse(back));
  EXPECT_EQ(back.GetCharacterId(), 1);
  EXPECT_EQ(back.format, kSoundMp3);
  // Rate code 2 is the 22 kHz code of the SWF format, and type 0 is mono.
  EXPECT_EQ(back.rateCode, 2);
  EXPECT_EQ(back.type, 0);
  EXPECT_EQ(back.seekSamples, sound->seekSamples);
  EXPECT_EQ(back.sampleRate, 22050u);
  ASSERT_EQ(back.length, sound->length);
  // The MP3 bytes come back unchanged from what the writer was given.
  EXPECT_EQ(std::memcmp(back.data, sound->data, back.length), 0);
  back.ReleaseKeptTag();
}

TEST(SoundPlayback, StreamSoundFromTheMixer) {
  auto properties = std::make_unique<CMovieProperty>();
  properties->frameRate = 12;
  properties->soundFormat = {22050, 48, 1};
  bool ok = false;
  // The mixer takes its output format from the movie's properties and reports through ok whether
  // it could be set up; nothing below runs when it could not.
  CStreamSoundMixer mixer(*properties, 12, &ok);
  ASSERT_TRUE(ok);
  auto sound = ToneSound(44100, 2, 128, 1.0);
  ASSERT_TRUE(mixer.AddSound(*sound, nullptr, 12));
  MovieBytes movie;
  for (uint32_t f = 1; f <= 12; ++f) {
    // Called before each frame's block with the previous frame number; for the first frame that is
    // 0.
    ASSERT_TRUE(mixer.DropFinished(f - 1));
    if (f == 1) {
      // The stream head is written once, ahead of the first block, so the player knows the
      // stream's format before any block arrives.
      TagSoundStreamHead streamHead;
      streamHead.Write(mixer);
      movie.Add(streamHead);
    }
    TagSoundStreamBlock block;
    // Each frame carries exactly one block taken from the mixer, followed by its trace and
    // ShowFrame.
    block.Write(mixer);
    movie.Add(block);
    movie.TraceAndShow(int(f));
  }
  const auto path = zentrix::testing::OutputDir() / "stream_sound.swf";
  zentrix::testing::WriteFile(path, movie.File(12));
  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  options.frames = 12;
  options.await_traces = 3;  // a player behind the frame rate on a busy machine plays fewer frames
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  // Blocks the player skipped when it fell behind produce decoder warnings that are not faults of
  // the written stream, so they are filtered out.
  EXPECT_TRUE(sound_test::ErrorsBesidesSkippedBlocks(result.errors).empty()) << result.Describe();
  ASSERT_GE(result.traces.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(result.traces.begin(), result.traces.begin() + 3),
            PlaybackFrameTraces(3));
}

TEST(SoundPlayback, TheHarnessHearsOfSoundsThatDoNotDecode) {
  // The control for the tests above: the same event sound with its frames damaged is reported.
  auto sound = ToneSound(22050, 1, 32, 0.5);
  // Overwrites the encoded frames with a repeating byte pattern, so the data keeps its length but
  // no longer decodes.
  for (uint32_t i = 0; i < sound->length; ++i) sound->data[i] = static_cast<uint8_t>(i * 37);
  MovieBytes movie;
  TagDefineSound define;
  define.SetCharacterId(1);
  define.Write(*sound);
  movie.Add(define);
  TagStartSound start;
  start.Write(SoundInfo{}, 1);
  movie.Add(start);
  movie.TraceAndShow(1);
  const auto path = zentrix::testing::OutputDir() / "damaged_sound.swf";
  zentrix::testing::WriteFile(path, movie.File(1));
  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  options.frames = 2;
  // The player decodes the sound on a thread of its own: its message may come after the frames.
  options.await_player_errors = 1;
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  // The failed decode surfaces as an error of kind "player", which shows that the empty error
  // lists in the tests above mean something.
  EXPECT_TRUE(result.HasError("player")) << result.Describe();
}
