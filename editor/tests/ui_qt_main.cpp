// The Qt widget tests' main: a QApplication (offscreen) for the whole run, prepared to host player
// controls as the editor is. In the player tests (ZENTRIX_TESTS_PLAY_MOVIES) the controls find the
// player this build made; in the others they find none and fail at once.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/flashplayer/testing/test_host.h"

int main(int argc, char** argv) {
  using zentrix::flashplayer::testing::TestPlayer;
#ifdef ZENTRIX_TESTS_PLAY_MOVIES
  constexpr TestPlayer kPlayer = TestPlayer::kBuilt;
#else
  constexpr TestPlayer kPlayer = TestPlayer::kNone;
#endif
  ::testing::InitGoogleTest(&argc, argv);
  zentrix::flashplayer::testing::PrepareTestProgramToHostPlayer(kPlayer);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
