#pragma once
// Runs a program as a child process with a hard time limit and collects its output.
#include <sys/types.h>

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

// A child started with pipes to its standard input, output and error. It leads its own process
// group and is killed when the thread that started it ends.
struct StartedChild {
  pid_t pid = -1;
  int input = -1;  // -1 when its standard input is /dev/null
  int output = -1;
  int error = -1;
  std::string failure;  // why it could not be started (pid -1)
};

// Starts program as RunChild does; with_input gives it a pipe for its standard input.
StartedChild StartChild(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& extra_environment, bool with_input);

// True once the child has ended (it is not reaped, so its process group stays ours to kill).
bool ChildEnded(pid_t pid);

// Kills the child's whole process group, closes its pipes and reaps it; the exit code or signal
// go into result.
void EndChild(StartedChild& child, ChildResult& result);

// Keeps the last 64 KiB of a child's error text.
void KeepErrorTextEnd(std::string& text);

// Appends what a pipe of the child holds to text; false once the pipe is closed (then fd is -1).
bool ReadChildPipe(int& fd, std::string& text);

}  // namespace zentrix::playback
