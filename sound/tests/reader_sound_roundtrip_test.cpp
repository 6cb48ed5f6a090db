// Movies with stream sounds written, read back and written again: the stream's blocks stay in
// the frames where they were, at the end of a stream and around its pauses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "sound/tests/sound_movie_fixtures.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;

// Per frame: 'B' when it has a SoundStreamBlock, '.' when not.
std::string BlockFrames(const std::filesystem::path& path) {
  std::string pattern;
  const SwfFile swf = ReadSwf(path);
  for (const auto& frame : SplitFrames(swf.tags)) {
    bool block = false;
    for (const Tag* t : frame) block = block || t->code == kTagSoundStreamBlock;
    pattern += block ? 'B' : '.';
  }
  return pattern;
}

void WriteOrFail(CMovie* movie, const std::filesystem::path& path, int keepIds) {
  CBuildContext context;
  ASSERT_EQ(WriteMovieFile(context, movie, path.c_str(), nullptr, keepIds), 1);
}

TEST(ReaderSoundRoundTrip, StreamBlocksStayInTheirFrames) {
  struct Case {
    const char* name;
    uint32_t sceneFrames;
    uint32_t streamLast;           // the stream layer's last frame
    std::vector<uint32_t> starts;  // key frames that start the tone
    std::vector<uint32_t> stops;   // empty key frames that stop it
    const char* blocks;            // as first written
  };
  const Case cases[] = {
      {"ends before the movie", 6, 3, {1}, {}, "BBB..."},
      {"ends with the movie", 4, 4, {1}, {}, "BBBB"},
      {"pause of three frames", 12, 9, {1, 7}, {4}, "BBB...BBB..."},
      {"pause of one frame", 6, 5, {1, 4}, {3}, "BB.BB."},
      {"two pauses", 10, 9, {1, 4, 8}, {3, 6}, "BB.BB..BB."},
  };
  zentrix::ui::ScriptedResponder responder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMovie> movie(NewMovie());
    movie->properties->soundFormat = {22050, 32, 1};
    const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 2.0);
    const uint32_t rect = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
    CMovieClip* scene = AddScene(movie.get());
    Place(AddFrame(AddLayer(scene, c.sceneFrames), 1), rect);
    Layer* stream = AddLayer(scene, c.streamLast);
    // Key frames in order of their starts.
    std::vector<std::pair<uint32_t, bool>> keys;
    for (uint32_t s : c.starts) keys.push_back({s, true});
    for (uint32_t s : c.stops) keys.push_back({s, false});
    std::sort(keys.begin(), keys.end());
    for (const auto& [start, sounding] : keys) {
      if (sounding)
        AddSoundFrame(stream, start, tone, kSoundStream);
      else
        AddFrame(stream, start);
    }
    const std::string stem = std::string("stream_roundtrip_") + std::to_string(&c - cases);
    const auto first = zentrix::testing::OutputDir() / (stem + ".swf");
    WriteOrFail(movie.get(), first, 0);
    ASSERT_EQ(BlockFrames(first), c.blocks);

    for (int keep : {0, 1}) {
      SCOPED_TRACE(keep);
      auto back = std::make_unique<CMovie>();
      CBuildContext context;
      ASSERT_EQ(ReadMovieFile(context, back.get(), first.c_str(), nullptr, keep), 1);
      back->properties->soundFormat = movie->properties->soundFormat;
      const auto again = zentrix::testing::OutputDir() / (stem + "_again" + std::to_string(keep) + ".swf");
      WriteOrFail(back.get(), again, keep);
      EXPECT_EQ(BlockFrames(again), c.blocks);
      // And once more from the second file.
      auto third = std::make_unique<CMovie>();
      CBuildContext thirdContext;
      ASSERT_EQ(ReadMovieFile(thirdContext, third.get(), again.c_str(), nullptr, keep), 1);
      third->properties->soundFormat = movie->properties->soundFormat;
      const auto last = zentrix::testing::OutputDir() / (stem + "_third" + std::to_string(keep) + ".swf");
      WriteOrFail(third.get(), last, keep);
      EXPECT_EQ(BlockFrames(last), c.blocks);
    }
  }
}

}  // namespace

