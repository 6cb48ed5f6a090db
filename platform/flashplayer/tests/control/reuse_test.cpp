// The player control over many movies: its page makes its player elements once and plays every
// movie in one of them, since the web player keeps each element it made alive for good; a burst
// of movies leaves no player instances (and their audio outputs) behind; after a number of movies
// the web player goes on in a fresh realm and the old realm goes.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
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
using testing::RunFor;
using testing::RunUntil;

// Counts the audio contexts of the page and its frames from the start of each document: every
// one made, and those not closed.
constexpr char kAudioContextCount[] = R"js(
(() => {
  const Native = window.AudioContext;
  const counts = window.top.zentrixTestAudioCounts || (window.top.zentrixTestAudioCounts = { made: [], most: 0 });
  const open = () => counts.made.filter((c) => c.state !== "closed").length;
  window.AudioContext = class extends Native {
    constructor(...options) {
      super(...options);
      counts.made.push(this);
      counts.most = Math.max(counts.most, open());
    }
  };
  window.zentrixTestAudio = () => [counts.made.length, open(), counts.most];
})();
)js";

// A tiny movie that traces its name, with its own background colour, written for the test.
QString NamedMovie(const std::string& name, int index) {
  testing::TinyMovie m;
  m.trace = name;
  m.background[1] = static_cast<std::uint8_t>(0x20 * (index % 8));
  const auto movie = zentrix::testing::OutputDir() / (name + ".swf");
  zentrix::testing::WriteFile(movie, testing::WriteTinyMovie(m));
  return QString::fromStdString(movie.string());
}

TEST(PlayerReuse, SuccessiveMoviesPlayInTheSamePlayerElements) {
  constexpr int kMovies = 8;
  WebPlayerControl control;
  control.resize(200, 100);
  control.show();
  std::vector<QString> traces;
  int shown = 0;
  QObject::connect(&control, &WebPlayerControl::traceLine,
                   [&](const QString& text) { traces.push_back(text); });
  QObject::connect(&control, &WebPlayerControl::movieShown, [&](double) { ++shown; });
  for (int i = 0; i < kMovies; ++i) {
    control.SetMovie(NamedMovie("movie " + std::to_string(i), i));
    ASSERT_TRUE(RunUntil(60000, [&] { return shown > i; })) << "movie " << i << " never came on show";
  }
  // Every movie played, each in its turn, the last one too.
  EXPECT_TRUE(RunUntil(60000, [&] { return !traces.empty() && traces.back() == "movie 7"; }));
  for (int i = 0; i < kMovies; ++i)
    EXPECT_NE(std::find(traces.begin(), traces.end(), QString("movie %1").arg(i)), traces.end()) << i;

  // The page made a few player elements, not one per movie; each holds one canvas at most (a
  // used element keeps nothing of its earlier movie).
  const QVariantList answer =
      PageAnswer(
          control,
          "[zentrixHost.playersMade(), Array.from(zentrixHost.realmDocument().querySelectorAll('#stage > *'))"
          ".map((p) => p.shadowRoot ? p.shadowRoot.querySelectorAll('canvas').length : 0)]")
          .toList();
  ASSERT_EQ(answer.size(), 2);
  EXPECT_LE(answer[0].toInt(), 3) << "player elements made for " << kMovies << " movies";
  for (const QVariant& canvases : answer[1].toList()) EXPECT_LE(canvases.toInt(), 1);
}

