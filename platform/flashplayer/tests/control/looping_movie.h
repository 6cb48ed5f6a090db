#pragma once
// Movies of the control's tests, written under the test's output folder. WriteLoopingMovie: a movie
// that plays for good and says so: two frames at 30 per second, tracing "one" and "two" in turn, so
// a trace comes every frame while it plays and none while it is paused.
#include <QString>
#include <filesystem>
#include <string>

#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer::testing {

// The movie written under the test's output folder with that name; its path.
inline QString WriteMovie(const std::string& name, const TinyMovie& movie) {
  const auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, WriteTinyMovie(movie));
  return QString::fromStdString(path.string());
}

// A movie whose first frame traces "looping", starts a tone and then loops in its script until the
// player stops it (after 15 seconds), holding up the page it plays in; and an ordinary movie that
// traces "next".
struct HeldAndNextMovies {
  QString held;
  QString next;
};
inline HeldAndNextMovies WriteHeldAndNextMovies() {
  TinyMovie held;
  held.endless_loop = true;
  held.sound = true;
  held.trace = "looping";
  TinyMovie next;
  next.trace = "next";
  return {WriteMovie("held.swf", held), WriteMovie("next.swf", next)};
}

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
