// A movie's stream sound read back: its segments join the library without being decoded (their
// format from the MP3 frame headers, their peaks left to BuildPeaks), and a segment whose data
// cannot be decoded is kept as the file holds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "sound/tests/decoded_fields.h"
#include "sound/tests/sound_fixtures.h"
#include "swf/model/sound.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/reader_growth_cases.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// A stream head of the format byte and one block a frame for each run of bytes, then End.
Bytes StreamMovie(uint8_t format, const std::vector<Bytes>& blockData) {
  Bytes head = {format, format};
  PutU16(head, 1837);
  PutU16(head, 0);
  std::vector<Bytes> tags = {TagRecordBytes(18, head)};
  for (const Bytes& data : blockData) {
    Bytes block;
    PutU16(block, 1152);
    PutU16(block, 0);
    block.insert(block.end(), data.begin(), data.end());
    tags.push_back(TagRecordBytes(19, block, true));
    tags.push_back(ShowFrame());
  }
  tags.push_back(End());
  return SwfFileBytes(tags, true, 8, static_cast<uint16_t>(blockData.size()));
}

// The MP3 of a sine cut into three blocks of whole frames.
std::vector<Bytes> Mp3Blocks(uint32_t rate, int channels, uint32_t kbps, double seconds) {
  const auto pcm = soundtest::Sine(440, rate, uint32_t(rate * seconds), channels);
  const auto mp3 =
      soundtest::EncodeMp3(pcm, channels, rate, rate, kbps, channels == 2 ? kMp3ModeStereo : kMp3ModeMono);
  const auto frames = soundtest::WholeMp3Frames(mp3.bytes);
  std::vector<Bytes> blocks(3);
  for (size_t i = 0; i < frames.size(); ++i)
    blocks[i * 3 / frames.size()].insert(blocks[i * 3 / frames.size()].end(), frames[i].begin(),
                                         frames[i].end());
  return blocks;
}

// The stream segment a read movie holds: its one library symbol, whose id the stream layer plays.
const CSound* ReadStreamSound(const std::string& path, CMovie& movie) {
  CBuildContext context;
  if (ReadMovieFile(context, &movie, path.c_str(), nullptr, 0) != 1) return nullptr;
  const auto& library = movie.properties->library;
  if (library.size() != 1 || movie.scenes.size() != 1) return nullptr;
  const CMovieClip* scene = movie.scenes[0];
  if (scene->layers.empty() || scene->layers.back()->frames.empty()) return nullptr;
  const Frame* start = scene->layers.back()->frames[0];
  if (!start->sound || start->sound->sound != 1) return nullptr;
  return dynamic_cast<const CSound*>(library[0]);
}

// The read walks the frame headers and decodes nothing: no peaks are made, and the format fields
// it gives are those the decode gives when the peaks are asked for.
TEST(ReaderStreamSound, SegmentsAreNotDecodedAtRead) {
  struct Case {
    const char* name;
    uint32_t rate;
    int channels;
    uint32_t kbps;
  };
  const Case cases[] = {
      {"22 kHz mono", 22050, 1, 32},
      {"44 kHz stereo", 44100, 2, 64},
  };
  zentrix::ui::ScriptedResponder responder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Bytes> blocks = Mp3Blocks(c.rate, c.channels, c.kbps, 1.0);
    const uint8_t format =
        static_cast<uint8_t>(kSoundMp3 << 4 | CodeOfRate(c.rate) << 2 | 2 | (c.channels - 1));
    const std::string path =
        WriteTestFile(std::string("stream_") + std::to_string(c.rate) + ".swf", StreamMovie(format, blocks));
    auto movie = std::make_unique<CMovie>();
    const CSound* read = ReadStreamSound(path, *movie);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->peaks, nullptr);
    EXPECT_EQ(read->format, kSoundMp3);
    EXPECT_EQ(read->sampleRate, c.rate);
    EXPECT_EQ(read->bitRate, c.kbps * 1000);
    EXPECT_EQ(read->type, c.channels - 1);
    EXPECT_GT(read->sampleCount, 0u);

    soundtest::ExpectTheDecodeGivesTheReadFields(*read);
  }
}