// Each player instance opens an audio output of its own, and the web engine allows a page sixteen:
// a burst of movies with sound, each replaced while it loads, must never hold more than a few
// outputs open, or the movie then on show plays silent.
TEST(PlayerReuse, ABurstOfMoviesKeepsFewAudioOutputsOpen) {
  constexpr int kMovies = 30;
  WebPlayerControl control(nullptr, WebPlayerControl::PageStart::kLater);
  QWebEngineScript counter;
  counter.setSourceCode(kAudioContextCount);
  counter.setInjectionPoint(QWebEngineScript::DocumentCreation);
  counter.setWorldId(QWebEngineScript::MainWorld);
  counter.setRunsOnSubFrames(true);
  control.View()->page()->scripts().insert(counter);
  control.resize(200, 100);
  control.show();
  ASSERT_TRUE(control.WaitForPlayer(60000));
  std::vector<QString> traces;
  QObject::connect(&control, &WebPlayerControl::traceLine,
                   [&](const QString& text) { traces.push_back(text); });
  QStringList failures;
  QObject::connect(&control, &WebPlayerControl::movieFailed,
                   [&](const QString& kind, const QString& message) { failures << kind + ": " + message; });
  // A new movie every few hundredths of a second, as an editor's undo burst gives its preview:
  // most are replaced before their player has built its instance.
  for (int i = 0; i < kMovies; ++i) {
    testing::TinyMovie m;
    m.trace = "movie " + std::to_string(i);
    m.sound = true;
    const auto movie = zentrix::testing::OutputDir() / ("burst" + std::to_string(i) + ".swf");
    zentrix::testing::WriteFile(movie, testing::WriteTinyMovie(m));
    control.SetMovie(QString::fromStdString(movie.string()));
    RunFor(40);
  }
  ASSERT_TRUE(RunUntil(60000, [&] { return !traces.empty() && traces.back() == "movie 29"; }))
      << "the last movie never played";
  // What a replaced player does late (its movie's address is gone by then) never reaches the
  // movie on show.
  EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();

  // A replaced player's instance goes, and closes its output, a little after its movie was
  // replaced; on a busy machine that can be well after the last movie's first trace. Once they
  // have gone, the movie on show keeps its own, and the instance built ahead for the next movie
  // its own.
  QVariantList answer;
  const bool settled = RunUntil(60000, [&] {
    answer = PageAnswer(control, "zentrixTestAudio()").toList();
    return answer.size() == 3 && answer[1].toInt() <= 2;
  });
  ASSERT_EQ(answer.size(), 3);
  EXPECT_TRUE(settled) << answer[1].toInt() << " audio outputs still open a minute after the burst";
  EXPECT_GE(answer[1].toInt(), 1) << "the movie on show has no audio output";
  EXPECT_LE(answer[2].toInt(), 8) << "audio outputs open at once at most, of " << answer[0].toInt()
                                  << " opened";
}

// The web player keeps a little of every movie for as long as its realm lives: after its number of
// movies a realm gives way to a fresh one, made behind the movie on show, and goes once the fresh
// one shows its first movie. Every movie plays, the link of one in a fresh realm still reaches the
// control, and the page holds one realm once the old one has gone.
TEST(PlayerReuse, AfterItsMoviesTheWebPlayerGoesOnInAFreshRealm) {
  constexpr int kMovies = 7;
  constexpr int kMoviesPerRealm = 3;
  WebPlayerControl control;
  control.SetMoviesPerRealm(kMoviesPerRealm);
  control.resize(200, 100);
  control.show();
  std::vector<QString> traces;
  QStringList links;
  int shown = 0;
  QObject::connect(&control, &WebPlayerControl::traceLine,
                   [&](const QString& text) { traces.push_back(text); });
  QObject::connect(&control, &WebPlayerControl::linkRequested,
                   [&](const QString& url, const QString&) { links << url; });
  QObject::connect(&control, &WebPlayerControl::movieShown, [&](double) { ++shown; });
  std::vector<int> realms;
  for (int i = 0; i < kMovies; ++i) {
    const std::string name = "realm movie " + std::to_string(i);
    if (i == kMovies - 1) {
      // Into its own window: the fresh realm's frame is asked to navigate.
      testing::TinyMovie m;
      m.trace = name;
      m.link_url = "http://example.com/after-renewal";
      const auto movie = zentrix::testing::OutputDir() / (name + ".swf");
      zentrix::testing::WriteFile(movie, testing::WriteTinyMovie(m));
      control.SetMovie(QString::fromStdString(movie.string()));
    } else {
      control.SetMovie(NamedMovie(name, i));
    }
    ASSERT_TRUE(RunUntil(60000, [&] { return shown > i; })) << "movie " << i << " never came on show";
    realms.push_back(PageAnswer(control, "zentrixHost.realmNumber()").toInt());
  }
  EXPECT_EQ(realms, (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
  EXPECT_TRUE(RunUntil(60000, [&] { return !traces.empty() && traces.back() == "realm movie 6"; }));
  for (int i = 0; i < kMovies; ++i)
    EXPECT_NE(std::find(traces.begin(), traces.end(), QString("realm movie %1").arg(i)), traces.end()) << i;
  EXPECT_TRUE(RunUntil(60000, [&] { return links.size() == 1; }));
  EXPECT_EQ(links, QStringList{"http://example.com/after-renewal"});
  // The realms before have gone from the page.
  EXPECT_TRUE(RunUntil(60000, [&] { return PageAnswer(control, "zentrixHost.realmsHeld()").toInt() == 1; }))
      << PageAnswer(control, "zentrixHost.realmsHeld()").toInt() << " realms held";
}

}  // namespace
}  // namespace zentrix::flashplayer
