// The budget a read's pictures and records share: frames, placements and records are charged
// as pictures are, and a file that asks for more ends where the budget ends, told as a damaged
// record is (every-tag-understood cleared, so a read into the model asks its question).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/testing/heap_in_use.h"
#include "platform/testing/largest_allocation.h"
#include "platform/ui/message_box.h"
#include "swf/model/record_arena.h"
#include "swf/model/sound.h"
#include "swf/reader/movie_reader.h"
#include "swf/reader/read_state.h"
#include "swf/reader/sprite_parser.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tests/reader_growth_cases.h"

namespace {

using reader_test::Bytes;

struct BudgetRead {
  size_t frames = 0;
  int everyTagUnderstood = 0;
  // The fields of the library's only symbol, when it is a sound.
  uint8_t soundFormat = 0;
  uint32_t soundLength = 0;
  uint32_t soundSamples = 0;
};

BudgetRead ReadTimeline(const Bytes& tags, uint64_t budgetBytes,
                        uint64_t recordRoom = kMostRecordBytesPerMovie) {
  SWFMovieData::CRecordArenaScope records;
  SWFMovieData::CMovie movie;
  movie.properties = new SWFMovieData::CMovieProperty();
  CPictureBudget budget(budgetBytes);
  CReadState state(movie, &budget, recordRoom);
  Bytes data = tags;
  data.resize(data.size() + 16);
  CBitStream stream;
  // The tags, then End (the first two zeros after them).
  BitStreamOpen(stream, data.data(), static_cast<uint32_t>(tags.size() + 2));
  auto clip = std::make_unique<SWFMovieData::CMovieClip>();
  ParseSprite(&movie, clip.get(), &state, &stream, nullptr, 0, 0);
  // A timeline that ends (at End, or at the last frame the format numbers) joins the movie's
  // scenes; this one stays the test's.
  std::erase(movie.scenes, clip.get());
  BudgetRead read{clip->frameTagContexts.size(), state.everyTagUnderstood};
  const auto& library = movie.properties->library;
  if (const auto* sound =
          library.size() == 1 ? dynamic_cast<const SWFMovieData::CSound*>(library[0]) : nullptr) {
    read.soundFormat = sound->format;
    read.soundLength = sound->length;
    read.soundSamples = sound->sampleCount;
  }
  ForgetClip(state, *clip);
  for (SWFMovieData::CSound* sound : state.streamSounds) delete sound;  // the reader's until adopted
  return read;
}

TEST(ReaderBudget, FramesPastTheBudgetEndTheTimelineAsADamagedRecord) {
  Bytes frames;
  for (int i = 0; i < 10000; ++i) reader_growth::Append(frames, reader_test::ShowFrame());
  const BudgetRead whole = ReadTimeline(frames, kMostPictureBytesPerMovie);
  EXPECT_EQ(whole.frames, 10000u);
  EXPECT_EQ(whole.everyTagUnderstood, 1);
  const BudgetRead cut = ReadTimeline(frames, 100000);
  EXPECT_GT(cut.frames, 0u);
  EXPECT_LT(cut.frames, 1000u);
  EXPECT_EQ(cut.everyTagUnderstood, 0);
}

TEST(ReaderBudget, PlacementsLabelsAndSoundsAreChargedToo) {
  for (const Bytes& tag : {reader_growth::PlaceNew(1, 1, "n"), reader_test::FrameLabel("label"),
                           reader_growth::StartSound(1), reader_growth::SoundStreamHead()}) {
    Bytes tags;
    for (int i = 0; i < 2000; ++i) reader_growth::Append(tags, tag);
    reader_growth::Append(tags, reader_test::ShowFrame());
    const BudgetRead cut = ReadTimeline(tags, 50000);
    EXPECT_LE(cut.frames, 1u) << "the records passed the budget before the frame ended";
    EXPECT_EQ(cut.everyTagUnderstood, 0);
  }
}

// A compressed body of a few kilobytes holds millions of ShowFrame tags while the header says one
// frame: the timeline ends at the last frame the format can number, and the records alone never
// take more than their share of the budget, however much of it the pictures leave.
TEST(ReaderBudget, ATimelineEndsAtTheLastFrameTheFormatNumbersAndRecordsKeepToTheirShare) {
  Bytes frames;
  for (uint32_t i = 0; i < kMostFramesPerTimeline + 5000; ++i)
    reader_growth::Append(frames, reader_test::ShowFrame());
  const BudgetRead capped = ReadTimeline(frames, kMostPictureBytesPerMovie);
  EXPECT_EQ(capped.frames, kMostFramesPerTimeline);
  EXPECT_EQ(capped.everyTagUnderstood, 0);

  Bytes fewer(frames.begin(), frames.begin() + 2 * 10000);
  const BudgetRead shared = ReadTimeline(fewer, kMostPictureBytesPerMovie, 100000);
  EXPECT_GT(shared.frames, 0u);
  EXPECT_LT(shared.frames, 1000u);
  EXPECT_EQ(shared.everyTagUnderstood, 0);
  EXPECT_LT(kMostRecordBytesPerMovie, kMostPictureBytesPerMovie);
}

}  // namespace

