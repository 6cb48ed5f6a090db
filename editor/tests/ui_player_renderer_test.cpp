// The preview's renderer process under the main frame (the real player, offscreen): killed again
// and again, the program stays up and the preview tells the stop once, in its own notice area, as
// the process's end; the next change to the menu plays again. Frozen, the preview says once that
// it is not responding, until the renderer goes on or the next change to the menu is on show. Grown
// past the player's memory bound (a movie's script making bitmaps), it is ended, told once in the
// same place, and not played again.
#include <gtest/gtest.h>
#include <signal.h>

#include <QLabel>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "editor/tests/frame_fixture.h"
#include "editor/ui/movie_notices.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/testing/renderer_process.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

using flashplayer::testing::RendererProcessOf;
using flashplayer::testing::RunFor;
using flashplayer::testing::RunUntil;

// Waits until the preview shows the menu's movie: given to its player once its build has ended,
// and on show once the page's sign has gone.
bool MenuMovieOnShow(CMainFrame& frame, ui::ManualMessageQueue& queue) {
  CPreview* preview = frame.CentreView()->Preview();
  flashplayer::FlashPlayerControl* player = preview->Player();
  const auto* sign = preview->findChild<QLabel*>("previewComing");
  return RunUntil(60000, [&] {
    queue.Drain();
    return frame.Builder()->Jobs().empty() && player->Movie().endsWith(".swf") &&
           player->Movie() != kFallbackMovie && sign != nullptr && !sign->isVisibleTo(preview) &&
           RendererProcessOf(*player) > 0;
  });
}

// Adds each failure the player tells from now on to `told` ("kind: message").
void CollectFailures(flashplayer::FlashPlayerControl& player, QStringList& told) {
  QObject::connect(&player, &flashplayer::FlashPlayerControl::movieFailed,
                   [&told](const QString& kind, const QString& message) {
                     // The program folder of the test has no fallback movie: the player refuses it.
                     if (kind != "file") told << kind + ": " + message;
                   });
}

TEST(PreviewRenderer, RenderersKilledOneAfterAnotherAreToldOnceAsTheProcessAndTheProgramStaysUp) {
  const struct {
    const char* name;
    bool menu;  // the menu's movie is on show (else the player has been given no movie yet)
  } cases[] = {{"the menu's movie on show", true}, {"no movie given yet", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedResponder responder;
    ui::ManualMessageQueue queue;
    const std::unique_ptr<CMainFrame> frame =
        c.menu ? testing::FrameWithMenu(queue) : testing::FrameWithoutMenu();
    if (c.menu) {
      ASSERT_TRUE(MenuMovieOnShow(*frame, queue)) << "the preview's movie did not draw";
    }
    CPreview* preview = frame->CentreView()->Preview();
    flashplayer::FlashPlayerControl* player = preview->Player();
    auto* sign = preview->findChild<QLabel*>("previewComing");
    ASSERT_NE(sign, nullptr);
    QStringList told;
    CollectFailures(*player, told);
    QObject::connect(player, &flashplayer::FlashPlayerControl::playerFailed,
                     [&told](const QString& message) { told << "player: " + message; });

    // Every renderer the preview's page gets is killed as soon as it is there, the one on show first,
    // while the movie has the keyboard focus (as after a click into it): the page's widgets hand it
    // on as they go.
    flashplayer::testing::RendererKiller killer(*player, [player] {
      if (QWidget* input = player->InputWidget()) input->setFocus(Qt::MouseFocusReason);
    });
    killer.Start();
    ASSERT_TRUE(RunUntil(60000, [&] { return !told.isEmpty(); })) << "the stop was not told";
    // Long enough for more rounds of pages, and of notices, had the player gone on.
    RunFor(3000);
    killer.Stop();
    EXPECT_GE(killer.Killed(), 2u);
    ASSERT_EQ(told.size(), 1) << told.join("; ").toStdString();
    const QString process = "process: ";
    ASSERT_TRUE(told.front().startsWith(process)) << told.front().toStdString();
    // Over the preview page, whichever page of the window is on show.
    EXPECT_TRUE(sign->isVisibleTo(preview));
    EXPECT_EQ(sign->text(), PlayerFailureNotice("process", told.front().mid(process.size())));
    EXPECT_TRUE(responder.Requests().empty()) << "a message box was shown";
    EXPECT_TRUE(frame->isVisible());

    // The next change to the menu plays again, and the notice goes once its movie is on show.
    PostMessage(frame->MessageHandle(), kApplySelectedTemplateMessage, 0, 0);
    EXPECT_TRUE(MenuMovieOnShow(*frame, queue)) << sign->text().toStdString();
    EXPECT_EQ(told.size(), 1) << told.join("; ").toStdString();
    testing::CloseAfterBuilds(*frame, queue);
  }
}

TEST(PreviewRenderer, AFrozenRendererIsToldOnceUntilItGoesOnOrTheNextMovieIsOnShow) {
  const struct {
    const char* name;
    bool goesOn;  // the renderer goes on (else the menu is changed while it is frozen)
  } cases[] = {{"the renderer goes on", true}, {"the next change to the menu", false}};
  constexpr int kDeadline = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedResponder responder;
    ui::ManualMessageQueue queue;
    const std::unique_ptr<CMainFrame> frame = testing::FrameWithMenu(queue);
    ASSERT_TRUE(MenuMovieOnShow(*frame, queue)) << "the preview's movie did not draw";
    CPreview* preview = frame->CentreView()->Preview();
    flashplayer::FlashPlayerControl* player = preview->Player();
    auto* sign = preview->findChild<QLabel*>("previewComing");
    ASSERT_NE(sign, nullptr);
    player->SetAnswerDeadline(kDeadline);
    int silences = 0;
    QObject::connect(player, &flashplayer::FlashPlayerControl::playerNotResponding,
                     [&silences] { ++silences; });

    const qint64 renderer = RendererProcessOf(*player);
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGSTOP), 0);
    // Before, nothing was told until the next change to the menu replaced the page.
    EXPECT_TRUE(RunUntil(30000, [&] { return sign->isVisibleTo(preview); }))
        << "the frozen preview was not told";
    EXPECT_EQ(sign->text(), PlayerSilenceNotice(kDeadline));
    RunFor(3 * kDeadline);
    EXPECT_EQ(silences, 1) << "the silence was told again and again";
    EXPECT_TRUE(responder.Requests().empty()) << "a message box was shown";

    if (c.goesOn) {
      ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGCONT), 0);
    } else {
      PostMessage(frame->MessageHandle(), kApplySelectedTemplateMessage, 0, 0);
      EXPECT_TRUE(MenuMovieOnShow(*frame, queue));
    }
    EXPECT_TRUE(RunUntil(30000, [&] { return !sign->isVisibleTo(preview); })) << sign->text().toStdString();
    // A page that took the frozen one's place lets its process end as soon as it may run.
    ::kill(static_cast<pid_t>(renderer), SIGCONT);
    testing::CloseAfterBuilds(*frame, queue);
  }
}

