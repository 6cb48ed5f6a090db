// The player's stop of a script that ran too long is told of the movie given: a movie whose
// script holds up the page when the next movie is given is never told as the next movie's, and
// the stop of the movie given last is told.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/control/looping_movie.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer {
namespace {

using testing::RunUntil;

TEST(ScriptStop, TheStopOfAMovieReplacedWhileItsScriptRanIsNotTheNextMovies) {
  const testing::HeldAndNextMovies movies = testing::WriteHeldAndNextMovies();

  WebPlayerControl control;
  control.resize(300, 200);
  control.show();
  ASSERT_TRUE(control.WaitForPlayer(60000));
  // The order of what the control tells, from the moment the next movie is given.
  std::vector<std::string> told;
  bool given = false;
  QElapsedTimer clock;
  qint64 nextShownAfter = -1;
  QObject::connect(&control, &FlashPlayerControl::traceLine, [&](const QString& text) {
    // The endless script is running (the trace comes before its loop): the next movie is given.
    if (text == "looping" && !given) {
      given = true;
      clock.start();
      control.SetMovie(movies.next);
    }
    if (given) told.push_back("trace " + text.toStdString());
  });
  QObject::connect(&control, &FlashPlayerControl::scriptStopped, [&](const QString&) {
    if (given) told.push_back("stopped");
  });
  QObject::connect(&control, &FlashPlayerControl::movieShown, [&] {
    if (!given) return;
    told.push_back("shown");
    if (nextShownAfter < 0) nextShownAfter = clock.elapsed();
  });
  control.SetMovie(movies.held);
  ASSERT_TRUE(RunUntil(120000, [&] { return nextShownAfter >= 0; })) << "the next movie did not show";
  testing::RunFor(1000);
  const auto toldOnce = [&](const std::string& what) { return std::count(told.begin(), told.end(), what); };
  EXPECT_EQ(toldOnce("stopped"), 0) << "the stop of the movie replaced was told of the next";
  EXPECT_EQ(toldOnce("trace next"), 1);
  // The control gave the held page up for a new one (held_page_test.cpp tells how soon).
  std::printf("the next movie showed %lld ms after it was given\n", static_cast<long long>(nextShownAfter));

  // The next movie's own stop is told.
  bool stopped = false;
  QObject::connect(&control, &FlashPlayerControl::scriptStopped, [&](const QString&) { stopped = true; });
  control.SetMovie(movies.held);
  EXPECT_TRUE(RunUntil(120000, [&] { return stopped; })) << "the stop of the movie given was not told";
}

}  // namespace
}  // namespace zentrix::flashplayer
