/*
 * Opens paths without ever waiting: the open is non-blocking, and what it reached is checked on
 * the descriptor before blocking mode is restored. OpenRegularFile and OpenWithoutWaiting share
 * one routine and differ only in whether anything but a regular file, or a file on a kernel
 * interface file system, is refused. OpenRegularStream maps three fopen modes onto open flags, and
 * the reason functions turn the errno values added here into message text.
 */
#include "platform/win32/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace zentrix::win32 {

// The header gives these errno values as plain numbers; these asserts tie them to the system's
// own.
static_assert(kNotRegularFileError == ENODEV);
static_assert(kKernelInterfaceFileError == EMEDIUMTYPE);

namespace {

// The magic numbers statfs gives the kernel's interface file systems (linux/magic.h).
constexpr unsigned long kKernelInterfaceFileSystems[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x62656570,  // configfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0xcafe4a11,  // bpf
    0xde5e81e4,  // efivarfs
    0x6165676c,  // pstore
    0x6e736673,  // nsfs (/proc/<pid>/ns/*)
};

int OpenChecked(const std::string& nativePath, int flags, int mode, bool regularOnly) {
  // An empty path fails with ENOENT without calling open.
  if (nativePath.empty()) {
    errno = ENOENT;
    return -1;
  }
  // O_NONBLOCK lets a pipe open return at once; O_NOCTTY keeps a terminal from becoming the
  // controlling terminal.
  const int fd = ::open(nativePath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    // A pipe opened for writing with no reader answers ENXIO, as does a device without its driver:
    // neither is a file.
    if (errno == ENXIO) errno = kNotRegularFileError;
    return -1;
  }
  struct stat info {};
  int fault = 0;
  // The checks run in order and the first that fails sets the fault; only a descriptor that passes
  // all of them reaches the last step, which clears O_NONBLOCK.
  if (::fstat(fd, &info) != 0)
    fault = errno;
  else if (S_ISDIR(info.st_mode))
    fault = EISDIR;
  else if (regularOnly && !S_ISREG(info.st_mode))
    fault = kNotRegularFileError;
  else if (regularOnly && IsKernelInterfaceFile(fd))
    fault = kKernelInterfaceFileError;
  else if (const int status = ::fcntl(fd, F_GETFL);
           status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
    fault = errno;
  if (fault != 0) {
    ::close(fd);
    // errno is set after close, which may itself change errno.
    errno = fault;
    return -1;
  }
  return fd;
}

}  // namespace

bool IsKernelInterfaceFile(int fd) {
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0) return false;
  // Cast to unsigned long so the comparison matches the table's type whatever type f_type has.
  const auto type = static_cast<unsigned long>(system.f_type);
  for (const unsigned long kernel : kKernelInterfaceFileSystems)
    if (type == kernel) return true;
  return false;
}

bool IsNotAFileError(int osError) {
  return osError == EISDIR || osError == kNotRegularFileError || osError == kKernelInterfaceFileError;
}

int OpenRegularFile(const std::string& nativePath, int flags, int mode) {
  return OpenChecked(nativePath, flags, mode, true);
}

std::FILE* OpenRegularStream(const std::string& nativePath, const char* mode) {
  // A null mode is treated as empty and so ends in EINVAL.
  const std::string_view wanted = mode != nullptr ? mode : "";
  int flags = 0;
  if (wanted == "rb")
    flags = O_RDONLY;
  else if (wanted == "wb")
    flags = O_WRONLY | O_CREAT | O_TRUNC;
  else if (wanted == "r+b")
    flags = O_RDWR;
  else {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = OpenRegularFile(nativePath, flags);
  if (fd < 0) return nullptr;
  // On failure the descriptor is closed, and fdopen's errno is restored once close has run.
  std::FILE* stream = ::fdopen(fd, mode);
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

int OpenWithoutWaiting(const std::string& nativePath, int flags, int mode) {
  return OpenChecked(nativePath, flags, mode, false);
}

const char* NotRegularFileReason(int osError) {
  if (osError == EISDIR) return "a folder";
  if (osError == kNotRegularFileError) return "not a regular file (a pipe, a device or a socket)";
  if (osError == kKernelInterfaceFileError)
    return "a file of the system's kernel interfaces (such as /proc or /sys), whose reading can wait for "
           "ever";
  return "";
}

std::string OpenFailureReason(int osError) {
  const char* reason = NotRegularFileReason(osError);
  // An errno this file did not add gets the system's text; EISDIR gives "It is a folder.".
  if (*reason == '\0') return std::strerror(osError);
  return std::string("It is ") + reason + ".";
}

}  // namespace zentrix::win32