namespace {

using namespace swf_test;

// Uncompressed sounds defined by a written movie come back with their format fields, their
// sample count and their samples (behind the WAV header the reader gives them).
TEST(ReaderSoundRoundTrip, UncompressedSoundsComeBackAsDefined) {
  struct Case {
    const char* name;
    uint8_t format, rateCode, size, type;
    uint32_t samples;
  };
  const Case cases[] = {
      {"little-endian 16-bit mono 11 kHz", kSoundRawLittleEndian, 1, 1, 0, 1102},
      {"little-endian 16-bit stereo 22 kHz", kSoundRawLittleEndian, 2, 1, 1, 500},
      {"little-endian 8-bit mono 5.5 kHz", kSoundRawLittleEndian, 0, 0, 0, 551},
      {"native 16-bit mono 44 kHz", kSoundRaw, 3, 1, 0, 441},
  };
  zentrix::ui::ScriptedResponder responder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t bytesPerSample = (c.size ? 2u : 1u) * (c.type ? 2u : 1u);
    std::vector<uint8_t> pcm(c.samples * bytesPerSample);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<uint8_t>(i * 7 + 3);
    std::unique_ptr<CMovie> movie(NewMovie());
    auto* raw = new CSoundImpl();
    raw->AppendData(pcm.data(), static_cast<uint32_t>(pcm.size()), c.samples);
    raw->format = c.format;
    raw->rateCode = c.rateCode;
    raw->size = c.size;
    raw->type = c.type;
    const uint32_t number = movie->properties->AddSymbol(raw);
    AddSoundFrame(AddLayer(AddScene(movie.get()), 1), 1, number);
    const auto path =
        zentrix::testing::OutputDir() / ("raw_roundtrip_" + std::to_string(&c - cases) + ".swf");
    WriteOrFail(movie.get(), path, 0);

    auto back = std::make_unique<CMovie>();
    CBuildContext context;
    ASSERT_EQ(ReadMovieFile(context, back.get(), path.c_str(), nullptr, 0), 1);
    ASSERT_EQ(back->properties->library.size(), 1u);
    const auto* sound = dynamic_cast<const CSound*>(back->properties->library[0]);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->format, c.format);
    EXPECT_EQ(sound->rateCode, c.rateCode);
    EXPECT_EQ(sound->size, c.size);
    EXPECT_EQ(sound->type, c.type);
    EXPECT_EQ(sound->sampleCount, c.samples);
    // The WAV image: a 46-byte header whose data chunk holds the samples.
    ASSERT_GE(sound->length, 46u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound->data) + 38, 4), "data");
    EXPECT_EQ(std::vector<uint8_t>(sound->data + 46, sound->data + sound->length), pcm);

    // Written again: the same DefineSound body.
    const auto again =
        zentrix::testing::OutputDir() / ("raw_roundtrip_again_" + std::to_string(&c - cases) + ".swf");
    WriteOrFail(back.get(), again, 0);
    const SwfFile first = ReadSwf(path), second = ReadSwf(again);
    const auto define = [](const SwfFile& swf) {
      for (const Tag& t : swf.tags)
        if (t.code == kTagDefineSound) return t.body;
      return std::vector<uint8_t>();
    };
    EXPECT_FALSE(define(first).empty());
    EXPECT_EQ(define(second), define(first));
  }
}

}  // namespace

namespace {

using namespace swf_test;

// A file names no movie sound format: a read movie mixes its stream sounds at the default one
// (44100 Hz, 96 kbps, stereo) until the caller gives it another.
TEST(ReaderSoundRoundTrip, ReadMoviesMixStreamsAtTheMoviesSoundFormat) {
  struct Case {
    const char* name;
    bool setFormat;        // the caller sets the read movie's sound format
    uint8_t streamFormat;  // the SoundStreamHead's stream format byte written again
  };
  const Case cases[] = {
      {"default format", false, 0x2F},   // MP3, 44 kHz, 16-bit, stereo
      {"format set again", true, 0x2A},  // MP3, 22 kHz, 16-bit, mono
  };
  zentrix::ui::ScriptedResponder responder;
  std::unique_ptr<CMovie> movie(NewMovie());
  movie->properties->soundFormat = {22050, 32, 1};
  const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 0.5);
  CMovieClip* scene = AddScene(movie.get());
  AddSoundFrame(AddLayer(scene, 3), 1, tone, kSoundStream);
  const auto path = zentrix::testing::OutputDir() / "stream_format.swf";
  WriteOrFail(movie.get(), path, 0);
  const auto head = [](const std::filesystem::path& p) {
    const SwfFile swf = ReadSwf(p);
    for (const Tag& t : swf.tags)
      if (t.code == kTagSoundStreamHead) return t.body;
    return std::vector<uint8_t>();
  };
  ASSERT_EQ(head(path).size(), 6u);
  EXPECT_EQ(head(path)[1], 0x2A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto back = std::make_unique<CMovie>();
    CBuildContext context;
    ASSERT_EQ(ReadMovieFile(context, back.get(), path.c_str(), nullptr, 0), 1);
    const SoundFormat defaults;
    EXPECT_EQ(back->properties->soundFormat.sampleRate, defaults.sampleRate);
    if (c.setFormat) back->properties->soundFormat = movie->properties->soundFormat;
    const auto again = zentrix::testing::OutputDir() /
                       (std::string("stream_format_") + (c.setFormat ? "set" : "default") + ".swf");
    WriteOrFail(back.get(), again, 0);
    const auto body = head(again);
    ASSERT_EQ(body.size(), 6u);
    EXPECT_EQ(body[1], c.streamFormat);
    EXPECT_EQ(BlockFrames(again), "BBB");
  }
}

}  // namespace
