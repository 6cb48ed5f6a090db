// Playbacks of one test program share one player process, and still keep apart: nothing of one
// playback shows in the next, and a playback that hangs or a process that dies leaves the next
// playback to a fresh process.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/flashplayer/playback/playback.h"
#include "platform/flashplayer/playback/tool_server.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::playback {
namespace {

using flashplayer::testing::TinyMovie;
using flashplayer::testing::WriteTinyMovie;

constexpr Rgba kMagenta{0xFF, 0x00, 0xFF, 0xFF};
constexpr Rgba kServerBackground{0x00, 0x80, 0xFF, 0xFF};

PlaybackOptions TinyPlayback(const std::string& name, const TinyMovie& movie) {
  PlaybackOptions options;
  options.movie = zentrix::testing::OutputDir() / (name + ".swf");
  zentrix::testing::WriteFile(options.movie, WriteTinyMovie(movie));
  options.png = zentrix::testing::OutputDir() / (name + ".png");
  options.frames = 2;
  return options;
}

TEST(PlaybackServer, PlaybacksShareOneProcessAndNothingCarriesOver) {
  TinyMovie first;
  first.trace = "first";
  first.link_url = "http://example.com/first";
  PlaybackOptions options = TinyPlayback("first", first);
  options.bgcolor = "FF00FF";
  options.scale_mode = flashplayer::kScaleNoScale;
  options.mouse = "click 30 30";
  const PlaybackResult before = Play(options);
  ASSERT_TRUE(before.loaded) << before.Describe();
  EXPECT_EQ(before.PixelAt(0, 0), kMagenta);
  const int process = SharedToolServer().ToolProcess();
  EXPECT_GT(process, 0);

  // The next playback plays in the same process, with its own options only: its movie's own
  // background, and none of the traces or links of the one before.
  TinyMovie second;
  second.trace = "second";
  const PlaybackResult after = Play(TinyPlayback("second", second));
  ASSERT_TRUE(after.loaded) << after.Describe();
  EXPECT_EQ(SharedToolServer().ToolProcess(), process);
  EXPECT_EQ(after.traces, std::vector<std::string>{"second"});
  EXPECT_TRUE(after.links.empty()) << after.Describe();
  EXPECT_TRUE(after.errors.empty()) << after.Describe();
  EXPECT_EQ(after.PixelAt(0, 0), kServerBackground);
  EXPECT_EQ(after.PixelAt(50, 40), (Rgba{0xFF, 0x00, 0x00, 0xFF}));
}

TEST(PlaybackServer, APlaybackThatHangsOrAProcessThatDiesLeavesTheNextToAFreshProcess) {
  const PlaybackOptions tiny = TinyPlayback("tiny", TinyMovie{});
  ASSERT_TRUE(Play(tiny).loaded);
  const int first = SharedToolServer().ToolProcess();

  // Two minutes of play within 300 ms: the process goes with the playback.
  PlaybackOptions hanging = tiny;
  hanging.frames = 0;
  hanging.milliseconds = 120000;
  hanging.timeout_milliseconds = 300;
  EXPECT_TRUE(Play(hanging).HasError("timeout"));
  EXPECT_EQ(SharedToolServer().ToolProcess(), -1);
  const PlaybackResult next = Play(tiny);
  ASSERT_TRUE(next.loaded) << next.Describe();
  EXPECT_EQ(next.traces, std::vector<std::string>{TinyMovie{}.trace});
  const int second = SharedToolServer().ToolProcess();
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);

  // Killed while it waits for the next playback: that playback goes to a fresh process.
  ASSERT_EQ(kill(second, SIGKILL), 0);
  const PlaybackResult afterKill = Play(tiny);
  ASSERT_TRUE(afterKill.loaded) << afterKill.Describe();
  EXPECT_TRUE(afterKill.errors.empty()) << afterKill.Describe();
  EXPECT_NE(SharedToolServer().ToolProcess(), second);
}

}  // namespace
}  // namespace zentrix::playback
