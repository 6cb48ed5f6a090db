// When a control starts: one made to start later asks its page for nothing until told, yet
// refuses a file that is no movie at once; once started, the movie given before plays. The page
// fetches the player's wasm module itself as it opens, the one its realm's player then asks for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/control/page_answer.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/flashplayer/web_player_control.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::RunUntil;

TEST(PlayerStart, AControlThatStartsLaterLoadsNothingUntilStartedThenPlaysItsMovie) {
  const auto path = zentrix::testing::OutputDir() / "tiny.swf";
  zentrix::testing::WriteFile(path, testing::WriteTinyMovie(testing::TinyMovie{}));
  const QString movie = QString::fromStdString(path.string());
  WebPlayerControl control(nullptr, WebPlayerControl::PageStart::kLater);
  control.resize(200, 100);
  control.show();
  bool loaded = false;
  QObject::connect(&control, &WebPlayerControl::movieLoaded, [&] { loaded = true; });
  QStringList failures;
  QObject::connect(&control, &WebPlayerControl::movieFailed,
                   [&](const QString& kind, const QString&) { failures << kind; });
  control.SetMovie(movie);
  // A file that is no movie is refused at once, started or not; the movie given before stays.
  const auto text = zentrix::testing::OutputDir() / "not_a_movie.swf";
  zentrix::testing::WriteFile(text, {'t', 'e', 'x', 't'});
  control.SetMovie(QString::fromStdString(text.string()));
  EXPECT_EQ(failures, QStringList{"file"});
  EXPECT_EQ(control.Movie(), movie);
  QApplication::processEvents();
  EXPECT_FALSE(control.PageStarted());
  EXPECT_TRUE(control.View()->page()->url().isEmpty())
      << control.View()->page()->url().toString().toStdString();
  EXPECT_FALSE(loaded);

  control.StartPage();
  EXPECT_TRUE(control.PageStarted());
  EXPECT_TRUE(RunUntil(60000, [&] { return loaded; })) << "the movie given before the start did not play";
  EXPECT_TRUE(control.IsPlayerReady());

  // A control made the usual way starts at once.
  const std::unique_ptr<FlashPlayerControl> now = CreatePlayerControl();
  EXPECT_TRUE(now->PageStarted());
}

TEST(PlayerStart, ThePageFetchesThePlayersModuleBeforeItsRealmAsksForIt) {
  WebPlayerControl control;
  control.resize(200, 100);
  control.show();
  ASSERT_TRUE(control.WaitForPlayer(60000)) << "the player did not load";
  // "page <address>" or "realm <address>", in the order asked.
  const QStringList asked = testing::PageAnswer(control, "zentrixHost.moduleRequests()").toStringList();
  ASSERT_GE(asked.size(), 2) << asked.join(", ").toStdString();
  EXPECT_TRUE(asked.front().startsWith("page ")) << asked.join(", ").toStdString();
  // The module the page fetched is the one the player uses: no second module is fetched.
  for (const QString& request : asked)
    EXPECT_EQ(request.section(' ', 1), asked.front().section(' ', 1)) << asked.join(", ").toStdString();
}

}  // namespace
}  // namespace zentrix::flashplayer
