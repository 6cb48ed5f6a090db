// Movies with sounds written by BuildSWF from libravlin.so, played in the player. The harness cannot
// hear: the checks are that the movie loads and plays its frames without a player error (the player
// reports an event sound it cannot decode; damaged stream blocks pass unnoticed, so the stream's
// records are checked by the writer's own tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/flashplayer/playback/playback.h"
#include "sound/tests/playback/skipped_stream_blocks.h"
#include "sound/tests/sound_movie_fixtures.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/playback/build_and_play.h"

namespace {

using namespace swf_test;

// A layer whose every frame traces "frame <n>" (1-based) and the last one stops.
void AddTraceLayer(CMovieClip* timeline, uint32_t frames) {
  Layer* layer = AddLayer(timeline, frames);
  for (uint32_t f = 1; f <= frames; ++f) {
    std::vector<uint8_t> actions = TraceAction("frame " + std::to_string(f));
    if (f == frames) actions.push_back(0x07);  // stop
    actions.push_back(0x00);
    SetActions(AddFrame(layer, f), actions);
  }
}

std::vector<std::string> FrameTraces(int n) {
  std::vector<std::string> traces;
  for (int f = 1; f <= n; ++f) traces.push_back("frame " + std::to_string(f));
  return traces;
}

TEST(SoundMoviePlayback, EventSoundsStartedByFrames) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t a = AddToneSound(movie.get(), 440, 22050, 1, 32, 0.3);
  const uint32_t b = AddToneSound(movie.get(), 660, 44100, 2, 96, 0.2);
  CMovieClip* scene = AddScene(movie.get());
  Layer* sounds = AddLayer(scene, 4);
  Frame* first = AddSoundFrame(sounds, 1, a);
  first->sound->loopCount = 2;
  first->sound->envelope = {{0, 32768, 32768}, {22050, 0, 0}};
  AddSoundFrame(sounds, 2, b);
  AddSoundFrame(sounds, 3, a, kSoundStop);
  AddTraceLayer(scene, 4);

  const auto result = BuildAndPlay(movie.get(), "event_sounds_played.swf", 4, LastFramePicture::kNone, 4);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(result.errors.empty()) << result.Describe();
  ASSERT_GE(result.traces.size(), 4u) << result.Describe();
  EXPECT_EQ(std::vector<std::string>(result.traces.begin(), result.traces.begin() + 4), FrameTraces(4));
}

// The three stream formats, each movie with a stream of the scene and one of a sprite, play to
// their eighth frame, where they stop.
TEST(SoundMoviePlayback, StreamSoundsOfTheSceneAndOfASprite) {
  struct Case {
    const char* name;
    SoundFormat format;
  };
  for (const Case& c :
       {Case{"stream_22k_mono.swf", {22050, 32, 1}}, Case{"stream_44k_stereo.swf", {44100, 96, 2}},
        Case{"stream_11k_mono.swf", {11025, 16, 1}}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMovie> movie(NewMovie());
    movie->properties->soundFormat = c.format;
    const uint32_t tone = AddToneSound(movie.get(), 440, 22050, 1, 32, 1.0);
    const uint32_t other = AddToneSound(movie.get(), 550, 44100, 2, 96, 0.5);
    uint32_t clipNumber = 0;
    CMovieClip* clip = AddClip(movie.get(), &clipNumber);
    AddSoundFrame(AddLayer(clip, 6), 1, other, kSoundStream);
    CMovieClip* scene = AddScene(movie.get());
    Layer* stream = AddLayer(scene, 8);
    AddSoundFrame(stream, 1, tone, kSoundStream);
    AddSoundFrame(stream, 5, other, kSoundStream);
    Place(AddFrame(AddLayer(scene, 8), 2), clipNumber);
    AddTraceLayer(scene, 8);

    // Its eight frames, and on until the eighth has traced (a player behind the frame rate on a
    // busy machine plays fewer frames in the time).
    const auto result = BuildAndPlay(movie.get(), c.name, 8, LastFramePicture::kNone, 8);
    ASSERT_TRUE(result.loaded) << result.Describe();
    EXPECT_TRUE(sound_test::ErrorsBesidesSkippedBlocks(result.errors).empty()) << result.Describe();
    EXPECT_EQ(result.traces, FrameTraces(8)) << result.Describe();
  }
}

}  // namespace
