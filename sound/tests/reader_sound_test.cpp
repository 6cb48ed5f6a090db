// Sounds read back: a DefineSound started as an event sound, and a stream sound that pauses for
// a frame and so comes back as two segments with library ids after the file's own.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/ui/message_box.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/sound.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/reader_fixtures.h"

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// The library ends up with the event sound as id 1 and two stream segments as ids 2 and 3. Blocks
// sit in frames 1, 2 and 4 but not in frame 3, so the stream is split at frame 3. The first
// segment holds two blocks' bytes, and the second holds one.
TEST(ReaderSound, EventAndStreamSounds) {
  // One mono 440 Hz sine of 4410 samples at 22050 Hz, encoded at 32 kbps. The same bytes fill the
  // DefineSound body and every stream block.
  const auto mp3 =
      soundtest::EncodeMp3(soundtest::Sine(440, 22050, 4410, 1), 1, 22050, 22050, 32, kMp3ModeMono);
  // With no encoded bytes, the length checks below would only compare zeros.
  ASSERT_FALSE(mp3.bytes.empty());
  const uint8_t format = 0x2A;  // MP3, 22 kHz, 16-bit, mono

  // The body is id 1, the format byte, the sample count, the seek samples, then the MP3 data. Id 1
  // is the id that startSound names.
  Bytes defineSound;
  PutU16(defineSound, 1);
  defineSound.push_back(format);
  PutU32(defineSound, static_cast<uint32_t>(mp3.samples));
  PutU16(defineSound, 0);  // seek samples
  defineSound.insert(defineSound.end(), mp3.bytes.begin(), mp3.bytes.end());
  // Id 1 followed by a zero flags byte, so nothing optional follows.
  Bytes startSound;
  PutU16(startSound, 1);
  startSound.push_back(0);
  // The format byte is used twice, then the two 16-bit fields as written.
  Bytes head = {format, format};
  PutU16(head, 1837);
  PutU16(head, 0);
  // The sample field keeps only the low 16 bits of the count, then a zero seek field, then the
  // same MP3 bytes.
  Bytes block;
  PutU16(block, static_cast<uint16_t>(mp3.samples));
  PutU16(block, 0);
  block.insert(block.end(), mp3.bytes.begin(), mp3.bytes.end());

  // Frame 1 holds the definition, the start, the head and a block. Frame 2 holds a block, frame 3
  // holds nothing, and frame 4 holds a block.
  const std::vector<Bytes> tags = {TagRecordBytes(14, defineSound, true),
                                   TagRecordBytes(15, startSound),
                                   TagRecordBytes(18, head),
                                   TagRecordBytes(19, block, true),
                                   ShowFrame(),
                                   TagRecordBytes(19, block, true),
                                   ShowFrame(),
                                   ShowFrame(),  // no block: the stream pauses
                                   TagRecordBytes(19, block, true),
                                   ShowFrame(),
                                   End()};
  const std::string path = WriteTestFile("sounds.swf", SwfFileBytes(tags));
  // The responder records any question the read asks. A well-formed file must ask none.
  zentrix::ui::ScriptedResponder responder;
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  EXPECT_TRUE(responder.Requests().empty());

  const auto& library = movie->properties->library;
  // There are three symbols: the file's own sound, then the two segments.
  ASSERT_EQ(library.size(), 3u);
  for (const CSymbol* s : library) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetKind(), kKindSound);
  }
  // The static_casts are sound only because the loop above has checked every symbol's kind.
  const auto* event = static_cast<const CSound*>(library[0]);
  EXPECT_EQ(event->format, kSoundMp3);
  EXPECT_GT(event->sampleCount, 0u);
  const auto* first = static_cast<const CSound*>(library[1]);
  const auto* second = static_cast<const CSound*>(library[2]);
  // The first segment covers frames 1 and 2, so its length is two blocks' worth. The second
  // segment covers frame 4 alone.
  EXPECT_EQ(first->length, 2 * mp3.bytes.size());
  EXPECT_EQ(second->length, mp3.bytes.size());
  // Segments take the ids that follow the file's highest id, which is 1 here.
  EXPECT_EQ(library[1]->GetCharacterId(), 2);

  ASSERT_EQ(movie->scenes.size(), 1u);
  const CMovieClip* scene = movie->scenes[0];
  // The event sound layer comes first, then the stream layer.
  ASSERT_EQ(scene->layers.size(), 2u);
  const Layer* events = scene->layers[0];
  EXPECT_STREQ(events->name.GetString(), "EventSoundLayer1");
  ASSERT_EQ(events->frames.size(), 1u);
  ASSERT_NE(events->frames[0]->sound, nullptr);
  EXPECT_EQ(events->frames[0]->sound->sound, 1);
  const Layer* stream = scene->layers[1];
  EXPECT_STREQ(stream->name.GetString(), "StreamSoundLayer");
  // The first segment stops at the pause (an empty key frame), the second starts after it.
  ASSERT_EQ(stream->frames.size(), 3u);
  // Frame starts are counted from 1.
  EXPECT_EQ(stream->frames[0]->start, 1u);
  EXPECT_EQ(stream->frames[0]->sound->sound, 2);
  EXPECT_EQ(stream->frames[0]->sound->sync, kSoundStream);
  // This empty key frame at frame 3 is what ends the first segment. It has no sound and no
  // elements.
  EXPECT_EQ(stream->frames[1]->start, 3u);
  EXPECT_EQ(stream->frames[1]->sound, nullptr);
  EXPECT_TRUE(stream->frames[1]->elements.empty());
  EXPECT_EQ(stream->frames[2]->start, 4u);
  EXPECT_EQ(stream->frames[2]->sound->sound, 3);
  // This matches the file's four ShowFrames.
  EXPECT_EQ(stream->lastFrame, 4u);
}

