/*
 * Runs a program as a child process in its own process group, with its output and error (and, on
 * request, its input) on pipes. The child's environment is the parent's, merged with extra
 * entries. RunChild reads both pipes until the child ends or a deadline passes, then EndChild
 * kills the whole group, closes the pipes and reaps the status. The error text is cut to its last
 * 64 KiB. EndChild must follow each started child, and it sets pid to -1 so that a second call
 * does nothing.
 */
#include "platform/flashplayer/playback/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

extern char** environ;

namespace zentrix::playback {

namespace {

constexpr size_t kMaxErrorText = 64 * 1024;

// The parent's environment with the extra entries replacing those of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  // Keyed by the text before '='; an entry with no '=' keys on its whole text. Extra entries
  // overwrite the parent's, so with the parent's LANG=C and an extra LANG=en_US.UTF-8, only the
  // extra one stays.
  std::map<std::string, std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    entries[entry.substr(0, entry.find('='))] = entry;
  }
  for (const std::string& entry : extra) entries[entry.substr(0, entry.find('='))] = entry;
  std::vector<std::string> result;
  for (auto& [name, entry] : entries) result.push_back(entry);
  return result;
}

// The pointers point into texts, which must outlive the list and stay unchanged. The trailing
// nullptr ends the list, as execve requires.
std::vector<char*> PointerList(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& t : texts) list.push_back(t.data());
  list.push_back(nullptr);
  return list;
}

}  // namespace

StartedChild StartChild(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& extra_environment, bool with_input) {
  StartedChild child;
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = ChildEnvironment(extra_environment);
  // Built before fork, so the child does not need to allocate before execve.
  std::vector<char*> argv = PointerList(argv_texts);
  std::vector<char*> envp = PointerList(env_texts);

  // [0] standard input, [1] output, [2] error; each pipe as pipe2 makes it (read end, write end).
  int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  auto close_all = [&] {
    for (auto& p : pipes)
      for (int& fd : p)
        if (fd >= 0) close(fd);
  };
  // Without input, pipes[0] stays -1 and the child's standard input is /dev/null.
  for (int i = with_input ? 0 : 1; i < 3; ++i) {
    // Close-on-exec keeps these descriptors out of the program and out of other children; the dup2
    // copies of the child's ends do not carry the flag.
    if (pipe2(pipes[i], O_CLOEXEC) != 0) {
      child.failure = std::string("pipe: ") + std::strerror(errno);
      close_all();
      return child;
    }
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    child.failure = std::string("fork: ") + std::strerror(errno);
    close_all();
    return child;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    setpgid(0, 0);
    // The child goes when the test that runs it dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent exited before prctl took effect, the death signal would never come, so the
    // child gives up.
    if (getppid() != parent) _exit(127);
    dup2(pipes[1][1], STDOUT_FILENO);
    dup2(pipes[2][1], STDERR_FILENO);
    const int in = with_input ? pipes[0][0] : open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, STDIN_FILENO);
    // execve returns only on failure, which the exit code 127 reports.
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // Both sides call setpgid, so whichever runs first, the group exists before a kill of -pid.
  setpgid(pid, pid);  // also here, so that a kill right after fork reaches the group
  child.pid = pid;
  child.input = pipes[0][1];
  child.output = pipes[1][0];
  child.error = pipes[2][0];
  // The parent closes the child's ends; otherwise reads would never see end of file.
  for (int fd : {pipes[0][0], pipes[1][1], pipes[2][1]})
    if (fd >= 0) close(fd);
  return child;
}

void KeepErrorTextEnd(std::string& text) {
  if (text.size() > kMaxErrorText) text.erase(0, text.size() - kMaxErrorText);
}

// WNOWAIT leaves the child unreaped, so EndChild's waitpid still gets its status. The zeroed
// si_pid stays 0 while the child is running.
bool ChildEnded(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Returns true when data was read or the read was only interrupted; on end of file or any other
// error it closes fd, sets it to -1 and returns false.
bool ReadChildPipe(int& fd, std::string& text) {
  if (fd < 0) return false;
  char buffer[8192];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    text.append(buffer, size_t(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  close(fd);
  fd = -1;
  return false;
}

void EndChild(StartedChild& child, ChildResult& result) {
  if (child.pid < 0) return;
  // The child's group goes: on timeout the child itself, and in every case helpers it left.
  kill(-child.pid, SIGKILL);
  for (int* fd : {&child.input, &child.output, &child.error}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  int status = 0;
  // Retries only when interrupted by a signal.
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  child.pid = -1;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extra_environment, int timeout_milliseconds) {
  ChildResult result;
  StartedChild child = StartChild(program, arguments, extra_environment, false);
  if (child.pid < 0) {
    result.failure = child.failure;
    return result;
  }
  result.started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
  auto drain = [&](int wait_ms) {
    // Reads what the pipes hold, waiting at most wait_ms for more; false once both are closed.
    if (child.output < 0 && child.error < 0) {
      // With both pipes closed, poll on no descriptors just sleeps, so the loop does not spin.
      poll(nullptr, 0, wait_ms);
      return false;
    }
    pollfd fds[2] = {{child.output, POLLIN, 0}, {child.error, POLLIN, 0}};
    if (poll(fds, 2, wait_ms) <= 0) return true;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadChildPipe(child.output, result.out);
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ReadChildPipe(child.error, result.err);
      // Trimming at twice the limit bounds memory without erasing on every read; the final cut to
      // the limit happens after EndChild.
      if (result.err.size() > 2 * kMaxErrorText) KeepErrorTextEnd(result.err);
    }
    return true;
  };
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    // Waits at most 100 ms, so the end of the child is noticed soon: with 250 ms left, the wait is
    // 100.
    drain(int(std::min<long long>(left.count(), 100)));
    if (ChildEnded(child.pid)) {
      // Whatever is still in the pipes; helpers that keep them open do not hold us up.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      // Reads the remaining output for up to 500 ms in 50 ms polls, stopping early once both pipes
      // are closed.
      while (std::chrono::steady_clock::now() < until && drain(50)) {
      }
      break;
    }
  }
  // Runs on a normal exit too, killing helpers the child left in its group.
  EndChild(child, result);
  KeepErrorTextEnd(result.err);
  return result;
}

}  // namespace zentrix::playback
