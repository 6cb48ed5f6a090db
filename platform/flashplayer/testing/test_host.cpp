#include "platform/flashplayer/testing/test_host.h"

#include <cstdlib>

#include "platform/flashplayer/player_host.h"

namespace zentrix::flashplayer::testing {

namespace {
constexpr char kPlayerDirVariable[] = "ZENTRIX_PLAYER_DIR";
}  // namespace

void PrepareTestProgramToHostPlayer(TestPlayer player) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Every page of a test's control compiles the web player's wasm module (megabytes of code)
  // anew, and the engine then compiles it a second time with its optimising compiler, in the
  // background: a quarter of the processor time of a playback, for code that runs only for the
  // test's few frames. The baseline compiler's code does the same, a little slower. (Turning the
  // second compile off alone saved less, and not every time.)
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--js-flags=--liftoff-only", 0);
  const char* dir = std::getenv(kPlayerDirVariable);
  // A test program sits outside the program folder, where no player is found unless named.
  if (player == TestPlayer::kBuilt && (dir == nullptr || *dir == '\0'))
    setenv(kPlayerDirVariable, ZENTRIX_BUILD_PLAYER_DIR, 1);
  PrepareToHostPlayer();
}

ScopedUnloadablePlayer::ScopedUnloadablePlayer(const std::filesystem::path& scratch) {
  if (const char* dir = std::getenv(kPlayerDirVariable)) {
    had_ = true;
    saved_ = dir;
  }
  std::filesystem::create_directories(scratch);
  // A player folder without the player's files.
  setenv(kPlayerDirVariable, scratch.c_str(), 1);
}

ScopedUnloadablePlayer::~ScopedUnloadablePlayer() {
  if (had_)
    setenv(kPlayerDirVariable, saved_.c_str(), 1);
  else
    unsetenv(kPlayerDirVariable);
}

}  // namespace zentrix::flashplayer::testing
