// Opening a file that must be a regular file without ever waiting: what is not one is refused at
// once, with its errno, on the descriptor that was opened.
#include "platform/win32/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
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
    int readErrno;    // 0: opens
    int writeErrno;   // the same, for writing
    int createErrno;  // the same, for a stream that creates or empties ("wb")
  } cases[] = {
      {"file", 0, 0, 0},
      {"link", 0, 0, 0},
      {"pipe", zentrix::win32::kNotRegularFileError, zentrix::win32::kNotRegularFileError,
       zentrix::win32::kNotRegularFileError},
      {"device", zentrix::win32::kNotRegularFileError, 0, zentrix::win32::kNotRegularFileError},
      {".", EISDIR, EISDIR, EISDIR},
      {"missing", ENOENT, ENOENT, 0},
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
    errno = 0;
    std::FILE* created = zentrix::win32::OpenRegularStream(path, "wb");
    EXPECT_EQ(created != nullptr ? 0 : errno, c.createErrno);
    if (created != nullptr) {
      EXPECT_EQ(std::fputs("made", created), 1);
      EXPECT_EQ(std::fclose(created), 0);
      EXPECT_EQ(fs::file_size(path), 4u);
    }
  }
  // The shapes that are not files stay as they were.
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_EQ(fs::read_symlink(dir / "device"), "/dev/zero");
  errno = 0;
  EXPECT_EQ(zentrix::win32::OpenRegularStream((dir / "file").string(), "a"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(zentrix::win32::OpenRegularFile("", O_RDONLY), -1);
  EXPECT_STREQ(zentrix::win32::NotRegularFileReason(EISDIR), "a folder");
  EXPECT_STREQ(zentrix::win32::NotRegularFileReason(ENOENT), "");
  EXPECT_EQ(zentrix::win32::OpenFailureReason(zentrix::win32::kNotRegularFileError),
            "It is not a regular file (a pipe, a device or a socket).");
  EXPECT_EQ(zentrix::win32::OpenFailureReason(ENOENT), "No such file or directory");
}

// A file of the kernel's interfaces says it is a regular file of size 0, yet reading it can wait for
// ever (/proc/kmsg waits for the next kernel message): it is refused on the descriptor, unread,
// however it is reached.
TEST(RegularFile, KernelInterfaceFilesAreRefusedUnread) {
  const fs::path dir = zentrix::testing::OutputDir() / "kernel";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_symlink("/proc/self/status", dir / "status-link");
  zentrix::testing::WriteFile(dir / "file", {'x'});
  const struct {
    std::string path;
    int readErrno;
  } cases[] = {
      {"/proc/self/status", zentrix::win32::kKernelInterfaceFileError},
      {"/proc/uptime", zentrix::win32::kKernelInterfaceFileError},
      {"/proc/self/ns/net", zentrix::win32::kKernelInterfaceFileError},
      {(dir / "status-link").string(), zentrix::win32::kKernelInterfaceFileError},
      {"/sys/kernel/mm/transparent_hugepage/enabled", zentrix::win32::kKernelInterfaceFileError},
      {(dir / "file").string(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (!fs::exists(c.path)) continue;
    errno = 0;
    const int reading = zentrix::win32::OpenRegularFile(c.path, O_RDONLY);
    EXPECT_EQ(reading >= 0 ? 0 : errno, c.readErrno);
    if (reading >= 0) ::close(reading);
    errno = 0;
    std::FILE* stream = zentrix::win32::OpenRegularStream(c.path, "rb");
    EXPECT_EQ(stream != nullptr ? 0 : errno, c.readErrno);
    if (stream != nullptr) std::fclose(stream);
  }
  EXPECT_TRUE(zentrix::win32::IsNotAFileError(zentrix::win32::kKernelInterfaceFileError));
  EXPECT_FALSE(zentrix::win32::IsNotAFileError(ENOENT));
  EXPECT_EQ(zentrix::win32::OpenFailureReason(zentrix::win32::kKernelInterfaceFileError),
            "It is a file of the system's kernel interfaces (such as /proc or /sys), whose reading can wait "
            "for ever.");
}

}  // namespace
