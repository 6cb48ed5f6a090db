/*
 * Writes an editor movie description to a file through BuildSWF, loaded from the shared library,
 * then plays that file. BuildAndPlay chains BuildWithLibrary into Play, so a failed write is
 * reported as a test failure while the player is still handed the path.
 */
#include "swf/tests/playback/build_and_play.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include "platform/testing/test_output.h"
#include "swf/tests/library_export.h"

namespace swf_test {

std::filesystem::path BuildWithLibrary(SWFMovieData::CMovie* movie, const std::string& name) {
  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << dlerror();
  using BuildSWFFn = int (*)(SWFMovieData::CMovie*, const char*, void*, int);
  const auto build = Lookup<BuildSWFFn>(library, "BuildSWF");
  const auto path = zentrix::testing::OutputDir() / name;
  // With no library or no BuildSWF symbol, the result stays 0 and the EXPECT_EQ below fails.
  const int result = build ? build(movie, path.c_str(), nullptr, 0) : 0;
  if (library) dlclose(library);
  EXPECT_EQ(result, 1);
  return path;
}

zentrix::playback::PlaybackResult BuildAndPlay(SWFMovieData::CMovie* movie, const std::string& name,
                                               int frames, LastFramePicture picture, int traces) {
  zentrix::playback::PlaybackOptions options;
  options.movie = BuildWithLibrary(movie, name);
  options.frames = frames;
  options.await_traces = traces;
  // A picture of the last frame is asked for only when kKept; otherwise no png path is set.
  if (picture == LastFramePicture::kKept) options.png = zentrix::testing::OutputDir() / (name + ".png");
  return zentrix::playback::Play(options);
}

}  // namespace swf_test