// Data that no decode takes as one sound is still the file's sound: the segment is kept with its
// bytes and the fields its stream head gave, with no peaks; a movie written from the model cannot
// play it, so the read asks, as for other content it loses. Before, the read asked nothing and the
// written movie went without the sound.
TEST(ReaderStreamSound, SegmentsThatDoNotDecodeAreKept) {
  const std::vector<Bytes> low = Mp3Blocks(22050, 1, 32, 0.5);
  const std::vector<Bytes> high = Mp3Blocks(44100, 1, 64, 0.5);
  struct Case {
    const char* name;
    uint8_t format;
    std::vector<Bytes> blocks;
  };
  const Case cases[] = {
      {"MP3 frames that change rate", 0x2A, {low[0], low[1], high[0], high[1]}},
      {"ADPCM blocks", 0x16, {Bytes(300, 0x11), Bytes(300, 0x22)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zentrix::ui::ScriptedResponder responder;
    const std::string path =
        WriteTestFile("undecoded_" + std::to_string(&c - cases) + ".swf", StreamMovie(c.format, c.blocks));
    auto movie = std::make_unique<CMovie>();
    const CSound* read = ReadStreamSound(path, *movie);
    ASSERT_NE(read, nullptr);
    Bytes expected;
    for (const Bytes& b : c.blocks) expected.insert(expected.end(), b.begin(), b.end());
    ASSERT_EQ(read->length, expected.size());
    EXPECT_EQ(Bytes(read->data, read->data + read->length), expected);
    EXPECT_EQ(read->format, c.format >> 4);
    EXPECT_EQ(read->rateCode, (c.format >> 2) & 3);
    EXPECT_EQ(read->peaks, nullptr);
    EXPECT_EQ(responder.Requests().size(), 1u);
  }
}

// A segment that comes after the file's last character id has no id left to take: it is lost,
// and the read asks, as for other content it loses; one that takes the last id is not.
TEST(ReaderStreamSound, SegmentsPastTheLastIdBringTheQuestion) {
  struct Case {
    const char* name;
    uint16_t spriteId;
    size_t librarySize;
    bool asked;
  };
  const Case cases[] = {
      {"the last id left for the segment", 0xFFFE, 0xFFFF, false},
      {"no id left", 0xFFFF, 0xFFFF, true},
  };
  const Bytes frames = Mp3Blocks(22050, 1, 32, 0.5)[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes head = {0x2A, 0x2A};
    PutU16(head, 1152);
    PutU16(head, 0);
    Bytes block;
    PutU16(block, 1152);
    PutU16(block, 0);
    block.insert(block.end(), frames.begin(), frames.end());
    const std::string path =
        WriteTestFile("past_last_id_" + std::to_string(&c - cases) + ".swf",
                      SwfFileBytes({reader_growth::DefineSprite(c.spriteId, {}), TagRecordBytes(18, head),
                                    TagRecordBytes(19, block, true), ShowFrame(), End()}));
    zentrix::ui::ScriptedResponder responder;
    auto movie = std::make_unique<CMovie>();
    CBuildContext context;
    ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
    EXPECT_EQ(movie->properties->library.size(), c.librarySize);
    EXPECT_EQ(responder.Requests().size(), c.asked ? 1u : 0u);
  }
}

}  // namespace

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// The samples the SoundStreamBlocks of tags say they hold, and how many blocks there are.
std::pair<uint32_t, size_t> BlockSamples(const std::vector<swf_test::Tag>& tags) {
  std::pair<uint32_t, size_t> held{0, 0};
  for (const swf_test::Tag& t : tags) {
    if (t.code != 19 || t.body.size() < 2) continue;
    held.first += uint32_t(t.body[0] | t.body[1] << 8);
    ++held.second;
  }
  return held;
}

// A stream head of another format halfway through an MP3 stream, the MP3 frames going on after
// it: the read takes them as the MP3 they are, and since that is not what the head says, it asks;
// a head of the stream's own format asks nothing. Written again, the stream holds no more samples
// than the file's blocks did, and reads back without a question. Before, the read asked nothing.
TEST(ReaderStreamSound, AHeadOfAnotherFormatHalfwayBringsTheQuestion) {
  // One second of 22 kHz mono MP3 in the blocks of 12 frames, as many frames' samples in each
  // block as the frame rate asks for.
  constexpr size_t kFrames = 12;
  const auto pcm = soundtest::Sine(440, 22050, 22050, 1);
  const auto frames =
      soundtest::WholeMp3Frames(soundtest::EncodeMp3(pcm, 1, 22050, 22050, 32, kMp3ModeMono).bytes);
  ASSERT_GT(frames.size(), 2 * kFrames);
  std::vector<Bytes> blocks(kFrames);
  for (size_t f = 0; f < kFrames; ++f) {
    const size_t first = f * frames.size() / kFrames, last = (f + 1) * frames.size() / kFrames;
    PutU16(blocks[f], static_cast<uint16_t>(576 * (last - first)));
    PutU16(blocks[f], 0);
    for (size_t i = first; i < last; ++i)
      blocks[f].insert(blocks[f].end(), frames[i].begin(), frames[i].end());
  }
  struct Case {
    const char* name;
    uint8_t second;  // the format byte of the head in the middle
    bool asks;
  };
  const Case cases[] = {
      {"ADPCM head", 0x16, true},
      {"uncompressed head", 0x3A, true},
      {"head of the stream's own format", 0x2A, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes head = {0x2A, 0x2A};
    PutU16(head, 1837);
    PutU16(head, 0);
    Bytes second = {c.second, c.second};
    PutU16(second, 1837);
    PutU16(second, 0);
    std::vector<Bytes> tags = {TagRecordBytes(18, head)};
    for (size_t f = 0; f < kFrames; ++f) {
      if (f == kFrames / 2) tags.push_back(TagRecordBytes(18, second));
      tags.push_back(TagRecordBytes(19, blocks[f], true));
      tags.push_back(ShowFrame());
    }
    tags.push_back(End());
    const std::string stem = "second_head_" + std::to_string(&c - cases);
    const std::string path = WriteTestFile(stem + ".swf", SwfFileBytes(tags, true, 8, kFrames));
    const auto held = BlockSamples(swf_test::ReadSwf(path).tags);

    zentrix::ui::ScriptedResponder responder;
    auto movie = std::make_unique<CMovie>();
    {
      CBuildContext context;
      ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
    }
    EXPECT_EQ(responder.Requests().size(), c.asks ? 1u : 0u);
    uint32_t segmentSamples = 0;
    for (const CSymbol* symbol : movie->properties->library) {
      const auto* segment = dynamic_cast<const CSound*>(symbol);
      ASSERT_NE(segment, nullptr);
      EXPECT_EQ(segment->format, kSoundMp3);
      segmentSamples += segment->sampleCount;
    }
    EXPECT_EQ(segmentSamples, held.first);

    movie->properties->soundFormat = {22050, 32, 1};
    const auto again = zentrix::testing::OutputDir() / (stem + "_again.swf");
    {
      CBuildContext context;
      ASSERT_EQ(WriteMovieFile(context, movie.get(), again.c_str(), nullptr, 0), 1);
    }
    const auto written = BlockSamples(swf_test::ReadSwf(again).tags);
    EXPECT_LE(written.first, held.first);
    EXPECT_EQ(written.second, held.second);
    auto third = std::make_unique<CMovie>();
    const size_t asked = responder.Requests().size();
    {
      CBuildContext context;
      ASSERT_EQ(ReadMovieFile(context, third.get(), again.c_str(), nullptr, 0), 1);
    }
    EXPECT_EQ(responder.Requests().size(), asked);
  }
}

}  // namespace

namespace {

using namespace reader_test;
using namespace SWFMovieData;

// A stream head of the format byte (and per-frame samples 1152, latency 0).
Bytes StreamHead(uint8_t format) {
  Bytes head = {format, format};
  PutU16(head, 1152);
  PutU16(head, 0);
  return TagRecordBytes(18, head);
}

// A block of MPEG-1 Layer III frames, 128 kbps, 44.1 kHz, mono, silent, after its sample fields.
Bytes Mp3Block(size_t frames) {
  Bytes block;
  PutU16(block, static_cast<uint16_t>(1152 * frames));
  PutU16(block, 0);
  for (size_t i = 0; i < frames; ++i) {
    const Bytes frame = {0xFF, 0xFB, 0x90, 0xC0};
    block.insert(block.end(), frame.begin(), frame.end());
    block.resize(block.size() + 417 - 4);
  }
  return TagRecordBytes(19, block, true);
}

// Blocks the read does not keep as the file holds them lose their bytes from the model, and a
// movie written from it plays the stream without them: the read asks. Before, samples of another
// format in blocks of a few bytes, a segment no frame plays and blocks with no head before them
// went without a question.
TEST(ReaderStreamSound, BlocksTheReadDoesNotKeepBringTheQuestion) {
  const Bytes mp3 = Mp3Block(2);
  struct Case {
    const char* name;
    std::vector<Bytes> tags;
    bool asks;
  };
  const Case cases[] = {
      {"MP3 blocks, then an uncompressed head of 8-bit blocks of one byte",
       {StreamHead(0x2E), mp3, ShowFrame(), mp3, ShowFrame(), StreamHead(0x00), TagRecordBytes(19, {0x80}),
        ShowFrame(), TagRecordBytes(19, {0x80}), ShowFrame()},
       true},
      {"MP3 blocks, then an ADPCM head of blocks of three bytes",
       {StreamHead(0x2E), mp3, ShowFrame(), mp3, ShowFrame(), StreamHead(0x12), TagRecordBytes(19, {0, 0, 0}),
        ShowFrame(), TagRecordBytes(19, {0, 0, 0}), ShowFrame()},
       true},
      {"uncompressed blocks of four bytes alone",
       {StreamHead(0x3E), TagRecordBytes(19, {1, 2, 3, 4}), ShowFrame(), TagRecordBytes(19, {1, 2, 3, 4}),
        ShowFrame()},
       true},
      {"a second MP3 head in the frame of the first, then its blocks",
       {StreamHead(0x2E), mp3, StreamHead(0x2E), mp3, ShowFrame(), mp3, ShowFrame()},
       true},
      {"an MP3 block with no head", {mp3, ShowFrame(), mp3, ShowFrame()}, true},
      {"MP3 blocks before their head", {mp3, ShowFrame(), StreamHead(0x2E), mp3, ShowFrame()}, true},
      {"MP3 blocks of their sample fields alone",
       {StreamHead(0x2E), TagRecordBytes(19, {0, 0, 0, 0}), ShowFrame(), mp3, ShowFrame()},
       false},
      {"MP3 blocks, then a head of the stream's own format",
       {StreamHead(0x2E), mp3, ShowFrame(), mp3, ShowFrame(), StreamHead(0x2E), mp3, ShowFrame(), mp3,
        ShowFrame()},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> tags = c.tags;
    tags.push_back(End());
    const std::string path =
        WriteTestFile("unkept_blocks_" + std::to_string(&c - cases) + ".swf", SwfFileBytes(tags, true, 8, 4));
    zentrix::ui::ScriptedResponder responder;
    auto movie = std::make_unique<CMovie>();
    CBuildContext context;
    ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
    EXPECT_EQ(responder.Requests().size(), c.asks ? 1u : 0u);
  }
}

}  // namespace
