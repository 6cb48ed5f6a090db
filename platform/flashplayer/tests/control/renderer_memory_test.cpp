// A movie whose script makes memory without end (bitmaps made in a loop: no picture in the file, so
// no check of the file bounds it) takes the control's renderer process to gigabytes. The control
// ends the renderer as soon as it holds more than the control's bound, tells it once, and plays the
// movie no more; the next movie starts afresh. An ordinary movie under the same bound plays on.
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QStringList>
#include <cstdint>

#include "platform/flashplayer/renderer_memory.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/testing/renderer_process.h"
#include "platform/flashplayer/tests/control/looping_movie.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer {
namespace {

using testing::RendererProcessOf;
using testing::RunFor;
using testing::RunUntil;
using testing::TinyMovie;

// Far above what the renderer of a small movie holds, far below what the bitmaps make.
constexpr std::uint64_t kBound = std::uint64_t(640) << 20;

bool ProcessAlive(qint64 pid) {
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST(RendererMemory, ARendererGrownPastTheBoundIsEndedToldOnceAndNotPlayedAgain) {
  const struct {
    const char* name;
    int bitmaps;  // 2880 x 2880 bitmaps the movie's script makes and keeps, 32 MB each
    bool ended;
  } cases[] = {
      {"bitmaps made in a loop past the bound", 48, true},
      {"an ordinary movie", 0, false},
      {"a few bitmaps under the bound", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebPlayerControl control;
    control.resize(300, 200);
    control.show();
    ASSERT_TRUE(control.WaitForPlayer(60000));
    control.SetRendererMemoryBound(kBound);
    QStringList traces;
    QStringList failures;
    QObject::connect(&control, &FlashPlayerControl::traceLine, [&](const QString& text) { traces << text; });
    QObject::connect(&control, &FlashPlayerControl::movieFailed,
                     [&](const QString& kind, const QString& message) { failures << kind + ": " + message; });
    QObject::connect(&control, &FlashPlayerControl::playerFailed,
                     [&](const QString& message) { failures << "player: " + message; });
    const qint64 renderer = RendererProcessOf(control);
    ASSERT_GT(renderer, 0);

    TinyMovie m;
    m.bitmaps = c.bitmaps;
    m.trace = "made";
    QElapsedTimer clock;
    clock.start();
    control.SetMovie(testing::WriteMovie("bitmaps.swf", m));
    if (!c.ended) {
      ASSERT_TRUE(RunUntil(60000, [&] { return traces.contains("made"); }));
      RunFor(2000);
      EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
      EXPECT_EQ(RendererProcessOf(control), renderer);
      EXPECT_TRUE(ProcessAlive(renderer));
      EXPECT_LT(ResidentBytesOf(renderer).value_or(0), kBound);
      continue;
    }
    // Before, the renderer went on to hold all the bitmaps, and nothing was told.
    ASSERT_TRUE(RunUntil(60000, [&] { return !failures.isEmpty(); })) << "the renderer was not ended";
    const qint64 ended_after = clock.elapsed();
    EXPECT_TRUE(RunUntil(5000, [&] { return !ProcessAlive(renderer); })) << "the renderer still runs";
    // Long enough for a new page, and another end, had the control played the movie again.
    RunFor(3000);
    EXPECT_EQ(failures.join("; ").toStdString(), "memory: the movie needed more than 640 MB of memory");
    EXPECT_EQ(RendererProcessOf(control), 0) << "the movie was played again in a new page";
    EXPECT_FALSE(traces.contains("made"));
    RecordProperty("ended_after_ms", int(ended_after));

    // The next movie starts afresh, in a page of its own.
    TinyMovie next;
    next.trace = "next";
    control.SetMovie(testing::WriteMovie("next.swf", next));
    EXPECT_TRUE(RunUntil(60000, [&] { return traces.contains("next"); }));
    EXPECT_EQ(failures.size(), 1) << failures.join("; ").toStdString();
  }
}

}  // namespace
}  // namespace zentrix::flashplayer
