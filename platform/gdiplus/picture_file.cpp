#include "platform/gdiplus/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/gdiplus/config.h"
#include "platform/win32/file_descriptor.h"
#include "platform/win32/regular_file.h"

namespace Gdiplus {

namespace {

Status Classify(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return FileNotFound;
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > config::kMaxPictureFileBytes)
    return ValueOverflow;
  return Ok;
}

}  // namespace

Status CheckPictureFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FileNotFound;
  return Classify(info);
}

Status ReadPictureFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  // Non-blocking, so that opening a pipe without a writer returns at once; it is refused below.
  const zentrix::win32::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) return FileNotFound;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return Win32Error;
  if (const Status status = Classify(info); status != Ok) return status;
  // A kernel interface file says it is regular and empty, and its reading can wait for ever.
  if (zentrix::win32::IsKernelInterfaceFile(file.Get())) return FileNotFound;
  // The file may grow while it is read: never more than the limit.
  const std::uint64_t limit = config::kMaxPictureFileBytes;
  bytes->resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (true) {
    if (done == bytes->size()) {
      if (done >= limit) break;
      bytes->resize(std::min<std::uint64_t>(limit, done + 65536));
    }
    const ssize_t n = ::read(file.Get(), bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes->clear();
      return Win32Error;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done >= limit) {
    // Grown past the limit while being read.
    char probe = 0;
    if (::read(file.Get(), &probe, 1) > 0) {
      bytes->clear();
      return ValueOverflow;
    }
  }
  bytes->resize(done);
  return Ok;
}

}  // namespace Gdiplus
