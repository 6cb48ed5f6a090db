#include "platform/flashplayer/testing/test_host.h"

#include <cstdlib>

#include "platform/flashplayer/player_host.h"

namespace zentrix::flashplayer::testing {

namespace {
constexpr char kPlayerDirVariable[] = "ZENTRIX_PLAYER_DIR";
}  // namespace

void PrepareTestProgramToHostPlayer(TestPlayer player) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
