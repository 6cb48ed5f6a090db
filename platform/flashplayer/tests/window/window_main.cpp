// The window tests' main: a QApplication on the X server of the test's environment (the ctest entry
// runs it under Xvfb), where a window can be unmapped under the program as a window manager does
// when the window goes to another workspace, hosting the player this build made.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/flashplayer/testing/test_host.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  zentrix::flashplayer::testing::PrepareTestProgramToHostPlayer(
      zentrix::flashplayer::testing::TestPlayer::kBuilt);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
