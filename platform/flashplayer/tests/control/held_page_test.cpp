// A movie whose first frame runs a script for a long time holds up the page it plays in: a movie
// given meanwhile still shows within a few seconds, and the one it replaced (its sound too) is
// gone as soon as the control has given up on the page.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/control/looping_movie.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer {
namespace {

using testing::RunUntil;

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool ProcessEnded(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto name_end = line.rfind(')');
  return name_end == std::string::npos || line.compare(name_end + 2, 1, "Z") == 0;
}

TEST(HeldPage, AMovieGivenWhileTheOneOnShowRunsALongScriptShowsAtOnceAndTheOldOneEnds) {
  // A tone that plays on while the first frame's script loops until the player stops it.
  const testing::HeldAndNextMovies movies = testing::WriteHeldAndNextMovies();

  WebPlayerControl control;
  control.resize(300, 200);
  control.show();
  ASSERT_TRUE(control.WaitForPlayer(60000));
  bool given = false;
  QPointer<QWebEnginePage> held_page;
  qint64 held_process = 0;
  QElapsedTimer clock;
  qint64 shown_after = -1;
  int next_traces = 0;
  bool stopped = false;
  // A settle asked of the held page is answered by the movie given.
  int settle_tag = 0;
  QImage picture;
  QObject::connect(&control, &FlashPlayerControl::settled, [&](int tag, const QImage& image) {
    if (tag == settle_tag) picture = image;
  });
  QObject::connect(&control, &FlashPlayerControl::traceLine, [&](const QString& text) {
    // The looping script runs (its trace comes before the loop): the next movie is given.
    if (text == "looping" && !given) {
      given = true;
      held_page = control.View()->page();
      held_process = held_page->renderProcessPid();
      clock.start();
      control.SetMovie(movies.next);
      settle_tag = control.Settle(true);
    }
    if (text == "next") ++next_traces;
  });
  QObject::connect(&control, &FlashPlayerControl::movieShown, [&] {
    if (given && shown_after < 0) shown_after = clock.elapsed();
  });
  QObject::connect(&control, &FlashPlayerControl::scriptStopped, [&](const QString&) { stopped = true; });
  control.SetMovie(movies.held);
  ASSERT_TRUE(RunUntil(60000, [&] { return given; })) << "the looping movie did not start";
  ASSERT_GT(held_process, 0);
  // The player would stop the loop after 15 seconds; the next movie does not wait for that, and
  // nothing of the held movie plays on meanwhile: its page is muted at once, and the process that
  // ran it ends.
  qint64 muted_after = -1;
  qint64 ended_after = -1;
  RunUntil(8000, [&] {
    if (muted_after < 0 && (!held_page || held_page->isAudioMuted())) muted_after = clock.elapsed();
    if (ended_after < 0 && ProcessEnded(held_process)) ended_after = clock.elapsed();
    return shown_after >= 0 && ended_after >= 0;
  });
  std::printf(
      "after the next movie was given: the held movie muted at %lld ms, its process ended at %lld ms, "
      "the next movie shown at %lld ms\n",
      static_cast<long long>(muted_after), static_cast<long long>(ended_after),
      static_cast<long long>(shown_after));
  EXPECT_GE(shown_after, 0) << "the next movie did not show in time";
  EXPECT_GE(ended_after, 0) << "the held movie's process runs on";
  EXPECT_GE(muted_after, 0);
  EXPECT_LT(muted_after, 2000) << "the held movie was heard on";
  // The next movie plays, once, and the held movie's stop is never told of it.
  EXPECT_TRUE(RunUntil(8000, [&] { return next_traces > 0; }));
  testing::RunFor(1000);
  EXPECT_EQ(next_traces, 1);
  EXPECT_FALSE(stopped) << "the stop of the movie replaced was told of the next";

  EXPECT_TRUE(RunUntil(30000, [&] { return !picture.isNull(); }))
      << "the settle asked of the held page was lost";
}

}  // namespace
}  // namespace zentrix::flashplayer
