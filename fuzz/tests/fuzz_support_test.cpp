// The fuzz support code: a target's input file lives in a private folder that goes with the process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fuzz/fuzz_support.h"

namespace {

// Runs the body in a child process that then leaves through exit (static destructors and exit
// handlers run); answers what the child wrote to the pipe, and its wait status through status.
template <typename Body>
std::string InChildThatExits(Body body, int* status) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const std::string said = body();
    (void)!::write(pipeEnds[1], said.data(), said.size());
    ::close(pipeEnds[1]);
    std::exit(0);
  }
  ::close(pipeEnds[1]);
  std::string heard;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) heard.append(buffer, size_t(n));
  ::close(pipeEnds[0]);
  ::waitpid(child, status, 0);
  return heard;
}

TEST(FuzzSupport, TheInputFolderGoesWithTheProcess) {
  int status = -1;
  const std::string input = InChildThatExits(
      [] {
        const uint8_t bytes[] = {'F', 'W', 'S', 1};
        zentrix::fuzz::InputFile(bytes, sizeof bytes, "input.swf");
        // The previous input of a name is replaced, and the path stays the same.
        return zentrix::fuzz::InputFile(bytes, 2, "input.swf");
      },
      &status);
  ASSERT_FALSE(input.empty());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  const std::filesystem::path folder = std::filesystem::path(input).parent_path();
  EXPECT_NE(folder.filename().string().find("zentrix-fuzz-"), std::string::npos) << folder;
  EXPECT_FALSE(std::filesystem::exists(input)) << input;
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

}  // namespace