namespace {

// The heap a timeline's read holds once it ends, with a room of `room` bytes for its records.
struct HeldRead {
  size_t heldBytes = 0;
  int everyTagUnderstood = 0;
};

HeldRead ReadHolding(const Bytes& tags, uint64_t room) {
  Bytes data = tags;
  data.resize(data.size() + 16);
  const size_t before = zentrix::testing::HeapInUse();
  HeldRead read;
  {
    SWFMovieData::CRecordArenaScope records;
    SWFMovieData::CMovie movie;
    movie.properties = new SWFMovieData::CMovieProperty();
    CPictureBudget budget(kMostPictureBytesPerMovie);
    CReadState state(movie, &budget, room);
    CBitStream stream;
    // The tags, then End (the first two zeros after them).
    BitStreamOpen(stream, data.data(), static_cast<uint32_t>(tags.size() + 2));
    auto clip = std::make_unique<SWFMovieData::CMovieClip>();
    ParseSprite(&movie, clip.get(), &state, &stream, nullptr, 0, 0);
    std::erase(movie.scenes, clip.get());  // the test's, also when its timeline ended
    const size_t after = zentrix::testing::HeapInUse();
    read.heldBytes = after > before ? after - before : 0;
    read.everyTagUnderstood = state.everyTagUnderstood;
    ForgetClip(state, *clip);
    for (SWFMovieData::CSound* sound : state.streamSounds) delete sound;
  }
  return read;
}

// n video streams of one frame each, numbered 65,535: a store of frames by number makes a slot for
// every number below the highest a frame names.
Bytes VideosOfOneLastFrame(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    Bytes stream;
    reader_test::PutU16(stream, static_cast<uint32_t>(1 + i));
    reader_test::PutU16(stream, 1);   // frames
    reader_test::PutU16(stream, 16);  // width
    reader_test::PutU16(stream, 16);  // height
    stream.push_back(0);
    stream.push_back(2);  // Sorenson H.263
    reader_growth::Append(tags, reader_test::TagRecordBytes(60, stream));
    Bytes frame;
    reader_test::PutU16(frame, static_cast<uint32_t>(1 + i));
    reader_test::PutU16(frame, 0xFFFF);  // the last frame number there is
    frame.push_back(0);
    reader_growth::Append(tags, reader_test::TagRecordBytes(61, frame));
  }
  return tags;
}

