/*
 * Checks how a timeline stream sound writes its frames into a BufManager: nothing before a sound
 * starts, then a SoundStreamHead followed by one SoundStreamBlock for each frame the sound plays.
 * It also checks that a definition and a start record append as DefineSound and StartSound, and
 * that a frame rate below 1 leaves the stream inactive.
 */
#include <gtest/gtest.h>

#include "sound/object/sound_impl.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/movie.h"
#include "swf/tags/sound_tags.h"
#include "swf/util/buf_manager.h"
#include "swf/writer/timeline_sound_writer.h"

using namespace SWFMovieData;
using namespace soundtest;

namespace {

uint32_t CodeOf(const DataChunk& chunk) {
  // The first two bytes are the little-endian record header; shifting out its six low length bits
  // leaves the tag code.
  return uint32_t(chunk.data[0] | chunk.data[1] << 8) >> 6;
}

}  // namespace

TEST(TimelineSoundWriter, HeadOnceThenABlockPerFrameWhileSoundsPlay) {
  auto properties = std::make_unique<CMovieProperty>();
  properties->soundFormat = {22050, 32, 1};
  CTimelineStreamSound stream(*properties, 10);
  ASSERT_TRUE(stream.IsActive());
  const auto pcm = Sine(500, 22050, 22050, 1);
  const auto mp3 = EncodeMp3(pcm, 1, 22050, 22050, 32, kMp3ModeMono);
  CSoundImpl sound;
  sound.AppendData(mp3.bytes.data(), uint32_t(mp3.bytes.size()), uint32_t(mp3.samples));
  SoundInfo info;
  info.sync = kSoundStream;
  BufManager out;
  EXPECT_EQ(stream.WriteFrame(1, out), 0u);   // nothing plays yet
  ASSERT_TRUE(stream.Start(sound, info, 4));  // plays in frames 2 and 3
  uint32_t bytes = 0;
  for (uint32_t f = 2; f <= 5; ++f) bytes += stream.WriteFrame(f, out);
  // One head and two blocks: frames 4 and 5 append nothing once the sound has ended.
  ASSERT_EQ(out.GetChunkCount(), 3u);
  EXPECT_EQ(CodeOf(out.Chunk(0)), 18u);
  EXPECT_EQ(CodeOf(out.Chunk(1)), 19u);
  EXPECT_EQ(CodeOf(out.Chunk(2)), 19u);
  // The sizes returned by WriteFrame add up to every byte appended.
  EXPECT_EQ(bytes, out.GetTotalLength());

  BufManager records;
  TagDefineSound::AppendDefinition(sound, 3, records);
  TagStartSound::AppendStart(info, 3, records);
  ASSERT_EQ(records.GetChunkCount(), 2u);
  EXPECT_EQ(CodeOf(records.Chunk(0)), 14u);
  EXPECT_EQ(CodeOf(records.Chunk(1)), 15u);

  properties->frameRate = 0.5f;
  CTimelineStreamSound none(*properties, 10);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.Start(sound, info, 4));
  EXPECT_EQ(none.WriteFrame(2, out), 0u);
}
