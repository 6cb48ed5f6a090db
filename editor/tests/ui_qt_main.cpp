// The Qt widget tests' main: a QApplication (offscreen) for the whole run, prepared to host player
// controls as the editor is; in the player tests, controls the tests make find the player in the
// program folder unless ZENTRIX_PLAYER_DIR names another.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>

#include "platform/flashplayer/player_host.h"

// Qt WebEngine trips these two sanitizer checks in its own code.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0:detect_leaks=0";
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
#ifdef ZENTRIX_PLAYER_DIR_DEFAULT
  if (qEnvironmentVariableIsEmpty("ZENTRIX_PLAYER_DIR"))
    qputenv("ZENTRIX_PLAYER_DIR", ZENTRIX_PLAYER_DIR_DEFAULT);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  zentrix::flashplayer::PrepareToHostPlayer();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
