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

  const auto result = BuildAndPlay(movie.get(), "event_sounds_played.swf", 4, LastFramePicture::kNone);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(result.errors.empty()) << result.Describe();
  ASSERT_GE(result.traces.size(), 4u) << result.Describe();
  EXPECT_EQ(std::vector<std::string>(result.traces.begin(), result.traces.begin() + 4), FrameTraces(4));
}

// The errors of a playback but the MP3 decoder's notes on a block it got without the one before:
// a player that falls behind the frame rate on a busy machine skips stream blocks, and the
// decoder then misses the bit reservoir the next frame points back into ("invalid
// main_data_begin") or resynchronises ("skipping junk"). Every other message still counts.
std::vector<zentrix::playback::PlaybackError> ErrorsBesidesSkippedBlocks(
    const std::vector<zentrix::playback::PlaybackError>& errors) {
  std::vector<zentrix::playback::PlaybackError> kept;
  for (const auto& error : errors) {
    const bool skippedBlock = error.kind == "player" && error.message.rfind("warning: ", 0) == 0 &&
                              (error.message.find("mpa: invalid main_data_begin") != std::string::npos ||
                               error.message.find("mpa: skipping junk") != std::string::npos);
    if (!skippedBlock) kept.push_back(error);
  }
  return kept;
}

// The three stream formats play in one player run (one web engine start, not three): each movie
// replaces the one before once it has stopped at its eighth frame, so its traces follow the
// previous movie's.
TEST(SoundMoviePlayback, StreamSoundsOfTheSceneAndOfASprite) {
  struct Case {
    const char* name;
    SoundFormat format;
  };
  std::vector<std::filesystem::path> movies;
  for (const Case& c :
       {Case{"stream_22k_mono.swf", {22050, 32, 1}}, Case{"stream_44k_stereo.swf", {44100, 96, 2}},
        Case{"stream_11k_mono.swf", {11025, 16, 1}}}) {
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
    movies.push_back(BuildWithLibrary(movie.get(), c.name));
  }

  zentrix::playback::PlaybackOptions options;
  options.movie = movies[0];
  options.then_movies.assign(movies.begin() + 1, movies.end());
  // Twice the movie's frames: each movie stops itself at its eighth frame, so the rest of the time
  // only waits, and a player slowed by a busy machine still reaches that frame before the next
  // movie replaces it.
  options.frames = 16;
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(ErrorsBesidesSkippedBlocks(result.errors).empty()) << result.Describe();
  std::vector<std::string> expected;
  for (size_t i = 0; i < movies.size(); ++i) {
    const auto frames = FrameTraces(8);
    expected.insert(expected.end(), frames.begin(), frames.end());
  }
  EXPECT_EQ(result.traces, expected) << result.Describe();
}

}  // namespace
