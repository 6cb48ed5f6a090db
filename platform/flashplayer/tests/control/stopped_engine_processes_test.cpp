// The engine's processes below the program are stopped (by a signal, or starved) while a movie
// plays, and the movie's renderer then ends: the program's own thread must go on answering, and the
// next movie plays once they go on. A stopped helper process of the engine holds no next movie up.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/testing/renderer_process.h"
#include "platform/flashplayer/tests/control/looping_movie.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer {
namespace {

using testing::RendererProcessOf;
using testing::RunUntil;
using testing::TinyMovie;

std::string CommandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

pid_t ParentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("PPid:", 0) == 0) return static_cast<pid_t>(std::atol(line.c_str() + 5));
  return 0;
}

// Every process below this one but `spared`: the engine's zygotes, utilities and GPU process.
std::vector<pid_t> EngineProcessesBut(pid_t spared) {
  std::vector<pid_t> found;
  DIR* dir = opendir("/proc");
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid <= 0 || pid == spared || CommandLineOf(pid).find("--type=") == std::string::npos) continue;
    for (pid_t up = ParentOf(pid); up > 1; up = ParentOf(up))
      if (up == getpid()) {
        found.push_back(pid);
        break;
      }
  }
  closedir(dir);
  return found;
}

// The processes below this one whose command line holds `mark`.
std::vector<pid_t> EngineProcessesMarked(const std::string& mark) {
  std::vector<pid_t> marked;
  for (pid_t pid : EngineProcessesBut(0))
    if (CommandLineOf(pid).find(mark) != std::string::npos) marked.push_back(pid);
  return marked;
}

// Stops the processes given at once, and lets them go on when it goes or after `milliseconds`,
// whichever comes first, so that a test cannot leave them stopped.
class StoppedForAWhile {
 public:
  StoppedForAWhile(std::vector<pid_t> pids, int milliseconds) : pids_(std::move(pids)) {
    for (pid_t pid : pids_) ::kill(pid, SIGSTOP);
    guard_ = std::thread([this, milliseconds] {
      for (int waited = 0; waited < milliseconds && !done_; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      for (pid_t pid : pids_) ::kill(pid, SIGCONT);
    });
  }
  ~StoppedForAWhile() {
    done_ = true;
    guard_.join();
  }

 private:
  std::vector<pid_t> pids_;
  std::atomic<bool> done_{false};
  std::thread guard_;
};

// The longest the program's thread was held by one round of its events, over `milliseconds`.
qint64 LongestHoldOver(int milliseconds) {
  QElapsedTimer whole;
  whole.start();
  qint64 longest = 0;
  while (whole.elapsed() < milliseconds) {
    QElapsedTimer one;
    one.start();
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    longest = std::max(longest, one.elapsed());
  }
  return longest;
}

TEST(StoppedEngineProcesses, HoldNotTheProgramsThreadWhenARendererEnds) {
  const char* disable = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  if (disable == nullptr || std::string(disable) != "1")
    GTEST_SKIP() << "with the engine's sandbox its renderers are forked by a zygote it asks "
                    "synchronously how they ended";
  WebPlayerControl control;
  control.resize(300, 200);
  control.show();
  ASSERT_TRUE(control.WaitForPlayer(60000));
  QStringList traces;
  QObject::connect(&control, &FlashPlayerControl::traceLine,
                   [&traces](const QString& text) { traces << text; });
  TinyMovie m;
  m.trace = "first";
  control.SetMovie(testing::WriteMovie("first.swf", m));
  ASSERT_TRUE(RunUntil(30000, [&] { return traces.contains("first"); }));
  const qint64 renderer = RendererProcessOf(control);
  ASSERT_GT(renderer, 0);

  qint64 longest = 0;
  {
    // They go on after 12 s whatever happens here, so that the test cannot hang.
    StoppedForAWhile stopped(EngineProcessesBut(static_cast<pid_t>(renderer)), 12000);
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    m.trace = "second";
    control.SetMovie(testing::WriteMovie("second.swf", m));
    // Before, the thread stayed in the engine until the zygote went on (about 12 s here).
    longest = LongestHoldOver(4000);
  }
  EXPECT_LT(longest, 2000) << "the program's thread was held " << longest << " ms";
  EXPECT_TRUE(RunUntil(60000, [&] { return traces.contains("second"); }));
}

// The engine's helper processes (its sound service among them) are stopped while a movie with sound
// plays, and the next movie goes to a new page (its renderer ended) or to a new realm of the web
// player: each opens a sound output of its own. Before, the page waited for the sound service: the
// movie showed only once the service went on, however long it stayed stopped, and the page was found
// silent only after 20 s.
TEST(StoppedEngineProcesses, AStoppedHelperHoldsNoNextMovieUp) {
  const struct {
    const char* road;
    bool new_realm;      // each movie in a realm of its own
    bool renderer_ends;  // the next movie goes to a new page
  } roads[] = {{"a new realm", true, false}, {"a new page", false, true}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    WebPlayerControl control;
    control.resize(300, 200);
    control.show();
    if (road.new_realm) control.SetMoviesPerRealm(1);
    ASSERT_TRUE(control.WaitForPlayer(60000));
    QStringList traces;
    QObject::connect(&control, &FlashPlayerControl::traceLine,
                     [&traces](const QString& text) { traces << text; });
    TinyMovie m;
    m.sound = true;
    m.trace = "first";
    control.SetMovie(testing::WriteMovie("first.swf", m));
    ASSERT_TRUE(RunUntil(30000, [&] { return traces.contains("first"); }));
    testing::RunFor(500);

    std::vector<pid_t> helpers = EngineProcessesMarked("--type=utility");
    for (pid_t pid : EngineProcessesMarked("--type=gpu-process")) helpers.push_back(pid);
    QElapsedTimer clock;
    qint64 shown_after = -1;
    qint64 longest = 0;
    {
      // They go on after 20 s whatever happens here.
      StoppedForAWhile stopped(helpers, 20000);
      if (road.renderer_ends) ::kill(static_cast<pid_t>(RendererProcessOf(control)), SIGKILL);
      QObject::connect(&control, &FlashPlayerControl::movieShown, [&] {
        if (shown_after < 0) shown_after = clock.elapsed();
      });
      m.trace = "second";
      clock.start();
      control.SetMovie(testing::WriteMovie("second.swf", m));
      while (shown_after < 0 && clock.elapsed() < 12000) longest = std::max(longest, LongestHoldOver(100));
    }
    std::printf(
        "%s: %zu helpers stopped; the next movie shown after %lld ms, the thread held %lld ms at most\n",
        road.road, helpers.size(), static_cast<long long>(shown_after), static_cast<long long>(longest));
    EXPECT_GE(shown_after, 0) << "the next movie did not show within 12 s while " << helpers.size()
                              << " helpers were stopped";
    EXPECT_LT(longest, 2000) << "the program's thread was held " << longest << " ms";
    EXPECT_TRUE(RunUntil(60000, [&] { return traces.contains("second"); }));
  }
}

}  // namespace
}  // namespace zentrix::flashplayer
