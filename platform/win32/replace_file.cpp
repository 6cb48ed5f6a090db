#include "platform/win32/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/win32/path.h"

namespace zentrix::win32 {
namespace {

// Enough random bits that two writers of one folder never pick the same name twice in a row.
std::string RandomSuffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}() ^
                                      (static_cast<unsigned long long>(::getpid()) << 32)};
  char text[32];
  std::snprintf(text, sizeof text, "%08llx%04x", static_cast<unsigned long long>(random() & 0xFFFFFFFFull),
                counter.fetch_add(1) & 0xFFFFu);
  return text;
}

}  // namespace

std::string CreateSiblingTempFile(const std::string& target) {
  const std::string native = ToNativePath(target);
  const std::size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return std::string();
  }
  struct stat existing;
  const bool hasTarget = ::stat(native.c_str(), &existing) == 0;
  if (hasTarget && S_ISDIR(existing.st_mode)) {
    errno = EISDIR;
    return std::string();
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = folder + "." + name + "." + RandomSuffix() + "~";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    if (hasTarget) (void)::fchmod(fd, existing.st_mode & 07777);
    ::close(fd);
    return path;
  }
  errno = EEXIST;
  return std::string();
}

bool CommitSiblingTempFile(const std::string& temp, const std::string& target, bool durable) {
  const std::string native = ToNativePath(target);
  int error = 0;
  const int fd = durable ? ::open(temp.c_str(), O_RDONLY | O_CLOEXEC) : -2;
  if (fd == -1) {
    error = errno;
  } else if (fd >= 0) {
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    ::close(fd);
  }
  if (error == 0 && ::rename(temp.c_str(), native.c_str()) == 0) return true;
  if (error == 0) error = errno;
  ::unlink(temp.c_str());
  errno = error;
  return false;
}

}  // namespace zentrix::win32
