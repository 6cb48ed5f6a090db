// The page's renderer process ends under the control (killed, as by the user or the system's
// out-of-memory killer): the movie plays again in a new page, and a movie whose renderer ends
// again and again is told failed once, with no endless round of new pages.
#include <gtest/gtest.h>
#include <signal.h>

#include <QImage>
#include <optional>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/testing/renderer_process.h"
#include "platform/flashplayer/tests/control/looping_movie.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer {
namespace {

using testing::RendererProcessOf;
using testing::RunUntil;
using testing::TinyMovie;

// What a control told of its movies.
struct Told {
  explicit Told(WebPlayerControl& control) {
    QObject::connect(&control, &FlashPlayerControl::traceLine,
                     [this](const QString& text) { traces << text; });
    QObject::connect(&control, &FlashPlayerControl::movieShown, [this] { ++shown; });
    QObject::connect(
        &control, &FlashPlayerControl::movieFailed,
        [this](const QString& kind, const QString& message) { failures << kind + ": " + message; });
    QObject::connect(&control, &FlashPlayerControl::playerFailed,
                     [this](const QString& message) { failures << "player: " + message; });
  }
  QStringList traces;
  int shown = 0;
  QStringList failures;
};

// A control on show whose player has loaded, and what it told since.
class RendererEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    control.resize(300, 200);
    control.show();
    ASSERT_TRUE(control.WaitForPlayer(60000));
  }
  WebPlayerControl control;
  Told told{control};
};

TEST_F(RendererEnd, AMovieWhoseRendererWasKilledPlaysAgainInANewPage) {
  TinyMovie m;
  m.trace = "playing";
  const QString movie = testing::WriteMovie("killed.swf", m);
  control.SetMovie(movie);
  ASSERT_TRUE(RunUntil(30000, [&] { return told.shown > 0 && told.traces.contains("playing"); }));
  const qint64 renderer = RendererProcessOf(control);
  ASSERT_GT(renderer, 0);

  told.traces.clear();
  ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
  // Before, the page stayed blank until the next movie was given.
  EXPECT_TRUE(RunUntil(30000, [&] { return told.traces.contains("playing"); }))
      << "the movie did not play again after its renderer was killed";
  EXPECT_NE(RendererProcessOf(control), renderer);
  EXPECT_TRUE(told.failures.isEmpty()) << told.failures.join("; ").toStdString();
  // The new page draws the movie: a settle answers with its picture.
  QImage picture;
  const int tag = control.Settle(true);
  QObject::connect(&control, &FlashPlayerControl::settled, [&](int answered, const QImage& image) {
    if (answered == tag) picture = image;
  });
  ASSERT_TRUE(RunUntil(30000, [&] { return !picture.isNull(); }));
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(0x00, 0x80, 0xFF));
}

TEST_F(RendererEnd, AMovieWhoseRendererEndsEveryTimeIsToldOnceAndNotRetriedForGood) {
  TinyMovie m;
  m.trace = "doomed";
  const QString doomed = testing::WriteMovie("doomed.swf", m);
  m.trace = "next";
  const QString next = testing::WriteMovie("next.swf", m);
  // Every renderer the control's page gets is killed as soon as it is there, as a movie that takes
  // down its renderer at once would.
  testing::RendererKiller killer(control);
  killer.Start();
  control.SetMovie(doomed);
  RunUntil(30000, [&] { return !told.failures.isEmpty(); });
  // Long enough for more rounds of new pages, had the control gone on making them.
  testing::RunFor(5000);
  killer.Stop();
  ASSERT_EQ(told.failures.size(), 1) << told.failures.join("; ").toStdString();
  EXPECT_TRUE(told.failures.front().startsWith("process: the player's process was killed"))
      << told.failures.front().toStdString();
  EXPECT_LE(killer.Killed(), 3u) << "the control went on making pages for the movie";

  // The next movie starts afresh, in a page of its own.
  control.SetMovie(next);
  EXPECT_TRUE(RunUntil(30000, [&] { return told.traces.contains("next"); }));
  EXPECT_EQ(told.failures.size(), 1);
}

// A renderer that ends again and again before any movie was given (the player was there, and its
// process ended) is told as the process's end. Before, it was told as a player that did not load.
TEST(RendererEndUnasked, RenderersEndingBeforeAnyMovieAreToldAsTheProcessNotAsAPlayerThatDidNotLoad) {
  WebPlayerControl control;
  control.resize(300, 200);
  control.show();
  Told told{control};
  testing::RendererKiller killer(control);
  killer.Start();
  ASSERT_TRUE(RunUntil(60000, [&] { return !told.failures.isEmpty(); }));
  testing::RunFor(3000);
  killer.Stop();
  ASSERT_EQ(told.failures.size(), 1) << told.failures.join("; ").toStdString();
  EXPECT_EQ(told.failures.front().toStdString(),
            "process: the player's process was killed 2 times in a row before it played any movie");
  EXPECT_TRUE(control.PlayerProcessEnded());

  // The first movie given gets a page of its own and plays.
  TinyMovie m;
  m.trace = "first";
  control.SetMovie(testing::WriteMovie("first.swf", m));
  EXPECT_TRUE(RunUntil(60000, [&] { return told.traces.contains("first"); }));
  EXPECT_EQ(told.failures.size(), 1);
}

// A renderer frozen before its page loaded (stopped by the user, or starved): the control says the
// player does not answer, and the start-up check answers "held up", never "missing" (the program
// would ask for the download page and close). Before, nothing was told, and the check found no
// player.
TEST(RendererFrozenAtStart, IsToldAsNotAnsweringAndAnswersTheStartCheckAsHeldUpNotMissing) {
  constexpr int kDeadline = 1000;
  WebPlayerControl control(nullptr, FlashPlayerControl::PageStart::kLater);
  control.SetAnswerDeadline(kDeadline);
  control.resize(300, 200);
  control.show();
  int silences = 0;
  int answers = 0;
  QObject::connect(&control, &FlashPlayerControl::playerNotResponding, [&silences] { ++silences; });
  QObject::connect(&control, &FlashPlayerControl::playerResponding, [&answers] { ++answers; });
  std::optional<std::optional<int>> check;
  WhenPlayerAnswers(&control, 4 * kDeadline, [&check](std::optional<int> version) { check = version; });
  control.StartPage();
  qint64 renderer = 0;
  ASSERT_TRUE(RunUntil(60000, [&] { return (renderer = RendererProcessOf(control)) > 0; }));
  ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGSTOP), 0);
  if (control.IsPlayerReady()) {
    ::kill(static_cast<pid_t>(renderer), SIGCONT);
    GTEST_SKIP() << "the page loaded before its renderer could be stopped";
  }
  ASSERT_TRUE(RunUntil(30000, [&] { return check.has_value(); }));
  EXPECT_EQ(*check, std::nullopt) << "a frozen player was taken for a missing one";
  EXPECT_TRUE(RunUntil(10000, [&] { return silences > 0; })) << "the frozen player was not told";
  testing::RunFor(3 * kDeadline);
  EXPECT_EQ(silences, 1);
  ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGCONT), 0);
  EXPECT_TRUE(RunUntil(60000, [&] { return control.IsPlayerReady(); }));
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace zentrix::flashplayer
