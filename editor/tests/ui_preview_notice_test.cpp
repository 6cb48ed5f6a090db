// The preview page over a player that tells late: what the player tells of a menu that has been
// replaced never stands over the page of the next, and a menu whose movie could not be built is
// never stood for by the movie of the menu before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "editor/commands/frame_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/tests/commands_fixture.h"
#include "editor/tests/inflating_movie.h"
#include "editor/tests/preview_page_view.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/movie_notices.h"
#include "editor/ui/notice_text.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_picker.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/testing/test_output.h"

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

// A preview page on show over a LatePlayer.
struct LatePage {
  LatePage()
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

class PreviewNotice : public ::testing::Test, protected LatePage {};

// The main frame's logic whose window gives the page what the frame shows.
class FramePreviewNotice : public testing::FrameTest, protected LatePage {
 protected:
  FramePreviewNotice() {
    window.onPreviewMovie = [this](const CString& path, const CString& colour, int width, int height) {
      page.ShowPreviewMovie(QString::fromUtf8(path.GetString()), QString::fromUtf8(colour.GetString()), width,
                            height);
    };
    window.onPreviewNotice = [this](const CString& text) {
      page.ShowPreviewNotice(QString::fromUtf8(text.GetString()));
    };
  }
  ~FramePreviewNotice() override {
    window.onPreviewMovie = nullptr;
    window.onPreviewNotice = nullptr;
  }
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

// Whether the picture's outer band of `band` pixels holds nothing but the page's white: no text
// runs into the edges, where it would be cut.
bool EdgesBlank(const QImage& shot, int band) {
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const bool inBand = x < band || y < band || x >= shot.width() - band || y >= shot.height() - band;
      if (inBand && shot.pixel(x, y) != qRgb(255, 255, 255)) return false;
    }
  return true;
}

// A notice holding a long build failure reason: a path with no blank in it, wider than the page,
// wraps inside the path, every character shown; a reason of more lines than the page holds shows
// its start and as many lines as fit, the last ending in an ellipsis. No line runs into the page's
// edges. Before, the label cut the path at both sides of the page, and the top and bottom lines of
// the tall reason (the notice's first line among them), without a sign that anything was cut.
TEST_F(PreviewNotice, ALongNoticeWrapsInsideThePageAndEndsInAnEllipsisWhenCut) {
  ASSERT_NE(sign, nullptr);
  const QString head = "The menu cannot be previewed: its movie could not be built.";
  const QString path = "/home/user/" + QString(150, QChar('p')) + "/menu.swf";
  QString reasons;
  for (int i = 0; i < 200; ++i) reasons += QString("\nreason %1 of the build").arg(i);
  const struct {
    const char* name;
    QString notice;
    bool cut;
  } cases[] = {
      {"a path wider than the page", head + "\n(" + path + " cannot be written)", false},
      {"more lines than the page holds", head + reasons, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.ShowPreviewNotice(c.notice);
    QApplication::processEvents();
    ASSERT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->text(), c.notice);
    EXPECT_TRUE(EdgesBlank(sign->grab().toImage(), 3)) << "a line runs into the page's edges";
    auto* notice = qobject_cast<CNoticeText*>(sign);
    ASSERT_NE(notice, nullptr);
    const QStringList lines = notice->ShownLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(head.left(20))) << lines.front().toStdString();
    const QFontMetrics metrics(sign->font());
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), sign->width());
    EXPECT_LE(lines.size() * metrics.lineSpacing(), sign->height());
    EXPECT_EQ(lines.back().endsWith(QChar(0x2026)), c.cut) << lines.back().toStdString();
    if (!c.cut) {
      EXPECT_EQ(lines.join(QString()), QString(c.notice).remove(QChar('\n')));
    }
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

