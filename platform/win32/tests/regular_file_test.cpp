// Opening a file that must be a regular file without ever waiting: what is not one is refused at
// once, with its errno, on the descriptor that was opened.
#include "platform/win32/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/testing/test_output.h"

namespace {

namespace fs = std::filesystem;

TEST(RegularFile, WhatIsNotARegularFileIsRefusedAtOnce) {
  const fs::path dir = zentrix::testing::OutputDir() / "shapes";
  fs::remove_all(dir);
  fs::create_directories(dir);
  zentrix::testing::WriteFile(dir / "file", {'x'});
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "device");
  fs::create_symlink(dir / "file", dir / "link");
  const struct {
    const char* name;
    int readErrno;   // 0: opens
    int writeErrno;  // the same, for writing
  } cases[] = {
      {"file", 0, 0},
      {"link", 0, 0},
      {"pipe", zentrix::win32::kNotRegularFileError, zentrix::win32::kNotRegularFileError},
      {"device", zentrix::win32::kNotRegularFileError, 0},
      {".", EISDIR, EISDIR},
      {"missing", ENOENT, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    errno = 0;
    const int reading = zentrix::win32::OpenRegularFile(path, O_RDONLY);
    EXPECT_EQ(reading >= 0 ? 0 : errno, c.readErrno);
    if (reading >= 0) {
      // Blocking again: the caller reads as from any file.
      EXPECT_EQ(::fcntl(reading, F_GETFL) & O_NONBLOCK, 0);
      EXPECT_NE(::fcntl(reading, F_GETFD) & FD_CLOEXEC, 0);
      ::close(reading);
    }
    errno = 0;
    const int writing = zentrix::win32::OpenWithoutWaiting(path, O_WRONLY);
    EXPECT_EQ(writing >= 0 ? 0 : errno, c.writeErrno);
    if (writing >= 0) ::close(writing);
  }
  EXPECT_EQ(zentrix::win32::OpenRegularFile("", O_RDONLY), -1);
  EXPECT_STREQ(zentrix::win32::NotRegularFileReason(EISDIR), "a folder");
  EXPECT_STREQ(zentrix::win32::NotRegularFileReason(ENOENT), "");
}

}  // namespace
