#include "platform/flashplayer/playback/tool_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/flashplayer/harness/protocol.h"

namespace zentrix::playback {

namespace {

// Writes all of text to fd; false when the reader has gone. A closed pipe raises no SIGPIPE in
// the calling program.
bool WriteAll(int fd, const std::string& text) {
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  size_t written = 0;
  bool broken = false;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n > 0) {
      written += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      broken = errno == EPIPE;
      break;
    }
  }
  if (broken) {
    // The signal the write raised stays pending while blocked: take it before unblocking.
    const timespec none{};
    sigtimedwait(&pipe_signal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return written == text.size();
}

// Moves the complete lines of partial into out; true when one of them is the "done" record (then
// played tells its verdict, and what follows it stays in partial).
bool TakeLines(std::string& partial, std::string& out, bool& played) {
  size_t start = 0;
  bool done = false;
  for (size_t end; !done && (end = partial.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = partial.substr(start, end - start);
    out += line;
    out += '\n';
    const std::vector<std::string> fields = DecodeRecord(line);
    if (fields[0] == "done") {
      done = true;
      played = fields.size() >= 2 && fields[1] == "1";
    }
  }
  partial.erase(0, start);
  return done;
}

}  // namespace

ToolServer::~ToolServer() {
  ChildResult ignored;
  EndChild(child_, ignored);
}

ChildResult ToolServer::Play(const std::string& program, const std::vector<std::string>& extra_environment,
                             const std::vector<std::string>& arguments, int timeout_milliseconds) {
  std::lock_guard lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
  // A tool that has ended since the last playback, or another tool, is not used.
  if (child_.pid >= 0 && (program != program_ || ChildEnded(child_.pid))) {
    ChildResult ignored;
    EndChild(child_, ignored);
  }
  const bool reused = child_.pid >= 0;
  ChildResult result = PlayOnce(program, extra_environment, arguments, deadline);
  // A tool that ended while it waited for this playback (killed, or out of memory), before it
  // answered anything: the playback goes to a fresh one.
  if (reused && result.started && !result.timed_out && result.out.empty() && child_.pid < 0)
    result = PlayOnce(program, extra_environment, arguments, deadline);
  return result;
}

ChildResult ToolServer::PlayOnce(const std::string& program,
                                 const std::vector<std::string>& extra_environment,
                                 const std::vector<std::string>& arguments,
                                 std::chrono::steady_clock::time_point deadline) {
  ChildResult result;
  if (child_.pid < 0) {
    child_ = StartChild(program, {"--serve"}, extra_environment, true);
    if (child_.pid < 0) {
      result.failure = child_.failure;
      return result;
    }
    program_ = program;
    partial_line_.clear();
  }
  result.started = true;

  bool played = false;
  bool done = false;
  if (WriteAll(child_.input, EncodeRecord(arguments))) {
    while (!done) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        result.timed_out = true;
        break;
      }
      pollfd fds[2] = {{child_.output, POLLIN, 0}, {child_.error, POLLIN, 0}};
      if (poll(fds, 2, int(std::min<long long>(left.count(), 100))) > 0) {
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
          ReadChildPipe(child_.error, result.err);
          KeepErrorTextEnd(result.err);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
          ReadChildPipe(child_.output, partial_line_);
          done = TakeLines(partial_line_, result.out, played);
        }
      }
      if (!done && (child_.output < 0 || ChildEnded(child_.pid))) break;
    }
  }
  if (done) {
    result.exit_code = played ? 0 : 1;
    return result;
  }
  // Out of time, or the tool ended or stopped reading: what it still wrote, then it goes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (!result.timed_out && child_.output >= 0 && std::chrono::steady_clock::now() < until) {
    pollfd fds[1] = {{child_.output, POLLIN, 0}};
    if (poll(fds, 1, 50) <= 0) {
      if (ChildEnded(child_.pid)) break;
      continue;
    }
    ReadChildPipe(child_.output, partial_line_);
  }
  if (!partial_line_.empty()) partial_line_ += '\n';
  TakeLines(partial_line_, result.out, played);
  EndChild(child_, result);
  return result;
}

ToolServer& SharedToolServer() {
  static ToolServer server;
  return server;
}

}  // namespace zentrix::playback
