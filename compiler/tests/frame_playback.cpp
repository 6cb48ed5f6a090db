/*
 * Wraps compiled frame actions in a one-frame version 8 test movie, writes it under the test
 * output folder with the given name, and plays it with default options, returning what the player
 * reported.
 */
#include "compiler/tests/frame_playback.h"

#ifdef COBBALD_HAVE_PLAYBACK
#include <filesystem>

#include "compiler/tests/test_movie.h"
#include "platform/testing/test_output.h"

namespace cobbald::testing {

zentrix::playback::PlaybackResult PlayFrameActions(const std::vector<std::uint8_t>& actions,
                                                   const std::string& fileName) {
  TestMovie movie(8);
  movie.doAction(actions);
  movie.showFrame();
  const std::filesystem::path file = zentrix::testing::OutputDir() / fileName;
  zentrix::testing::WriteFile(file, movie.finish());
  zentrix::playback::PlaybackOptions options;
  options.movie = file;
  return zentrix::playback::Play(options);
}

}  // namespace cobbald::testing
#endif
