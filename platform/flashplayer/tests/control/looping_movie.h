#pragma once
// A movie that plays for good and says so: two frames at 30 per second, tracing "one" and "two"
// in turn, so a trace comes every frame while it plays and none while it is paused.
#include <filesystem>

#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer::testing {

// Written under the test's output folder with that name.
inline std::filesystem::path WriteLoopingMovie(const char* name) {
  TinyMovie m;
  m.frame_rate = 30;
  m.trace = "one";
  m.frame2_trace = "two";  // the movie loops: a trace every frame while it plays
  const auto movie = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(movie, WriteTinyMovie(m));
  return movie;
}

}  // namespace zentrix::flashplayer::testing