// The menu's movie is held to the preview bound before the player gets it, as the picker's movies
// are: one that would make more than the bound (a menu of huge pictures inflates past what the
// player's renderer holds) is not given, and the page says why, quoting the movie's path by an
// excerpt. Before, every movie went to the player, whatever it made.
TEST_F(PreviewNotice, AMenuMovieOverThePreviewBoundIsToldNotPlayed) {
  ASSERT_NE(sign, nullptr);
  // A folder name long enough that the notice quotes the path by an excerpt.
  const auto dir = zentrix::testing::OutputDir() / std::string(220, 'd');
  std::filesystem::create_directories(dir);
  const std::uint64_t bound = kMaxPreviewMovieBytes;
  // A plain movie whose header says `length` bytes, on a sparse file as long.
  const auto plain = [&](const char* name, std::uint64_t length) {
    const auto path = dir / name;
    std::string header("FWS\x0a", 4);
    for (int i = 0; i < 4; ++i) header += char((length >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary) << header;
    std::filesystem::resize_file(path, length);
    return path;
  };
  const auto inflating = [&](const char* name, std::uint32_t declared, std::uint64_t body) {
    const auto path = dir / name;
    testing::WriteInflatingMovie(path, declared, body);
    return path;
  };
  const struct {
    const char* name;
    std::filesystem::path movie;
    const char* reason;  // empty: given to the player
  } cases[] = {
      {"a plain movie at the bound", plain("plain-at.swf", bound), ""},
      {"a plain movie one byte past", plain("plain-past.swf", bound + 1),
       "movie too large: the header says 67108865 bytes, more than the 64 MB"},
      {"a body that inflates to the bound", inflating("body-at.swf", std::uint32_t(bound), bound - 8), ""},
      {"a body that inflates one byte past", inflating("body-past.swf", 1000, bound - 8 + 1),
       "movie too large: its compressed body inflates to more than the 64 MB"},
      // A file that is no movie is the player's to refuse (it tells so), as before.
      {"a missing movie", dir / "missing.swf", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.ShowPreviewMovie("before.swf", "0xFFFFFF", 200, 100);
    emit player->movieShown(20);
    const QString path = QString::fromStdString(c.movie.string());
    page.ShowPreviewMovie(path, "0xFFFFFF", 200, 100);
    QApplication::processEvents();
    if (*c.reason == '\0') {
      EXPECT_EQ(player->Movie().toStdString(), c.movie.string());
      EXPECT_TRUE(testing::PageShowsPlayer(page));
      continue;
    }
    EXPECT_EQ(player->Movie().toStdString(), kFallbackMovie)
        << "the movie past the bound was given to the player";
    EXPECT_FALSE(testing::PageShowsPlayer(page)) << "the menu before stands for this one";
    ASSERT_TRUE(sign->isVisible());
    const QString text = sign->text();
    EXPECT_TRUE(text.startsWith("The menu cannot be previewed: ")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(c.movie.filename().string()))) << text.toStdString();
    EXPECT_FALSE(text.contains(path)) << "the whole path quoted: " << text.toStdString();
    // What the player tells late of the movie before leaves the notice standing.
    emit player->movieShown(20);
    EXPECT_TRUE(sign->isVisible());
  }
}

// The player gave up on the menu's movie (its process ended again and again on it): the page says
// so, and why, over the movie until the next movie given is on show. Before, the page hid its
// notice and showed whatever the player had left, a blank page.
TEST_F(PreviewNotice, APlayerThatGaveUpOnTheMovieSaysSoUntilTheNextMovieIsOnShow) {
  ASSERT_NE(sign, nullptr);
  page.ShowPreviewMovie("crashing.swf", "0xFFFFFF", 200, 100);
  emit player->movieFailed("process",
                           "the player's process crashed 2 times in a row while playing this movie");
  QApplication::processEvents();
  ASSERT_TRUE(sign->isVisible());
  EXPECT_TRUE(sign->text().startsWith("The preview stopped: the player's process crashed"))
      << sign->text().toStdString();

  page.ShowPreviewMovie("next.swf", "0xFFFFFF", 200, 100);
  EXPECT_EQ(player->Movie(), "next.swf");
  EXPECT_TRUE(sign->isVisible());
  EXPECT_EQ(sign->text().toStdString(), kPreviewComing);
  emit player->movieShown(20);
  QApplication::processEvents();
  EXPECT_FALSE(sign->isVisible());
  EXPECT_TRUE(testing::PageShowsPlayer(page));

  // A file the player refused leaves its fallback movie on show, as before.
  page.ShowPreviewMovie("missing.swf", "0xFFFFFF", 200, 100);
  emit player->movieFailed("file", "movie file not found: missing.swf");
  EXPECT_FALSE(sign->isVisible());
}

// An edit, Undo or Redo whose movie cannot be built (an item too long for the movie's script) takes
// the menu before it off the page, which says why there is no preview until the movie of a later
// edit is on show.
// A player that does not answer: the page says so over what it showed, and once the player answers
// again, what the page said before (nothing, or its notice) comes back; a movie that comes on show
// meanwhile ends the silence, and an answer after it brings nothing back.
TEST_F(PreviewNotice, APlayerThatDoesNotAnswerIsToldUntilItAnswersThenThePageSaysWhatItSaidBefore) {
  ASSERT_NE(sign, nullptr);
  const QString stopped = PlayerFailureNotice("process", "the player's process crashed 2 times in a row");
  const struct {
    const char* name;
    std::function<void()> before;  // what the page shows when the player falls silent
    bool shownAfter;               // a movie comes on show before the player answers
    bool signAfter;                // the sign stands once the player has answered
    QString textAfter;
  } cases[] = {
      {"a movie on show", [] {}, false, false, {}},
      {"a stopped player's notice",
       [&] { emit player->movieFailed("process", "the player's process crashed 2 times in a row"); }, false,
       true, stopped},
      {"a movie on show before the answer",
       [&] { emit player->movieFailed("process", "the player's process crashed 2 times in a row"); },
       true,
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.ShowPreviewMovie("menu.swf", "0xFFFFFF", 200, 100);
    emit player->movieShown(20);
    c.before();
    emit player->playerNotResponding();
    emit player->playerNotResponding();
    EXPECT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->text(), PlayerSilenceNotice(player->AnswerDeadline()));
    if (c.shownAfter) {
      page.ShowPreviewMovie("next.swf", "0xFFFFFF", 200, 100);
      emit player->movieShown(20);
    }
    emit player->playerResponding();
    EXPECT_EQ(sign->isVisible(), c.signAfter);
    if (c.signAfter) {
      EXPECT_EQ(sign->text(), c.textAfter);
    } else {
      EXPECT_TRUE(testing::PageShowsPlayer(page));
    }
  }
}

// Runs the event loop until `done` or for at most `milliseconds`.
template <typename Done>
bool RunEventsUntil(int milliseconds, Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A movie given that is slow to come on show, whatever holds the player up (a helper process of its
// engine stopped, a cold start): within a few seconds the page says that the preview is being
// prepared, over the menu before it, until the movie is on show. A stop of the movie's script told
// meanwhile stands; while the player is silent, the page says so, and what it says once the player
// answers is that the preview is being prepared. Before, the page said nothing for as long as the
// player took, 30 s and more.
TEST_F(PreviewNotice, AMovieSlowToShowIsToldBeingPreparedUntilItIsOnShow) {
  ASSERT_NE(sign, nullptr);
  const struct {
    const char* name;
    std::function<void()> meanwhile;  // what the player tells before the movie has come on show
    const char* told;                 // what the sign says once the movie is late
  } cases[] = {
      {"nothing told", [] {}, kPreviewComing},
      {"a stop of its script", [&] { emit player->scriptStopped(kStop); }, "stopped its script"},
      {"a silent player that answers again",
       [&] {
         emit player->playerNotResponding();
         RunEventsUntil(kPreviewSlowMilliseconds * 3 / 2, [] { return false; });
         emit player->playerResponding();
       },
       kPreviewComing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.ShowPreviewMovie("before.swf", "0xFFFFFF", 200, 100);
    emit player->movieShown(20);
    ASSERT_FALSE(sign->isVisible());

    page.ShowPreviewMovie("slow.swf", "0xFFFFFF", 200, 100);
    QApplication::processEvents();
    EXPECT_FALSE(sign->isVisible()) << "told before the movie had time to show";
    c.meanwhile();
    EXPECT_TRUE(RunEventsUntil(kPreviewSlowMilliseconds * 3, [&] { return sign->isVisible(); }))
        << "nothing told of a movie that does not show";
    EXPECT_TRUE(sign->text().contains(c.told)) << sign->text().toStdString();
    EXPECT_TRUE(player->isVisible()) << "the movie given plays in a hidden player";

    emit player->movieShown(30000);
    QApplication::processEvents();
    EXPECT_EQ(sign->isVisible(), c.told != kPreviewComing) << sign->text().toStdString();
  }
  // A movie on show in time is never covered.
  page.ShowPreviewMovie("quick.swf", "0xFFFFFF", 200, 100);
  emit player->movieShown(20);
  RunEventsUntil(kPreviewSlowMilliseconds * 3 / 2, [] { return false; });
  EXPECT_FALSE(sign->isVisible()) << sign->text().toStdString();
}

// The template picker over a LatePlayer, with the program folder of the widget tests whose
// templates' preview movies are whole (an empty stage).
struct LatePicker {
  LatePicker()
      : dir(testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program")),
        picker(CString(dir.string()), nullptr, nullptr, [this](QWidget* parent) {
          auto made = std::make_unique<LatePlayer>(parent);
          player = made.get();
          return made;
        }) {
    const char bytes[] = {'F', 'W', 'S', 6, 15, 0, 0, 0, 0, 0, 12, 1, 0, 0, 0};
    for (const char* movie : {"Glass/v.swf", "Glass/h.swf", "Flat/v.swf"})
      testing::WriteText(dir / "Templates" / "Blue" / movie, std::string(bytes, sizeof bytes));
    picker.resize(640, 480);
    picker.show();
  }
  std::filesystem::path dir;
  LatePlayer* player = nullptr;
  CSelTemplate picker;
};

class PickerPreviewNotice : public ::testing::Test, protected LatePicker {};

// A template's movie that is slow to come on show in the picker's preview, whatever holds the
// player up (its renderer stopped): within a few seconds the preview says that it is being
// prepared, until the movie is on show; a failure told meanwhile says more and stands. A movie on
// show in time is never covered. Before, the preview stayed blank for as long as the player took.
TEST_F(PickerPreviewNotice, AMovieSlowToShowIsToldBeingPreparedUntilItIsOnShow) {
  ASSERT_TRUE(picker.LoadTemplateCatalogue());
  ASSERT_GE(picker.Entries().size(), 2u);
  const QLabel* notice = picker.MovieNotice();
  const struct {
    const char* name;
    std::function<void()> late;  // what the player tells once the movie is late
    const char* told;            // what the preview says then
  } cases[] = {
      {"on show at last", [&] { emit player->movieShown(30000); }, nullptr},
      {"given up on", [&] { emit player->movieFailed("load", "not a movie the player plays"); },
       "cannot be played"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    picker.SetCurrentEntry(0);
    emit player->movieShown(20);
    ASSERT_FALSE(notice->isVisible()) << notice->text().toStdString();

    picker.SetCurrentEntry(1);
    ASSERT_EQ(player->Movie(), picker.PlayedMovie());
    QApplication::processEvents();
    EXPECT_FALSE(notice->isVisible()) << "told before the movie had time to show";
    EXPECT_TRUE(RunEventsUntil(kPreviewSlowMilliseconds * 3, [&] { return notice->isVisible(); }))
        << "nothing told of a movie that does not show";
    EXPECT_EQ(notice->text(), kPreviewComing);
    c.late();
    QApplication::processEvents();
    EXPECT_EQ(notice->isVisible(), c.told != nullptr) << notice->text().toStdString();
    if (c.told != nullptr) {
      EXPECT_TRUE(notice->text().contains(c.told)) << notice->text().toStdString();
    }
  }
  // A movie on show in time is never covered.
  picker.SetCurrentEntry(0);
  emit player->movieShown(20);
  RunEventsUntil(kPreviewSlowMilliseconds * 3 / 2, [] { return false; });
  EXPECT_FALSE(notice->isVisible()) << notice->text().toStdString();
}

TEST_F(FramePreviewNotice, AnEditWhoseMovieCannotBeBuiltLeavesNoOlderMenuOnShow) {
  ASSERT_NE(sign, nullptr);
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  emit player->movieShown(20);
  ASSERT_TRUE(testing::PageShowsPlayer(page));

  const auto rename = [this](const std::string& text) {
    return frame.Editor().Edit([text](CMenuData& data) {
      data.root->next->text = CString(text);
      return true;
    });
  };
  struct Step {
    const char* road;
    std::function<bool()> take;
    bool built;
  };
  const Step steps[] = {
      {"an edit refused", [&] { return rename("Novel " + std::string(1100 * 1024, 'n')); }, false},
      {"an edit built", [&] { return rename("Home again"); }, true},
      {"an undo refused", [this] { return frame.Editor().Undo(); }, false},
      {"a redo built", [this] { return frame.Editor().Redo(); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.road);
    const std::size_t previews = window.previews.size();
    if (!step.built) boxes.Answer(IDOK);  // the box that says why the movie was not written
    ASSERT_TRUE(step.take());
    ASSERT_TRUE(WaitForJobs());
    QApplication::processEvents();
    if (step.built) {
      ASSERT_EQ(window.previews.size(), previews + 1);
      EXPECT_EQ(player->Movie().toStdString(), window.previews.back());
      emit player->movieShown(20);
      QApplication::processEvents();
      EXPECT_FALSE(sign->isVisible()) << sign->text().toStdString();
      EXPECT_TRUE(testing::PageShowsPlayer(page));
      EXPECT_EQ(frame.ShownPreview().str(), window.previews.back());
      continue;
    }
    EXPECT_EQ(window.previews.size(), previews);
    EXPECT_TRUE(sign->isVisible()) << "the menu before the edit stands as the document's";
    EXPECT_EQ(sign->text().toStdString().rfind("The menu cannot be previewed: ", 0), 0u)
        << sign->text().toStdString();
    EXPECT_TRUE(sign->text().contains("too long")) << sign->text().toStdString();
    EXPECT_FALSE(testing::PageShowsPlayer(page));
    EXPECT_EQ(player->Movie().toStdString(), kFallbackMovie);
    EXPECT_TRUE(frame.ShownPreview().IsEmpty()) << "the file of the menu before stays";
    // The player tells late of what it had: the notice stands.
    emit player->movieShown(20);
    QApplication::processEvents();
    EXPECT_TRUE(sign->isVisible());
    EXPECT_FALSE(testing::PageShowsPlayer(page));
  }
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

}  // namespace
}  // namespace zentrix::editor
