// The engine's processes below the program are stopped (by a signal, or starved) while a movie
// plays, and the movie's renderer then ends: the program's own thread must go on answering, and the
// next movie plays once they go on.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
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

  const std::vector<pid_t> stopped = EngineProcessesBut(static_cast<pid_t>(renderer));
  for (pid_t pid : stopped) ::kill(pid, SIGSTOP);
  // They go on after 12 s whatever happens here, so that the test cannot hang.
  std::atomic<bool> done{false};
  std::thread guard([&] {
    for (int i = 0; i < 120 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (pid_t pid : stopped) ::kill(pid, SIGCONT);
  });
  ::kill(static_cast<pid_t>(renderer), SIGKILL);
  m.trace = "second";
  control.SetMovie(testing::WriteMovie("second.swf", m));
  // Before, the thread stayed in the engine until the zygote went on (about 12 s here).
  const qint64 longest = LongestHoldOver(4000);
  done = true;
  guard.join();
  EXPECT_LT(longest, 2000) << "the program's thread was held " << longest << " ms";
  EXPECT_TRUE(RunUntil(60000, [&] { return traces.contains("second"); }));
}

}  // namespace
}  // namespace zentrix::flashplayer
