// The device fonts of a movie: every text of its scripts is a candidate font name, looked up in the
// system's fonts the first time it is met, a fraction of a millisecond each. A menu of many items
// holds that many texts: the look-ups run off the thread that gives the movie, and the movie plays
// once they are in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/flashplayer/device_fonts.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/flashplayer/web_player_control.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::RunUntil;

// Texts that no look-up of this process has met: each run's own.
std::vector<std::string> FreshTexts(const std::string& kind, int count) {
  static const std::string run = QDateTime::currentDateTime().toString("hhmmsszzz").toStdString();
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back("Zq" + run + " " + kind + " " + std::to_string(i));
  return texts;
}

// Shows the control and waits for its player; true once it has loaded.
bool StartPlayer(WebPlayerControl& control) {
  control.resize(200, 150);
  control.show();
  return control.WaitForPlayer(60000);
}

TEST(PlayerFonts, AMoviesTextsAreLookedUpOffTheThreadThatGivesIt) {
  constexpr int kTexts = 3000;
  WebPlayerControl control;
  ASSERT_TRUE(StartPlayer(control));
  bool shown = false;
  QObject::connect(&control, &WebPlayerControl::movieShown, [&] { shown = true; });

  // What looking the texts up takes on this thread (the system's font list read first).
  DeviceFacesFor({});
  const std::vector<std::string> alone = FreshTexts("alone", kTexts);
  double start = ::testing::ThreadCpuSeconds();
  DeviceFacesFor(std::set<std::string>(alone.begin(), alone.end()));
  const double lookups = ::testing::ThreadCpuSeconds() - start;

  // Giving a movie of as many other texts takes a small part of that.
  const auto path = zentrix::testing::OutputDir() / "texts.swf";
  zentrix::testing::WriteFile(path, testing::WriteTextsMovie(FreshTexts("movie", kTexts)));
  start = ::testing::ThreadCpuSeconds();
  control.SetMovie(QString::fromStdString(path.string()));
  const double given = ::testing::ThreadCpuSeconds() - start;
  std::printf("a movie of %d texts given in %.4f s of this thread's time; looking them up takes %.4f s\n",
              kTexts, given, lookups);
  EXPECT_LT(given, lookups / 4) << "the movie was given in " << given << " s of this thread's time; its "
                                << kTexts << " texts take " << lookups << " s to look up";
  EXPECT_TRUE(RunUntil(60000, [&] { return shown; })) << "the movie did not play once its fonts were in";

  // A movie given while the fonts of the one before are being looked up replaces it: only the
  // last plays, and a settling asked meanwhile waits for it.
  const auto second = zentrix::testing::OutputDir() / "more texts.swf";
  zentrix::testing::WriteFile(second, testing::WriteTextsMovie(FreshTexts("second", kTexts)));
  const auto third = zentrix::testing::OutputDir() / "last texts.swf";
  zentrix::testing::WriteFile(third, testing::WriteTextsMovie(FreshTexts("third", 10)));
  shown = false;
  int shows = 0;
  QObject::connect(&control, &WebPlayerControl::movieShown, [&] { ++shows; });
  control.SetMovie(QString::fromStdString(second.string()));
  QApplication::processEvents();
  control.SetMovie(QString::fromStdString(third.string()));
  bool settled = false;
  const int tag = control.Settle(false);
  QObject::connect(&control, &WebPlayerControl::settled, [&](int answered, const QImage&) {
    if (answered == tag) settled = true;
  });
  EXPECT_TRUE(RunUntil(60000, [&] { return settled; })) << "the settling never came";
  EXPECT_TRUE(shown);
  RunUntil(1000, [] { return false; });
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(control.Movie(), QString::fromStdString(third.string()));
}

// A movie given with the faces it draws in (a menu's preview, SetMovieDrawnIn) looks up the names of
// those faces only: a movie of 8n script texts costs the look-ups of one of n. Before, every text of
// the movie's scripts was looked up as a font name as well, some 0.2 ms each: a menu of 100,000
// items kept a thread of the pool busy for 24 s before its preview played.
TEST(PlayerFonts, AMovieGivenWithItsFacesLooksUpThoseFacesOnly) {
  constexpr int kTexts = 20;
  WebPlayerControl control;
  ASSERT_TRUE(StartPlayer(control));
  DeviceFacesFor({});
  int shows = 0;
  QObject::connect(&control, &WebPlayerControl::movieShown, [&] { ++shows; });
  std::size_t lookups[2] = {};
  for (int size = 0; size < 2; ++size) {
    const int texts = size == 0 ? kTexts : 8 * kTexts;
    const std::string kind = "drawn in " + std::to_string(texts);
    const auto path = zentrix::testing::OutputDir() / (std::to_string(texts) + " texts.swf");
    const std::vector<std::string> movieTexts = FreshTexts(kind, texts);
    zentrix::testing::WriteFile(path, testing::WriteTextsMovie(movieTexts));
    // A face of its own, named among the texts as a menu's label font is.
    const std::string face = movieTexts.front();
    const std::size_t before = DeviceFontNamesLookedUp();
    control.SetMovieDrawnIn(QString::fromStdString(path.string()),
                            {{face, false, false}, {face, true, false}});
    ASSERT_TRUE(RunUntil(60000, [&] { return shows == size + 1; })) << "the movie of " << texts << " texts";
    // Whatever a gathering still does goes on after the movie is shown.
    RunUntil(500, [] { return false; });
    lookups[size] = DeviceFontNamesLookedUp() - before;
    std::printf("a movie of %d texts given with its faces: %zu names looked up\n", texts, lookups[size]);
  }
  EXPECT_EQ(lookups[0], 1u);
  EXPECT_EQ(lookups[1], lookups[0]) << "8n texts looked up " << lookups[1] << " names, n texts "
                                    << lookups[0];
}

}  // namespace
}  // namespace zentrix::flashplayer
