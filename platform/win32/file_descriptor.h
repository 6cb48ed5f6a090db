#pragma once
// A POSIX file descriptor closed when it leaves scope.
#include <unistd.h>

namespace zentrix::win32 {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // The descriptor; negative when the open failed.
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace zentrix::win32
