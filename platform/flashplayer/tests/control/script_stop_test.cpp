// The player's stop of a script that ran too long is told of the movie given: a movie whose
// script holds up the page until after the next movie was given is stopped in the end, and that
// stop is not the next movie's.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/flashplayer/web_player_control.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::RunUntil;

QString WriteMovie(const std::string& name, const testing::TinyMovie& movie) {
  const auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, testing::WriteTinyMovie(movie));
  return QString::fromStdString(path.string());
}

TEST(ScriptStop, TheStopOfAMovieReplacedWhileItsScriptRanIsNotTheNextMovies) {
  testing::TinyMovie endless;
  endless.endless_loop = true;
  endless.trace = "looping";
  testing::TinyMovie next;
  next.trace = "next";
  const QString looping = WriteMovie("endless.swf", endless);
  const QString following = WriteMovie("next.swf", next);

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
      control.SetMovie(following);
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
  control.SetMovie(looping);
  ASSERT_TRUE(RunUntil(120000, [&] { return nextShownAfter >= 0; })) << "the next movie did not show";
  testing::RunFor(1000);
  const auto toldOnce = [&](const std::string& what) { return std::count(told.begin(), told.end(), what); };
  EXPECT_EQ(toldOnce("stopped"), 0) << "the stop of the movie replaced was told of the next";
  EXPECT_EQ(toldOnce("trace next"), 1);
  // The next movie waited for the stop of the script before it: its load was held up behind it.
  std::printf("the next movie showed %lld ms after it was given\n", static_cast<long long>(nextShownAfter));

  // The next movie's own stop is told.
  bool stopped = false;
  QObject::connect(&control, &FlashPlayerControl::scriptStopped, [&](const QString&) { stopped = true; });
  control.SetMovie(looping);
  EXPECT_TRUE(RunUntil(120000, [&] { return stopped; })) << "the stop of the movie given was not told";
}

}  // namespace
}  // namespace zentrix::flashplayer
