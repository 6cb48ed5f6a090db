// When the template picker's player control starts: it waits until the first preview is on show
// (or the user turns to the picker), so that its cold start does not compete with the first
// preview's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <optional>

#include "editor/tests/preview_page_view.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/testing/test_host.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

using flashplayer::FlashPlayerControl;

using flashplayer::testing::RunUntil;
using testing::PageShowsPlayer;

class PlayerStart : public ::testing::Test {
 protected:
  void SetUp() override {
    movie_ = zentrix::testing::OutputDir() / "tiny.swf";
    zentrix::testing::WriteFile(movie_,
                                flashplayer::testing::WriteTinyMovie(flashplayer::testing::TinyMovie{}));
    program_ = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
  }
  QString Movie() const { return QString::fromStdString(movie_.string()); }
  // Writes the movie under that name in the test's output folder; its path.
  static QString WriteMovie(const char* name, const flashplayer::testing::TinyMovie& movie) {
    const auto path = zentrix::testing::OutputDir() / name;
    zentrix::testing::WriteFile(path, flashplayer::testing::WriteTinyMovie(movie));
    return QString::fromStdString(path.string());
  }
  // Writes a movie whose script never ends (the player stops it after its time); its path.
  QString EndlessMovie() const { return WriteMovie("endless.swf", endless_); }
  const flashplayer::testing::TinyMovie endless_ = [] {
    flashplayer::testing::TinyMovie movie;
    movie.endless_loop = true;
    return movie;
  }();
  std::filesystem::path movie_;
  std::filesystem::path program_;
};

TEST_F(PlayerStart, ThePickersPlayerStartsOnceTheFirstPreviewIsOnShow) {
  // No latest start: however long the preview's cold start takes, only its first movie on show
  // starts the picker's player.
  CSelTemplateAndPreviewView view(CString(program_.string()), nullptr, nullptr, -1);
  view.resize(800, 600);
  view.show();  // the picker's page is the one on show, as when the main window opens
  FlashPlayerControl* picker = view.Picker()->Player();
  FlashPlayerControl* preview = view.Preview()->Player();
  QApplication::processEvents();
  EXPECT_FALSE(picker->PageStarted());

  // The preview's movie has been read (its first frame comes next): the picker still waits.
  bool loaded = false;
  bool pickerStartedOnLoad = true;
  QObject::connect(preview, &FlashPlayerControl::movieLoaded, [&] {
    if (!loaded) pickerStartedOnLoad = picker->PageStarted();
    loaded = true;
  });
  bool shown = false;
  QObject::connect(preview, &FlashPlayerControl::movieShown, [&] { shown = true; });
  view.SetActivePage(kPreviewPage);
  preview->SetMovie(Movie());
  ASSERT_TRUE(RunUntil(60000, [&] { return shown; })) << "the preview's movie did not show";
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(pickerStartedOnLoad) << "the picker's player started before the first preview showed";
  EXPECT_TRUE(picker->PageStarted());
  EXPECT_TRUE(picker->WaitForPlayer(60000));
}

TEST_F(PlayerStart, ThePickersPlayerStartsAtTheLatestStartWhenNoPreviewCame) {
  CSelTemplateAndPreviewView view(CString(program_.string()), nullptr, nullptr, 200);
  view.show();
  view.SetActivePage(kPreviewPage);
  FlashPlayerControl* picker = view.Picker()->Player();
  EXPECT_FALSE(picker->PageStarted());
  EXPECT_TRUE(RunUntil(60000, [&] { return picker->PageStarted(); }))
      << "the picker's player did not start at its latest start";
}

TEST_F(PlayerStart, TurningToThePickerStartsItsPlayer) {
  CSelTemplateAndPreviewView view(CString(program_.string()), nullptr);
  view.show();
  // The sheet's two pages, the picker first and shown.
  const CSelTemplateAndPreview* sheet = view.Sheet();
  ASSERT_EQ(sheet->count(), 2);
  EXPECT_EQ(sheet->widget(kPickerPage), view.Picker());
  EXPECT_EQ(sheet->tabText(kPickerPage), "Template List");
  EXPECT_EQ(sheet->widget(kPreviewPage), view.Preview());
  EXPECT_EQ(sheet->tabText(kPreviewPage), "Preview");
  EXPECT_EQ(view.ActivePage(), kPickerPage);
  FlashPlayerControl* picker = view.Picker()->Player();
  view.SetActivePage(kPreviewPage);
  EXPECT_FALSE(picker->PageStarted());
  view.SetActivePage(kPickerPage);
  EXPECT_TRUE(picker->PageStarted());
}

