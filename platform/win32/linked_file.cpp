/*
 * Resolves the file a path leads to, and overwrites a file in place. LinkedFilePath follows
 * symbolic links one at a time with lstat and readlink, and stops at the first path that is not a
 * link, whether it exists or not. OverwriteInPlace opens both files without following links and
 * reserves room, then copies with writes at explicit offsets. Finally it truncates and syncs, and
 * its result tells whether the target was left untouched or may be partly written.
 */
#include "platform/win32/linked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/win32/file_descriptor.h"

namespace zentrix::win32 {

std::string LinkedFilePath(const std::string& path) {
  std::string current = path;
  for (int followed = 0;; ++followed) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    // The check comes before reading the next link: after 40 links, a path that is still a link
    // fails with ELOOP.
    if (followed == kMostLinksFollowed) {
      errno = ELOOP;
      return std::string();
    }
    // A link's st_size is the length of its target, and 255 is used when that size is 0. The extra
    // byte lets a full buffer show that the target was longer than expected.
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) == buffer.size()) {
      errno = ENAMETOOLONG;  // the link grew while it was read
      return std::string();
    }
    std::string target(buffer.data(), static_cast<std::size_t>(length));
    if (target.empty()) {
      errno = ENOENT;
      return std::string();
    }
    if (target.front() != '/') {
      const std::size_t slash = current.rfind('/');
      // A relative target is joined to the link's folder: "/a/b/link" pointing to "c" gives
      // "/a/b/c". A link path without '/' keeps the target as it is.
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = std::move(target);
  }
}

namespace {

bool WriteAllAt(int fd, const char* bytes, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t written = ::pwrite(fd, bytes, count, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of 0 bytes is reported as ENOSPC rather than retried forever.
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
    at += written;
  }
  return true;
}

}  // namespace

OverwriteResult OverwriteInPlace(const std::string& source, const std::string& target, int& osError) {
  osError = 0;
  FileDescriptor from(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  // Without O_TRUNC the target keeps its bytes until they are overwritten. O_NONBLOCK keeps
  // opening a FIFO from blocking.
  FileDescriptor to(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat fromInfo, toInfo;
  if (from.Get() < 0 || to.Get() < 0 || ::fstat(from.Get(), &fromInfo) != 0 ||
      ::fstat(to.Get(), &toInfo) != 0) {
    osError = errno;
    return OverwriteResult::untouched;
  }
  if (!S_ISREG(toInfo.st_mode)) {
    osError = S_ISDIR(toInfo.st_mode) ? EISDIR : ENODEV;
    return OverwriteResult::untouched;
  }
  // The room first, without changing the length: a full disk is found before a byte is written.
  if (fromInfo.st_size > 0 && ::fallocate(to.Get(), FALLOC_FL_KEEP_SIZE, 0, fromInfo.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    osError = errno;
    return OverwriteResult::untouched;
  }
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  for (;;) {
    const ssize_t got = ::read(from.Get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || (got > 0 && !WriteAllAt(to.Get(), buffer.data(), static_cast<std::size_t>(got), at))) {
      osError = errno;
      // Only a read failure before anything was written leaves the target untouched. Any failure
      // once writing started answers damaged, including a failed first write.
      return got < 0 && at == 0 ? OverwriteResult::untouched : OverwriteResult::damaged;
    }
    if (got == 0) break;
    at += got;
  }
  // ftruncate drops the old tail when the source is shorter. An fsync failing with EINVAL or EROFS
  // is accepted.
  if (::ftruncate(to.Get(), at) != 0 || (::fsync(to.Get()) != 0 && errno != EINVAL && errno != EROFS)) {
    osError = errno;
    return OverwriteResult::damaged;
  }
  return OverwriteResult::done;
}

}  // namespace zentrix::win32
