// Movies with stream sounds written, read back and written again: the stream's blocks stay in
// the frames where they were, at the end of a stream and around its pauses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/sound_movie_fixtures.h"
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