// The sign over the preview page that the preview is on its way: there while the player starts,
// gone once the first movie is on show; when the player cannot load it says so and stays.
TEST_F(PlayerStart, ThePreviewPageShowsThatThePreviewIsComingUntilItsFirstMovieIsOnShow) {
  CPreview page;
  page.resize(400, 300);
  page.show();
  const auto* sign = page.findChild<QLabel*>("previewComing");
  ASSERT_NE(sign, nullptr) << "the preview page shows no sign while the player starts";
  EXPECT_TRUE(sign->isVisible());
  EXPECT_EQ(sign->geometry(), page.viewport()->rect());
  bool shown = false;
  QObject::connect(page.Player(), &FlashPlayerControl::movieShown, [&] { shown = true; });
  page.Player()->SetMovie(Movie());
  ASSERT_TRUE(RunUntil(60000, [&] { return shown; })) << "the movie did not show";
  EXPECT_FALSE(sign->isVisible()) << "the sign stayed over the movie on show";
}

// A menu whose script the player stops (it ran longer than the player allows) shows an empty
// stage: the page says why over it, until the next movie is on show.
TEST_F(PlayerStart, ThePreviewPageSaysSoWhenThePlayerStopsTheMenusScript) {
  CPreview page;
  page.resize(400, 300);
  page.show();
  int shown = 0;
  QObject::connect(page.Player(), &FlashPlayerControl::movieShown, [&] { ++shown; });
  page.ShowPreviewMovie(EndlessMovie(), "0xFFFFFF", endless_.width, endless_.height);
  ASSERT_TRUE(RunUntil(90000, [&] { return shown == 1; })) << "the movie did not show";
  const auto* sign = page.findChild<QLabel*>("previewComing");
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->isVisible()) << "an empty stage without a word";
  EXPECT_TRUE(sign->text().contains("stopped its script")) << sign->text().toStdString();
  EXPECT_TRUE(sign->text().contains("too long")) << sign->text().toStdString();

  page.ShowPreviewMovie(Movie(), "0xFFFFFF", 200, 100);
  ASSERT_TRUE(RunUntil(60000, [&] { return shown == 2; })) << "the next movie did not show";
  EXPECT_FALSE(sign->isVisible()) << "the sign stayed over a movie whose script ran";
}

// Another menu takes the place of the one on show: its movie goes at once, and the notice stands
// until the new menu's own preview is on show.
TEST_F(PlayerStart, ANoticeTakesTheMovieOnShowAwayUntilTheNextPreviewIsOnShow) {
  flashplayer::testing::TinyMovie other;
  other.trace = "the next menu";
  const QString next = WriteMovie("next.swf", other);
  CPreview page;
  page.resize(400, 300);
  page.show();
  int shown = 0;
  QObject::connect(page.Player(), &FlashPlayerControl::movieShown, [&] { ++shown; });
  page.ShowPreviewMovie(Movie(), "0xFFFFFF", 200, 100);
  ASSERT_TRUE(RunUntil(60000, [&] { return shown == 1; })) << "the movie did not show";
  const auto* sign = page.findChild<QLabel*>("previewComing");
  ASSERT_NE(sign, nullptr);
  ASSERT_FALSE(sign->isVisible());

  page.ShowPreviewNotice("Preparing the preview...");
  EXPECT_TRUE(sign->isVisible());
  EXPECT_EQ(sign->text(), "Preparing the preview...");
  EXPECT_FALSE(page.Player()->isVisible()) << "the old menu's movie stays on show";
  // What the player shows in its place does not end the notice.
  RunUntil(3000, [&] { return shown == 2; });
  EXPECT_TRUE(sign->isVisible());

  const int before = shown;
  page.ShowPreviewMovie(next, "0xFFFFFF", 200, 100);
  ASSERT_TRUE(RunUntil(60000, [&] { return shown > before; })) << "the next preview did not show";
  EXPECT_FALSE(sign->isVisible()) << "the notice stayed over the next preview";
  EXPECT_TRUE(page.Player()->isVisible());
}

