// Sound references of frames: stored form and the sound-info records they become.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "authoring/sound_ref.h"
#include "authoring/tests/archive_bytes.h"
#include "swf/model/records.h"

namespace {
using namespace authoring_test;

TEST(SoundRef, StoredFormKeepsThePoints) {
  CGSoundRefInf ref;
  ref.Set(3, 1, 2, 7);
  ref.envelope = {{0, 1, 2}, {100, 3, 4}};
  const Bytes stored = Store(ref);
  EXPECT_EQ(stored.size(), 4u * 4 + 4 + 2 * 8);
  EXPECT_EQ(ref.envelope.size(), 2u);
  EXPECT_EQ(stored,
            ByteImage().i32(3).i32(1).i32(2).i32(7).u32(2).u32(0).u16(1).u16(2).u32(100).u16(3).u16(4).get());
  CGSoundRefInf back;
  EXPECT_EQ(Load(back, stored), 0u);
  EXPECT_EQ(back.envelope, ref.envelope);
  EXPECT_TRUE(back.IsEqual(ref));
  EXPECT_FALSE(CGSoundRefInf().IsEqual(ref));

  // Sync, loops and effect set in one call keep the sound.
  CGSoundRefInf other;
  other.SetSoundId(9);
  other.SetSyncLoopAndEffect(1, 2, 7);
  EXPECT_TRUE(other.IsEqual(ref));
  EXPECT_EQ(other.GetSoundId(), 9);
  EXPECT_EQ(other.GetSyncType(), 1);
  EXPECT_EQ(other.GetLoopCount(), 2);
  EXPECT_EQ(other.GetEffect(), 7);
  EXPECT_EQ(LoadFailure(back, ByteImage().i32(3).i32(1).i32(2).i32(7).u32(0x40000000).get()),
            CArchiveException::genericException);
}

TEST(SoundRef, SoundInfoOfEachSyncTypeAndEffect) {
  struct Case {
    int32_t sync;
    int32_t effect;
    uint8_t syncByte;
    uint8_t noMultiple;
    std::vector<SoundEnvelope> points;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {}},
      {1, 1, 0, 1, {{0, 32768, 0}}},
      {2, 2, 1, 0, {{0, 0, 32768}}},
      {3, 3, 2, 0, {{0, 32768, 0}, {44100, 0, 32768}}},
      {0, 4, 0, 0, {{0, 0, 32768}, {44100, 32768, 0}}},
      {0, 5, 0, 0, {{0, 0, 0}, {11025, 32768, 32768}}},
      {0, 6, 0, 0, {{33075, 32768, 32768}, {44100, 0, 0}}},
      {0, 7, 0, 0, {}},
  };
  for (const Case& c : cases) {
    CGSoundRefInf ref;
    ref.Set(1, c.sync, 3, c.effect);
    ref.envelope = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};  // stored points are not carried
    SWFMovieData::SoundInfo info;
    ref.BuildSoundInfo(info, 11025, 11025);  // one second
    EXPECT_EQ(info.sync, c.syncByte) << c.effect;
    EXPECT_EQ(info.noMultiple, c.noMultiple) << c.effect;
    EXPECT_EQ(info.loopCount, 3);
    ASSERT_EQ(info.envelope.size(), c.points.size()) << c.effect;
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(info.envelope[i].position, c.points[i].position) << c.effect;
      EXPECT_EQ(info.envelope[i].leftLevel, c.points[i].left) << c.effect;
      EXPECT_EQ(info.envelope[i].rightLevel, c.points[i].right) << c.effect;
    }
    CGSoundRefInf read;
    info.loopCount = 0;
    read.ReadSoundInfo(info, 11025, 11025);
    EXPECT_EQ(read.syncType, c.sync) << c.effect;
    EXPECT_EQ(read.effect, c.effect == 7 ? 0 : c.effect) << c.effect;
    EXPECT_EQ(read.loopCount, 1);
  }
}

// A sound longer than a record's 32-bit position at 44,100 Hz (a long sound of a slow rate, or a
// stored sample count that claims more): the fades end at the last position a record holds, and
// are read back as the same fades.
TEST(SoundRef, FadesOfSoundsLongerThanAPositionEndAtItsLargest) {
  struct Case {
    uint32_t samples;
    uint32_t rate;
  };
  const Case cases[] = {{0xFFFFFFFFu, 5512}, {0x80000000u, 11025}, {0x80000000u, 1}};
  for (const Case& c : cases) {
    for (int32_t effect : {3, 4, 6}) {
      SCOPED_TRACE(std::to_string(c.samples) + " samples at " + std::to_string(c.rate) + " Hz, effect " +
                   std::to_string(effect));
      CGSoundRefInf ref;
      ref.Set(1, 0, 1, effect);
      SWFMovieData::SoundInfo info;
      ref.BuildSoundInfo(info, c.samples, c.rate);
      ASSERT_EQ(info.envelope.size(), 2u);
      EXPECT_EQ(info.envelope.back().position, UINT32_MAX);
      CGSoundRefInf read;
      read.ReadSoundInfo(info, c.samples, c.rate);
      EXPECT_EQ(read.effect, effect);
    }
  }
}

}  // namespace