TEST(PreviewRenderer, AMovieGrowingItsRendererPastTheBoundIsEndedAndToldOnceATemplatesMenuPlaysOn) {
  // Far above what the bundled template's menu makes its renderer hold, far below the bitmaps.
  constexpr std::uint64_t kBound = std::uint64_t(640) << 20;
  ui::ScriptedResponder responder;
  ui::ManualMessageQueue queue;
  const std::unique_ptr<CMainFrame> frame = testing::FrameWithMenu(queue);
  CPreview* preview = frame->CentreView()->Preview();
  flashplayer::FlashPlayerControl* player = preview->Player();
  player->SetRendererMemoryBound(kBound);
  auto* sign = preview->findChild<QLabel*>("previewComing");
  ASSERT_NE(sign, nullptr);
  QStringList told;
  CollectFailures(*player, told);
  ASSERT_TRUE(MenuMovieOnShow(*frame, queue)) << "the preview's movie did not draw";
  const qint64 renderer = RendererProcessOf(*player);
  RunFor(3000);
  EXPECT_TRUE(told.isEmpty()) << told.join("; ").toStdString();
  EXPECT_EQ(RendererProcessOf(*player), renderer) << "the template's menu did not play on";
  EXPECT_FALSE(sign->isVisibleTo(preview)) << sign->text().toStdString();

  // A movie whose script makes 2880 x 2880 bitmaps in a loop, 32 MB each, 1.5 GB in all.
  flashplayer::testing::TinyMovie bitmaps;
  bitmaps.bitmaps = 48;
  bitmaps.trace = "made";
  const auto movie = zentrix::testing::OutputDir() / "bitmaps.swf";
  zentrix::testing::WriteFile(movie, flashplayer::testing::WriteTinyMovie(bitmaps));
  preview->ShowPreviewMovie(QString::fromStdString(movie.string()), "", 200, 100);
  // Before, the renderer went on to hold all the bitmaps, and the preview said nothing.
  ASSERT_TRUE(RunUntil(60000, [&] { return !told.isEmpty(); })) << "the renderer was not ended";
  // Long enough for another round, had the player played the movie again.
  RunFor(3000);
  EXPECT_EQ(told.join("; ").toStdString(), "memory: the movie needed more than 640 MB of memory");
  EXPECT_EQ(RendererProcessOf(*player), 0) << "the movie was played again";
  EXPECT_TRUE(sign->isVisibleTo(preview));
  EXPECT_TRUE(sign->text().startsWith("The preview stopped: the movie needed more than 640 MB of memory.\n"))
      << sign->text().toStdString();
  EXPECT_TRUE(responder.Requests().empty()) << "a message box was shown";

  // The next change to the menu plays again, and the notice goes once its movie is on show.
  PostMessage(frame->MessageHandle(), kApplySelectedTemplateMessage, 0, 0);
  EXPECT_TRUE(MenuMovieOnShow(*frame, queue)) << sign->text().toStdString();
  EXPECT_EQ(told.size(), 1) << told.join("; ").toStdString();
  testing::CloseAfterBuilds(*frame, queue);
}

}  // namespace
}  // namespace zentrix::editor
