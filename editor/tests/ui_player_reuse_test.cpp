// The player control over many movies: its page makes its player elements once and plays every
// movie in one of them, since the web player keeps each element it made alive for good.
#include <gtest/gtest.h>

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <string>
#include <vector>

#include "editor/tests/ui_event_loop.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using zentrix::editor::testing::RunUntil;

TEST(PlayerReuse, SuccessiveMoviesPlayInTheSamePlayerElements) {
  constexpr int kMovies = 8;
  if (qEnvironmentVariableIsEmpty("ZENTRIX_PLAYER_DIR"))
    qputenv("ZENTRIX_PLAYER_DIR", ZENTRIX_PLAYER_DIR_DEFAULT);
  FlashPlayerControl control;
  control.resize(200, 100);
  control.show();
  std::vector<QString> traces;
  int shown = 0;
  QObject::connect(&control, &FlashPlayerControl::traceLine,
                   [&](const QString& text) { traces.push_back(text); });
  QObject::connect(&control, &FlashPlayerControl::movieShown, [&](double) { ++shown; });
  for (int i = 0; i < kMovies; ++i) {
    testing::TinyMovie m;
    m.trace = "movie " + std::to_string(i);
    m.background[1] = static_cast<std::uint8_t>(0x20 * i);
    const auto movie = zentrix::testing::OutputDir() / ("reuse" + std::to_string(i) + ".swf");
    zentrix::testing::WriteFile(movie, testing::WriteTinyMovie(m));
    control.SetMovie(QString::fromStdString(movie.string()));
    ASSERT_TRUE(RunUntil(60000, [&] { return shown > i; })) << "movie " << i << " never came on show";
  }
  // Every movie played, each in its turn, the last one too.
  EXPECT_TRUE(RunUntil(10000, [&] { return !traces.empty() && traces.back() == "movie 7"; }));
  for (int i = 0; i < kMovies; ++i)
    EXPECT_NE(std::find(traces.begin(), traces.end(), QString("movie %1").arg(i)), traces.end()) << i;

  // The page made a few player elements, not one per movie; each holds one canvas at most (a
  // used element keeps nothing of its earlier movie).
  QVariantList answer;
  bool answered = false;
  control.View()->page()->runJavaScript(
      "[zentrixHost.playersMade(), Array.from(document.querySelectorAll('#stage > *'))"
      ".map((p) => p.shadowRoot ? p.shadowRoot.querySelectorAll('canvas').length : 0)]",
      [&](const QVariant& result) {
        answer = result.toList();
        answered = true;
      });
  ASSERT_TRUE(RunUntil(10000, [&] { return answered; }));
  ASSERT_EQ(answer.size(), 2);
  EXPECT_LE(answer[0].toInt(), 3) << "player elements made for " << kMovies << " movies";
  for (const QVariant& canvases : answer[1].toList()) EXPECT_LE(canvases.toInt(), 1);
}

}  // namespace
}  // namespace zentrix::flashplayer
