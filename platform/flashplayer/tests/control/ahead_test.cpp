// The player instance built ahead: once a movie is on show, the page builds the web player's
// instance for the next movie, with the same load options, and the next movie of the same folder
// goes into it. A movie of another folder (another base for its relative names) gets an instance
// of its own, and its relative links still resolve in its own folder. Until a movie goes into it,
// the instance built ahead keeps its audio output suspended.
#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/control/page_answer.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/flashplayer/web_player_control.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::PageAnswer;
using testing::RunUntil;

// A tiny movie in folder (under the test's output folder) that traces its name and, when link is
// given, opens it in its own window.
QString AheadMovie(const std::string& folder, const std::string& name, const std::string& link = "") {
  testing::TinyMovie m;
  m.trace = name;
  m.link_url = link;
  const auto dir = zentrix::testing::OutputDir() / folder;
  std::filesystem::create_directories(dir);
  zentrix::testing::WriteFile(dir / (name + ".swf"), testing::WriteTinyMovie(m));
  return QString::fromStdString((dir / (name + ".swf")).string());
}

// A shown control with the first movie on show, and what it reported.
struct AheadWatch {
  WebPlayerControl control;
  std::vector<QString> traces;
  QStringList links;
  QStringList failures;
  int shown = 0;
  explicit AheadWatch(const QString& first) {
    QObject::connect(&control, &WebPlayerControl::traceLine,
                     [this](const QString& t) { traces.push_back(t); });
    QObject::connect(&control, &WebPlayerControl::linkRequested,
                     [this](const QString& url, const QString&) { links << url; });
    QObject::connect(&control, &WebPlayerControl::movieShown, [this](double) { ++shown; });
    QObject::connect(
        &control, &WebPlayerControl::movieFailed,
        [this](const QString& kind, const QString& message) { failures << kind + ": " + message; });
    control.resize(200, 100);
    control.show();
    control.SetMovie(first);
    EXPECT_TRUE(RunUntil(60000, [this] { return shown == 1; })) << "the first movie never came on show";
  }
};

// Gives the movie once the page has an instance ready for it, then waits until it is on show.
void ShowOnceAhead(AheadWatch& watch, const QString& movie) {
  WebPlayerControl& control = watch.control;
  ASSERT_TRUE(RunUntil(60000, [&] { return PageAnswer(control, "zentrixHost.instanceAhead()").toBool(); }))
      << "no instance was built ahead for " << movie.toStdString();
  const int before = watch.shown;
  control.SetMovie(movie);
  ASSERT_TRUE(RunUntil(60000, [&] { return watch.shown > before; }))
      << movie.toStdString() << " never came on show";
}

TEST(PlayerAhead, MoviesOfOneFolderGoIntoInstancesBuiltAhead) {
  AheadWatch watch(AheadMovie("one", "first"));
  WebPlayerControl& control = watch.control;
  for (const char* name : {"second", "third", "fourth"}) ShowOnceAhead(watch, AheadMovie("one", name));
  EXPECT_EQ(PageAnswer(control, "zentrixHost.moviesBuiltAhead()").toInt(), 3);
  // Every movie played, in its turn, and nothing failed.
  EXPECT_TRUE(RunUntil(60000, [&] { return !watch.traces.empty() && watch.traces.back() == "fourth"; }));
  for (const char* name : {"first", "second", "third", "fourth"})
    EXPECT_EQ(std::count(watch.traces.begin(), watch.traces.end(), QString(name)), 1) << name;
  EXPECT_TRUE(watch.failures.isEmpty()) << watch.failures.join("; ").toStdString();
  // A few elements serve them all: the one on show and the one built ahead.
  EXPECT_LE(PageAnswer(control, "zentrixHost.playersMade()").toInt(), 3);
}