// The data holds a block before any head, then one ShowFrame, then a head and a block, with no
// End.
TEST(ReaderSound, StrayBlocksAndSoundsOfUnfinishedTimelines) {
  // The four zero bytes are the block's sample fields, followed by three bytes of data.
  Bytes block = {0, 0, 0, 0, 1, 2, 3};
  Bytes head = {0x2A, 0x2A, 0, 0, 0, 0};
  // A block before any head, and a head with its block after the last frame of a timeline whose
  // data ends without End: the timeline ends there as at End (the scene is kept), and neither the
  // block nor the head after the frame feeds a sound.
  const std::string path =
      WriteTestFile("stray.swf", SwfFileBytes({TagRecordBytes(19, block), ShowFrame(),
                                               TagRecordBytes(18, head), TagRecordBytes(19, block)}));
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  // This read passes 1 as the last argument, where the first test passed 0.
  EXPECT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 1), 1);
  EXPECT_EQ(movie->scenes.size(), 1u);
  // Neither block becomes a sound: the first has no head, and the second comes after the last
  // frame.
  EXPECT_TRUE(movie->properties->library.empty());
}

}  // namespace

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// Sounds 7 and 8 both start in frame 1, which also carries the label "intro". Sound 7 joins the
// label layer's frame. Sound 8 goes to the event layer, and so does sound 9 in frame 2.
TEST(ReaderSound, EventSoundsJoinFramesThatStartHereFirst) {
  // The lambda builds a start tag for the given id with a zero flags byte.
  auto start = [](uint16_t id) {
    Bytes body;
    PutU16(body, id);
    body.push_back(0);
    return TagRecordBytes(15, body);
  };
  const std::string path = WriteTestFile(
      "event_sounds.swf",
      SwfFileBytes({FrameLabel("intro"), start(7), start(8), ShowFrame(), start(9), ShowFrame(), End()}));
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 1), 1);
  const CMovieClip* scene = movie->scenes.at(0);
  ASSERT_EQ(scene->layers.size(), 2u);
  // Event sound layers come before the label layers.
  const Layer* events = scene->layers[0];
  const Layer* labels = scene->layers[1];
  EXPECT_STREQ(events->name.GetString(), "EventSoundLayer1");
  EXPECT_STREQ(labels->name.GetString(), "Label Layer");
  ASSERT_NE(labels->frames.at(0)->sound, nullptr);
  EXPECT_EQ(labels->frames[0]->sound->sound, 7);
  ASSERT_EQ(events->frames.size(), 2u);
  EXPECT_EQ(events->frames[0]->sound->sound, 8);
  EXPECT_EQ(events->frames[1]->sound->sound, 9);
  // Sound 9 starts in frame 2, which is also the layer's last frame.
  EXPECT_EQ(events->frames[1]->start, 2u);
  EXPECT_EQ(events->lastFrame, 2u);
}

}  // namespace

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// Over 150 rounds, each round changes 1 to 4 random bytes of a valid file, and every tenth round
// also cuts the file short. The read must return 0 or 1 every time.
TEST(ReaderSound, MutatedSoundTagsNeverCrash) {
  const auto mp3 =
      soundtest::EncodeMp3(soundtest::Sine(300, 11025, 2000, 1), 1, 11025, 11025, 16, kMp3ModeMono);
  Bytes defineSound;
  PutU16(defineSound, 1);
  defineSound.push_back(0x26);  // MP3, 11 kHz, 16-bit, mono
  PutU32(defineSound, static_cast<uint32_t>(mp3.samples));
  PutU16(defineSound, 0);
  defineSound.insert(defineSound.end(), mp3.bytes.begin(), mp3.bytes.end());
  // A head with the format byte twice and zero fields.
  Bytes head = {0x26, 0x26, 0, 0, 0, 0};
  Bytes block;
  PutU16(block, static_cast<uint16_t>(mp3.samples));
  PutU16(block, 0);
  block.insert(block.end(), mp3.bytes.begin(), mp3.bytes.end());
  // Id 1, flags 0x08, then the in point 10 as a 32-bit value.
  Bytes start;
  PutU16(start, 1);
  start.push_back(0x08);  // has in point
  PutU32(start, 10);
  const Bytes whole = SwfFileBytes({TagRecordBytes(14, defineSound, true), TagRecordBytes(15, start),
                                    TagRecordBytes(18, head), TagRecordBytes(19, block, true), ShowFrame(),
                                    ShowFrame(), TagRecordBytes(19, block, true), ShowFrame(), End()});
  zentrix::ui::ScriptedResponder responder;
  // The fixed seed makes every run mutate the same bytes.
  std::mt19937 random(77);
  for (int round = 0; round < 150; ++round) {
    Bytes bytes = whole;
    // Offsets start at 8, so the first eight bytes stay as written.
    for (int e = 0; e < 1 + round % 4; ++e)
      bytes[8 + random() % (bytes.size() - 8)] = static_cast<uint8_t>(random());
    // This happens on rounds 0, 10, ..., 140. The new size is at least 8 and below the full size.
    if (round % 10 == 0) bytes.resize(8 + random() % (bytes.size() - 8));
    auto movie = std::make_unique<CMovie>();
    CBuildContext context;
    const int result = ReadMovieFile(context, movie.get(), WriteTestFile("mutated_sound.swf", bytes).c_str(),
                                     nullptr, round % 2);
    // Streaming the round number names the round that failed.
    EXPECT_TRUE(result == 1 || result == 0) << round;
  }
}

}  // namespace
