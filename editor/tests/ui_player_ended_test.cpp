// The start-up player check against a player whose process ends (crashed or killed): the player is
// there, so the preview tells of the end and the program neither asks for the download page nor
// closes; only a player that cannot load at all asks.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/menu_app.h"
#include "editor/logic/menu_editor.h"
#include "editor/resources/editor_strings.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "menu/builder/menu_builder.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/testing/test_host.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor {
namespace {

using flashplayer::testing::RunUntil;

// The editor's start-up (as the program makes it) over a program folder with the bundled template's
// parts: the preview's player answers the check within `checkMilliseconds`.
class StartupWithEndingPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
    testing::CopyComponentFiles(
        std::filesystem::path(ZENTRIX_PROGRAM_FOLDER) / "Templates" / "Standard" / "Ocean", program_);
  }
  void TearDown() override {
    if (!frame_) return;
    EXPECT_TRUE(RunUntil(60000, [&] {
      queue_.Drain();
      return frame_->Builder()->Jobs().empty();
    }));
    frame_->SetModified(false);
    frame_->close();
  }
  // Runs InitInstance; `afterWatch` runs once the window is there and the check is armed.
  void Start(int checkMilliseconds, const std::function<void(flashplayer::FlashPlayerControl&)>& afterWatch) {
    StartupServices services;
    services.player.watchPlayerVersion = [&, checkMilliseconds](auto answer) {
      flashplayer::FlashPlayerControl* player = frame_->CentreView()->Preview()->Player();
      flashplayer::WhenPlayerAnswers(player, checkMilliseconds, [this, answer](std::optional<int> version) {
        answered_ = true;
        answer(version);
      });
      if (afterWatch) afterWatch(*player);
    };
    services.player.openUrl = [this](const std::string& url) { opened_.push_back(url); };
    services.createMainWindow = [&] {
      frame_ = std::make_unique<CMainFrame>(CString(program_.string()));
      return true;
    };
    services.showMainWindow = [&] {
      frame_->resize(1200, 800);
      frame_->show();
    };
    services.postApplyTemplate = [&] { PostMessage(frame_->MessageHandle(), kApplyTemplateMessage, 0, 0); };
    services.quit = [this] { quit_ = true; };
    ASSERT_TRUE(InitInstance({}, services));
  }
  // No player question was asked, nothing quit the program, and its window is still open.
  void ExpectStillOpenUnasked() {
    for (const auto& request : responder_.Requests())
      EXPECT_NE(request.text, ui::LoadString(kIdsPlayerMissing)) << "the missing-player question was asked";
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(quit_) << "the program was closed";
    ASSERT_NE(frame_, nullptr);
    EXPECT_TRUE(frame_->isVisible());
  }

  std::filesystem::path program_;
  ui::ManualMessageQueue queue_;
  ui::ScriptedResponder responder_;
  std::unique_ptr<CMainFrame> frame_;
  std::vector<std::string> opened_;
  bool answered_ = false;
  bool quit_ = false;
};

TEST_F(StartupWithEndingPlayer, AStoppedPreviewToldByItsPlayerNeitherAsksNorCloses) {
  // The time is up at once: what the player told before then decides the check. Before, the
  // player that had told its process ended counted as missing: the question, then the quit.
  Start(0, [](flashplayer::FlashPlayerControl& player) {
    emit player.movieFailed("process", "the player's process was killed 2 times in a row");
  });
  queue_.Drain();  // the start-up template is applied
  EXPECT_TRUE(RunUntil(10000, [&] { return answered_; }));
  EXPECT_GT(frame_->Editor().History().Count(), 0);
  ExpectStillOpenUnasked();
}

TEST(PlayerCheckAnswer, APlayerThatCannotLoadAtAllAnswersNoVersion) {
  const flashplayer::testing::ScopedUnloadablePlayer unloadable(zentrix::testing::OutputDir() / "no-player");
  const std::unique_ptr<flashplayer::FlashPlayerControl> control = flashplayer::CreatePlayerControl();
  std::optional<std::optional<int>> answer;
  flashplayer::WhenPlayerAnswers(control.get(), 20000, [&](std::optional<int> version) { answer = version; });
  ASSERT_TRUE(RunUntil(20000, [&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::optional<int>(0)) << "a missing player is asked about";
}

}  // namespace
}  // namespace zentrix::editor
