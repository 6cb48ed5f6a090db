#pragma once
// Runs a program as a child process with a hard time limit and collects its output.
#include <string>
#include <vector>

namespace zentrix::playback {

struct ChildResult {
  bool started = false;
  bool timed_out = false;
  int exit_code = -1;   // when it exited normally
  int signal = 0;       // when a signal ended it
  std::string out;      // standard output
  std::string err;      // standard error (the last 64 KiB)
  std::string failure;  // why it could not be started
};

// Runs program with arguments; extra_environment ("NAME=value") is added to this process's
// environment for the child only. The child leads its own process group; on timeout the whole
// group is killed, so helper processes it started go with it.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extra_environment, int timeout_milliseconds);

}  // namespace zentrix::playback