TEST(PlayerAhead, AMovieOfAnotherFolderLinksInItsOwnFolder) {
  AheadWatch watch(AheadMovie("here", "from here"));
  WebPlayerControl& control = watch.control;
  // The instance built for the first folder's movies does not take this one: its relative link
  // resolves in its own folder.
  ShowOnceAhead(watch, AheadMovie("there", "from there", "next.html"));
  ASSERT_TRUE(RunUntil(60000, [&] { return watch.links.size() == 1; })) << "no link came";
  const QString there =
      QUrl::fromLocalFile(
          QString::fromStdString((zentrix::testing::OutputDir() / "there" / "next.html").string()))
          .toString();
  EXPECT_EQ(watch.links[0], there);
  EXPECT_EQ(PageAnswer(control, "zentrixHost.moviesBuiltAhead()").toInt(), 0);
  // The next movie of that folder goes into an instance built for it, and links there too.
  ShowOnceAhead(watch, AheadMovie("there", "there again", "next.html"));
  ASSERT_TRUE(RunUntil(60000, [&] { return watch.links.size() == 2; })) << "no second link came";
  EXPECT_EQ(watch.links[1], there);
  EXPECT_EQ(PageAnswer(control, "zentrixHost.moviesBuiltAhead()").toInt(), 1);
  EXPECT_TRUE(RunUntil(60000, [&] { return !watch.traces.empty() && watch.traces.back() == "there again"; }));
  EXPECT_TRUE(watch.failures.isEmpty()) << watch.failures.join("; ").toStdString();
}

// The state of the page's audio outputs: "ahead" (of the instance built ahead), "shown" (of the one
// on show) or "running" (how many run).
QString AudioState(WebPlayerControl& control, const QString& which) {
  return PageAnswer(control,
                    which == "running"
                        ? "String(zentrixHost.audioStates().open.filter((s) => s === 'running').length)"
                        : "zentrixHost.audioStates()." + which)
      .toString();
}

// Waits until the page has an instance built ahead with its output suspended, and the output of the
// movie on show alone runs.
void ExpectAheadStandsStill(WebPlayerControl& control, const char* next) {
  ASSERT_TRUE(RunUntil(60000,
                       [&] {
                         return PageAnswer(control, "zentrixHost.instanceAhead()").toBool() &&
                                AudioState(control, "ahead") == "suspended";
                       }))
      << "the output of the instance built ahead for " << next << " is "
      << AudioState(control, "ahead").toStdString();
  EXPECT_TRUE(RunUntil(60000, [&] { return AudioState(control, "running") == "1"; }))
      << AudioState(control, "running").toStdString() << " outputs run";
}

TEST(PlayerAhead, TheInstanceBuiltAheadStaysSilentUntilAMovieGoesIntoIt) {
  AheadWatch watch(AheadMovie("silent", "first"));
  WebPlayerControl& control = watch.control;
  // An output renders silence all along, even with nothing to play.
  for (const char* name : {"second", "third"}) {
    ExpectAheadStandsStill(control, name);
    ShowOnceAhead(watch, AheadMovie("silent", name));
    EXPECT_TRUE(RunUntil(60000, [&] { return AudioState(control, "shown") == "running"; }))
        << "the output of " << name << " on show is " << AudioState(control, "shown").toStdString();
  }
  // Each movie went into the instance built for it, and played.
  EXPECT_EQ(PageAnswer(control, "zentrixHost.moviesBuiltAhead()").toInt(), 2);
  EXPECT_TRUE(RunUntil(60000, [&] { return !watch.traces.empty() && watch.traces.back() == "third"; }));
  EXPECT_TRUE(watch.failures.isEmpty()) << watch.failures.join("; ").toStdString();

  // Hidden, no output runs; shown again, the one on show runs again, the one built ahead not.
  ExpectAheadStandsStill(control, "fourth");
  control.hide();
  EXPECT_TRUE(RunUntil(60000, [&] { return AudioState(control, "running") == "0"; }))
      << AudioState(control, "running").toStdString() << " outputs run while hidden";
  control.show();
  EXPECT_TRUE(RunUntil(60000, [&] { return AudioState(control, "shown") == "running"; }))
      << "the output on show is " << AudioState(control, "shown").toStdString() << " once shown again";
  EXPECT_EQ(AudioState(control, "ahead").toStdString(), "suspended");
}

}  // namespace
}  // namespace zentrix::flashplayer
