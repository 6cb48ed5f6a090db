#pragma once
// Playing a movie the way the editor writes it: through BuildSWF of the shared library.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/flashplayer/playback/playback.h"
#include "swf/model/movie.h"

namespace swf_test {

// Twips of a stage pixel.
constexpr int32_t Px(int32_t pixels) {
  return pixels * 20;
}

// Whether a played movie leaves a picture of its last frame (<name>.png) beside the movie.
enum class LastFramePicture { kKept, kNone };

// Writes the movie through the shared library into the test's output folder under the name and
// answers its path; a failed write is a test failure.
std::filesystem::path BuildWithLibrary(SWFMovieData::CMovie* movie, const std::string& name);

// BuildWithLibrary, then plays the movie for the frames, and on until at least `traces` trace
// lines have come (the frames a busy machine plays in that time may be fewer).
zentrix::playback::PlaybackResult BuildAndPlay(SWFMovieData::CMovie* movie, const std::string& name,
                                               int frames, LastFramePicture picture = LastFramePicture::kKept,
                                               int traces = 0);

}  // namespace swf_test
