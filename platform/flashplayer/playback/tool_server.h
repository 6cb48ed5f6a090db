#pragma once
// One swfplay process that plays many movies in turn (swfplay --serve), so that a test program
// starts the web engine once instead of once per playback. Each playback is one request line on
// the tool's standard input (its arguments as one record of the line protocol) and is answered by
// its records, up to and including "done"; the tool plays it on a fresh page.
//
// A playback that runs out of time takes the process with it, and so does a tool that ended or
// broke its line (it crashed, or was killed): the next playback starts a fresh one, so a failure
// of one playback never reaches the next. A tool that ended while it waited for the next playback
// is replaced before that playback is played.
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/flashplayer/playback/child_process.h"

namespace zentrix::playback {

class ToolServer {
 public:
  ToolServer() = default;
  ToolServer(const ToolServer&) = delete;
  ToolServer& operator=(const ToolServer&) = delete;
  ~ToolServer();

  // Plays one request with the tool at program (started with extra_environment when none runs).
  // The result reads as RunChild's would for the same arguments: out holds this playback's
  // records, err what the tool wrote on standard error meanwhile, and exit_code is 0 when "done"
  // said the movie played, 1 when it did not; when the tool ended before "done", its own exit
  // code or signal.
  ChildResult Play(const std::string& program, const std::vector<std::string>& extra_environment,
                   const std::vector<std::string>& arguments, int timeout_milliseconds);

  // The process id of the running tool, -1 when none runs (for tests of the harness).
  int ToolProcess() const { return child_.pid; }

 private:
  // One try with the running tool, or a fresh one when none runs.
  ChildResult PlayOnce(const std::string& program, const std::vector<std::string>& extra_environment,
                       const std::vector<std::string>& arguments,
                       std::chrono::steady_clock::time_point deadline);

  std::mutex mutex_;
  std::string program_;
  StartedChild child_;
  std::string partial_line_;  // output after the last complete line
};

// The test program's one server, which Play (playback.h) uses.
ToolServer& SharedToolServer();

}  // namespace zentrix::playback