// Records that make many times their bytes: each kind, repeated past a small room, holds no more
// than about the room once the read ends, and the read ends as after a damaged record.
TEST(ReaderBudget, WhatRecordsMakeIsChargedAsItIsMade) {
  constexpr uint64_t kRoom = 1 << 20;
  struct Case {
    const char* name;
    Bytes tags;
  };
  const Case cases[] = {
      {"sprites of a bare body", reader_growth::BareSpriteTags(60000)},
      {"sprites of End alone", reader_growth::EndOnlySpriteTags(60000)},
      {"two-byte glyph records", reader_growth::GlyphRecordTags(60000)},
      {"short curves in one shape", reader_growth::ShortCurveTags(400000)},
      {"button records", reader_growth::ButtonRecordTags(60000)},
      {"moves in frames of their own", reader_growth::MovesInFramesTags(60000)},
      {"videos of one frame numbered 65,535", VideosOfOneLastFrame(64)},
      {"ADPCM event sounds", reader_growth::AdpcmEventSoundTags(400)},
      {"stream segments of one block", reader_growth::StreamSegmentTags(60000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeldRead read = ReadHolding(c.tags, kRoom);
    EXPECT_LT(read.heldBytes, 2 * kRoom) << "held " << read.heldBytes << " bytes";
    EXPECT_EQ(read.everyTagUnderstood, 0);
  }
}

// A placement at the deepest depth, under a mask that covers it, makes no table of every depth:
// a file of a few bytes per sprite would otherwise make a megabyte each.
TEST(ReaderBudget, APlacementAtTheDeepestDepthMakesNoTableOfEveryDepth) {
  if (!zentrix::testing::LargestAllocationWatched()) GTEST_SKIP() << "this build cannot watch allocations";
  const Bytes tags = reader_growth::DeepPlacementSpriteTags(4);
  const size_t largest = zentrix::testing::LargestAllocationDuring([&] {
    const HeldRead read = ReadHolding(tags, kMostRecordBytesPerMovie);
    EXPECT_EQ(read.everyTagUnderstood, 1);
  });
  EXPECT_LT(largest, size_t{64} << 10);
}

}  // namespace

namespace {

// Event sounds make what they keep: each sound's bytes once (MP3 frames as they are, samples in a
// WAV image), and nothing per sound that outlives its read or dwarfs it. Every byte the whole read
// allocates, freed or kept, stays within a few times the inflated body, at n sounds and at 8n.
TEST(ReaderBudget, EventSoundsMakeAFewTimesTheBodyTheyComeIn) {
  if (!zentrix::testing::LargestAllocationWatched()) GTEST_SKIP() << "this build cannot watch allocations";
  // The body, which the movie keeps, and the sounds' data take two; the records and what a sound's
  // read makes and lets go take what is left.
  constexpr double kMostBytesPerBodyByte = 3.0;
  struct Case {
    const char* name;
    Bytes (*tags)(size_t n);
  };
  const Case cases[] = {
      {"MP3 event sounds", reader_growth::Mp3EventSoundTags},
      {"uncompressed event sounds", reader_growth::RawEventSoundTags},
  };
  zentrix::ui::ScriptedResponder responder;
  for (const Case& c : cases) {
    for (size_t n : {500, 4000}) {
      SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(n));
      const Bytes tags = c.tags(n);
      const double body = static_cast<double>(reader_growth::File(tags).size());
      const std::string path =
          reader_test::WriteTestFile("event_sounds.swf", reader_growth::File(tags, true));
      const zentrix::testing::Allocations made = zentrix::testing::AllocationsDuring([&] {
        auto movie = std::make_unique<SWFMovieData::CMovie>();
        CBuildContext context;
        EXPECT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), kReadDone);
        EXPECT_EQ(movie->properties->library.size(), n);
      });
      std::printf("%s x%zu: body %.0f bytes, made %zu (%.2f a body byte), held at most %zu\n", c.name, n,
                  body, made.total, static_cast<double>(made.total) / body, made.peak);
      EXPECT_LT(static_cast<double>(made.total), kMostBytesPerBodyByte * body);
    }
  }
}

}  // namespace

namespace {

// ADPCM whose decoded image would pass the read's room is kept as the file holds it, undecoded, and
// the read asks; its sample count is still cut to the samples the data holds whole, however many
// the record claims. Before, the record's count stayed.
TEST(ReaderBudget, ASoundKeptUndecodedPastTheRoomClaimsOnlyWhatItsDataHolds) {
  // 2-bit mono ADPCM, 100,000 bytes: 97 packets of 4,096 samples (8,212 bits each), then 3,434 bits
  // holding the first sample and 1,706 more. Its image of 16-bit samples takes about 800 KB.
  constexpr uint32_t kHeld = 97 * 4096 + 1 + 1706;
  const Bytes tags = reader_growth::EventSoundTags(1, 0x16, 0xFFFFFFFF, Bytes(100000, 0));
  const BudgetRead kept = ReadTimeline(tags, kMostPictureBytesPerMovie, 300000);
  EXPECT_EQ(kept.everyTagUnderstood, 0);
  EXPECT_EQ(kept.soundFormat, SWFMovieData::kSoundAdpcm);
  EXPECT_EQ(kept.soundLength, 100000u);
  EXPECT_EQ(kept.soundSamples, kHeld);
  // With room for the image, the same record makes the image of those samples.
  const BudgetRead decoded = ReadTimeline(tags, kMostPictureBytesPerMovie);
  EXPECT_EQ(decoded.soundFormat, SWFMovieData::kSoundRawLittleEndian);
  EXPECT_EQ(decoded.soundSamples, kHeld);
}

}  // namespace