// The next menu's movie is given while the player is held up by the replaced menu's script (it
// runs until the player stops it): the notice stands, over a hidden player, until that movie is on
// show.
TEST_F(PlayerStart, TheNoticeStandsWhileTheReplacedMenusScriptHoldsThePlayerUp) {
  CPreview page;
  page.resize(400, 300);
  page.show();
  bool loaded = false;
  int shown = 0;
  QObject::connect(page.Player(), &FlashPlayerControl::movieLoaded, [&] { loaded = true; });
  QObject::connect(page.Player(), &FlashPlayerControl::movieShown, [&] { ++shown; });
  page.ShowPreviewMovie(EndlessMovie(), "0xFFFFFF", endless_.width, endless_.height);
  ASSERT_TRUE(RunUntil(60000, [&] { return loaded; })) << "the endless movie did not load";

  page.ShowPreviewNotice("Preparing the preview...");
  page.ShowPreviewMovie(Movie(), "0xFFFFFF", 200, 100);
  const auto* sign = page.findChild<QLabel*>("previewComing");
  ASSERT_NE(sign, nullptr);
  const int before = shown;
  bool blank = false;
  const bool came = RunUntil(90000, [&] {
    if (shown > before) return true;
    blank =
        blank || !sign->isVisible() || PageShowsPlayer(page) || sign->text() != "Preparing the preview...";
    return false;
  });
  ASSERT_TRUE(came) << "the next preview did not show";
  EXPECT_FALSE(blank) << "the notice went before the next preview was on show";
  EXPECT_FALSE(sign->isVisible());
  EXPECT_TRUE(PageShowsPlayer(page));
}

// The next menu's first frame runs a script for seconds (as a menu of many items does) after the
// replaced menu's movie was on show: the notice stands over the page, which never shows the
// replaced menu's picture, until that frame has run and been drawn.
TEST_F(PlayerStart, TheNoticeStandsWhileTheNextMenusFirstFrameRunsItsLongScript) {
  flashplayer::testing::TinyMovie slow;
  slow.busy_milliseconds = 3000;
  slow.trace = "the first frame's script has run";
  const QString next = WriteMovie("slow.swf", slow);
  CPreview page;
  page.resize(400, 300);
  page.show();
  int shown = 0;
  bool ran = false;
  bool ranWhenShown = false;
  QObject::connect(page.Player(), &FlashPlayerControl::traceLine,
                   [&](const QString& text) { ran = ran || text == QString::fromStdString(slow.trace); });
  QObject::connect(page.Player(), &FlashPlayerControl::movieShown, [&] {
    ++shown;
    ranWhenShown = ran;
  });
  page.ShowPreviewMovie(Movie(), "0xFFFFFF", 200, 100);
  ASSERT_TRUE(RunUntil(60000, [&] { return shown == 1; })) << "the movie did not show";
  ASSERT_TRUE(PageShowsPlayer(page));

  page.ShowPreviewNotice("Preparing the preview...");
  page.ShowPreviewMovie(next, "0xFFFFFF", slow.width, slow.height);
  const auto* sign = page.findChild<QLabel*>("previewComing");
  ASSERT_NE(sign, nullptr);
  bool uncovered = false;
  const bool came = RunUntil(90000, [&] {
    if (shown > 1) return true;
    uncovered = uncovered || !sign->isVisible() || PageShowsPlayer(page);
    return false;
  });
  ASSERT_TRUE(came) << "the next preview did not show";
  EXPECT_TRUE(ranWhenShown) << "the notice went before the next menu's first frame had run";
  EXPECT_FALSE(uncovered) << "the page showed its player before the next menu was on show";
  EXPECT_FALSE(sign->isVisible());
  EXPECT_TRUE(PageShowsPlayer(page));
}

TEST_F(PlayerStart, ThePreviewPageSaysSoWhenThePlayerCannotLoad) {
  std::optional<flashplayer::testing::ScopedUnloadablePlayer> unloadable(
      std::in_place, zentrix::testing::OutputDir() / "no-player");
  CPreview page;
  unloadable.reset();
  page.resize(400, 300);
  page.show();
  bool failed = false;
  QObject::connect(page.Player(), &FlashPlayerControl::playerFailed, [&] { failed = true; });
  ASSERT_TRUE(RunUntil(60000, [&] { return failed; }));
  const auto* sign = page.findChild<QLabel*>("previewComing");
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->isVisible());
  EXPECT_TRUE(sign->text().contains("cannot be shown")) << sign->text().toStdString();
}

}  // namespace
}  // namespace zentrix::editor
