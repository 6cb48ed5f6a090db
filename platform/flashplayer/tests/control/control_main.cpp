// The control tests' main: a QApplication (offscreen) for the whole run, hosting the player this
// build made.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/flashplayer/testing/test_host.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zentrix::flashplayer::testing::PrepareTestProgramToHostPlayer(
      zentrix::flashplayer::testing::TestPlayer::kBuilt);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
