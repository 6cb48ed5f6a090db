#pragma once
// For test programs and tools of the build tree that host the player control (CMake target
// zentrix_player_test_host): they run offscreen, outside the program folder, and find the player
// the build made.
#include <filesystem>
#include <string>

namespace zentrix::flashplayer::testing {

// Which player the controls of a test program find.
enum class TestPlayer {
  kBuilt,  // the player this build made
  kNone,   // none: controls fail at once without starting a player (for tests of widgets)
};

// Before the QApplication: QT_QPA_PLATFORM=offscreen unless set, the web engine's wasm code made
// by its baseline compiler only (QTWEBENGINE_CHROMIUM_FLAGS, unless set), the player (the
// environment's ZENTRIX_PLAYER_DIR still wins), then PrepareToHostPlayer().
void PrepareTestProgramToHostPlayer(TestPlayer player);

// While it lives, controls made cannot load their player (their FlashVersion stays 0 and they
// emit playerFailed), as on a machine without one. `scratch` is an empty folder it may use.
class ScopedUnloadablePlayer {
 public:
  explicit ScopedUnloadablePlayer(const std::filesystem::path& scratch);
  ~ScopedUnloadablePlayer();
  ScopedUnloadablePlayer(const ScopedUnloadablePlayer&) = delete;
  ScopedUnloadablePlayer& operator=(const ScopedUnloadablePlayer&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

}  // namespace zentrix::flashplayer::testing
