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

void PutU16(std::vector<std::uint8_t>& to, unsigned value) {
  to.push_back(std::uint8_t(value));
  to.push_back(std::uint8_t(value >> 8));
}

// A one-frame movie whose script's constant pool holds the texts, as a menu's script holds the
// texts of its items.
std::vector<std::uint8_t> MovieOfTexts(const std::vector<std::string>& texts) {
  std::vector<std::uint8_t> pool;
  PutU16(pool, unsigned(texts.size()));
  for (const std::string& text : texts) {
    pool.insert(pool.end(), text.begin(), text.end());
    pool.push_back(0);
  }
  std::vector<std::uint8_t> actions{0x88};  // ActionConstantPool
  PutU16(actions, unsigned(pool.size()));
  actions.insert(actions.end(), pool.begin(), pool.end());
  actions.push_back(0);  // end of the actions
  std::vector<std::uint8_t> movie{'F', 'W', 'S', 10, 0, 0, 0, 0};
  // The stage, 200 x 150 pixels: a rectangle of four 15-bit fields in twips.
  std::vector<bool> bits;
  const auto put = [&bits](unsigned value, int width) {
    for (int bit = width - 1; bit >= 0; --bit) bits.push_back((value >> bit) & 1);
  };
  put(15, 5);
  for (unsigned twips : {0u, 4000u, 0u, 3000u}) put(twips, 15);
  for (std::size_t at = 0; at < bits.size(); at += 8) {
    std::uint8_t byte = 0;
    for (std::size_t bit = 0; bit < 8; ++bit)
      byte = std::uint8_t(byte << 1 | (at + bit < bits.size() && bits[at + bit]));
    movie.push_back(byte);
  }
  PutU16(movie, 12 << 8);           // 12 frames per second
  PutU16(movie, 1);                 // one frame
  PutU16(movie, (12 << 6) | 0x3F);  // DoAction, long header
  const auto length = std::uint32_t(actions.size());
  for (int i = 0; i < 4; ++i) movie.push_back(std::uint8_t(length >> (8 * i)));
  movie.insert(movie.end(), actions.begin(), actions.end());
  PutU16(movie, 1 << 6);  // ShowFrame
  PutU16(movie, 0);       // End
  const auto size = std::uint32_t(movie.size());
  for (int i = 0; i < 4; ++i) movie[4 + i] = std::uint8_t(size >> (8 * i));
  return movie;
}

TEST(PlayerFonts, AMoviesTextsAreLookedUpOffTheThreadThatGivesIt) {
  constexpr int kTexts = 3000;
  WebPlayerControl control;
  control.resize(200, 150);
  control.show();
  ASSERT_TRUE(control.WaitForPlayer(60000));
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
  zentrix::testing::WriteFile(path, MovieOfTexts(FreshTexts("movie", kTexts)));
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
  zentrix::testing::WriteFile(second, MovieOfTexts(FreshTexts("second", kTexts)));
  const auto third = zentrix::testing::OutputDir() / "last texts.swf";
  zentrix::testing::WriteFile(third, MovieOfTexts(FreshTexts("third", 10)));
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

}  // namespace
}  // namespace zentrix::flashplayer
