// The preview page over a player that tells late: what the player tells of a menu that has been
// replaced never stands over the page of the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <memory>
#include <string>

#include "editor/tests/preview_page_view.h"
#include "editor/ui/preview_page.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor {
namespace {

// A player that plays nothing: the test tells what the player would.
class LatePlayer : public flashplayer::FlashPlayerControl {
 public:
  explicit LatePlayer(QWidget* parent) : FlashPlayerControl(parent) {}
  void StartPage() override {}
  bool PageStarted() const override { return true; }
  void SetMovie(const QString& path) override {
    // As the control does with a file that is no movie: told at once, the movie on show stays.
    if (path == kFallbackMovie && fallbackMissing) {
      emit movieFailed("file", "invalide_preview.swf was not found");
      return;
    }
    AcceptMovie(path);
    movies << path;
  }
  bool IsPlayerReady() const override { return true; }
  bool WaitForPlayer(int) override { return true; }
  int Settle(bool) override { return 0; }
  QWidget* InputWidget() const override { return nullptr; }
  void ReadScriptMemory(std::function<void(double, double)>) override {}
  QStringList movies;
  // The program folder has no fallback movie.
  bool fallbackMissing = false;
};

constexpr char kStop[] = "A script in this movie has taken too long to execute and has been terminated.";

class PreviewNotice : public ::testing::Test {
 protected:
  PreviewNotice()
      : page(nullptr, [this](QWidget* viewport) {
          auto made = std::make_unique<LatePlayer>(viewport);
          player = made.get();
          return made;
        }) {
    page.resize(400, 300);
    page.show();
    sign = page.findChild<QLabel*>("previewComing");
  }
  LatePlayer* player = nullptr;
  CPreview page;
  QLabel* sign = nullptr;
};

TEST_F(PreviewNotice, AStopToldAfterTheMenuWasReplacedLeavesTheNoticeAndTheNextPreviewShows) {
  ASSERT_NE(sign, nullptr);
  // The notices of a menu that replaced the one on show: its preview comes, or none does.
  for (const QString notice : {"Preparing the preview...", "No preview: the template's movie is missing."}) {
    SCOPED_TRACE(notice.toStdString());
    page.ShowPreviewMovie("big.swf", "0xFFFFFF", 200, 100);
    emit player->movieShown(5000);
    ASSERT_FALSE(sign->isVisible());

    page.ShowPreviewNotice(notice);
    // The big menu's script, stopped at last: the player tells it now.
    emit player->scriptStopped(kStop);
    EXPECT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->text(), notice) << "the replaced menu's stop stands over the new menu's page";
    EXPECT_EQ(player->Movie(), kFallbackMovie);

    page.ShowPreviewMovie("small.swf", "0xFFFFFF", 200, 100);
    EXPECT_EQ(player->Movie(), "small.swf");
    emit player->movieShown(20);
    EXPECT_FALSE(sign->isVisible()) << "the new menu's preview stays covered";
    EXPECT_TRUE(player->isVisible());
  }
}

// The player is held up (a big menu's script runs until the player stops it) when the next menu's
// movie is given: the page says that the preview is being prepared, and shows no blank player,
// until that movie is on show.
TEST_F(PreviewNotice, TheNoticeStandsFromTheNextMovieGivenUntilItIsOnShow) {
  ASSERT_NE(sign, nullptr);
  struct Case {
    const char* notice;
    bool fallbackMissing;
  };
  for (const Case& c : {Case{"Preparing the preview...", false}, Case{"Preparing the preview...", true},
                        Case{"No preview: the template's movie is missing.", false}}) {
    SCOPED_TRACE(std::string(c.notice) + (c.fallbackMissing ? ", no fallback movie" : ""));
    player->fallbackMissing = false;
    page.ShowPreviewMovie("big.swf", "0xFFFFFF", 200, 100);
    emit player->movieShown(5000);
    ASSERT_FALSE(sign->isVisible());
    player->fallbackMissing = c.fallbackMissing;

    page.ShowPreviewNotice(c.notice);
    page.ShowPreviewMovie("small.swf", "0xFFFFFF", 200, 100);
    const auto comingOnly = [&](const char* when) {
      SCOPED_TRACE(when);
      QApplication::processEvents();
      EXPECT_TRUE(sign->isVisible()) << "the page is blank";
      EXPECT_EQ(sign->text().toStdString(), "Preparing the preview...");
      EXPECT_FALSE(testing::PageShowsPlayer(page)) << "the held-up player is on show";
      // Covered, not hidden: a hidden player draws nothing, and the movie would never be on show.
      EXPECT_TRUE(player->isVisible()) << "the movie given plays in a hidden player";
    };
    comingOnly("the movie given");
    EXPECT_EQ(player->Movie(), "small.swf");
    // The movie has been read; its first frame comes once the player is free.
    emit player->movieLoaded(200, 100, 12);
    comingOnly("the movie read");

    emit player->movieShown(15000);
    QApplication::processEvents();
    EXPECT_FALSE(sign->isVisible()) << "the notice stays over the new menu's preview";
    EXPECT_TRUE(testing::PageShowsPlayer(page));
  }
}

TEST_F(PreviewNotice, AStopOfTheNextMovieGivenAfterANoticeIsTold) {
  ASSERT_NE(sign, nullptr);
  page.ShowPreviewNotice("Preparing the preview...");
  page.ShowPreviewMovie("stopped.swf", "0xFFFFFF", 200, 100);
  emit player->scriptStopped(kStop);
  emit player->movieShown(15000);
  EXPECT_TRUE(sign->isVisible());
  EXPECT_TRUE(sign->text().contains("stopped its script")) << sign->text().toStdString();
}

TEST_F(PreviewNotice, AStopOfThePreviewOnShowIsTold) {
  ASSERT_NE(sign, nullptr);
  page.ShowPreviewMovie("stopped.swf", "0xFFFFFF", 200, 100);
  emit player->scriptStopped(kStop);
  emit player->movieShown(15000);
  EXPECT_TRUE(sign->isVisible());
  EXPECT_TRUE(sign->text().contains("stopped its script")) << sign->text().toStdString();
  page.ShowPreviewMovie("next.swf", "0xFFFFFF", 200, 100);
  emit player->movieShown(20);
  EXPECT_FALSE(sign->isVisible());
}

}  // namespace
}  // namespace zentrix::editor
