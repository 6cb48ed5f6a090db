#include "platform/win32/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <random>
#include <string_view>

#include "platform/win32/file_descriptor.h"
#include "platform/win32/folder_entries.h"
#include "platform/win32/path.h"
#include "platform/win32/regular_file.h"

namespace zentrix::win32 {
namespace {

constexpr std::size_t kSuffixDigits = 12;
constexpr int kMostAttempts = 100;

// Enough random bits that two writers of one folder never pick the same name twice in a row:
// kSuffixDigits lower-case hex digits.
std::string RandomSuffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}() ^
                                      (static_cast<unsigned long long>(::getpid()) << 32)};
  char text[32];
  std::snprintf(text, sizeof text, "%08llx%04x", static_cast<unsigned long long>(random() & 0xFFFFFFFFull),
                counter.fetch_add(1) & 0xFFFFu);
  return text;
}

std::mutex& FaultLock() {
  static std::mutex lock;
  return lock;
}

SiblingTempFault& TheFault() {
  static SiblingTempFault fault;
  return fault;
}

// The errno the test hook asks this step to fail with; 0 without a hook.
int InjectedFault(std::string_view step, const std::string& path) {
  std::lock_guard lock(FaultLock());
  return TheFault() ? TheFault()(step, path) : 0;
}

// rename(2) and unlink(2) of a private file, through the test hook.
int RenamePrivate(const std::string& from, const std::string& to) {
  if (const int fault = InjectedFault("rename", from)) {
    errno = fault;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

int RemovePrivate(const std::string& path) {
  if (const int fault = InjectedFault("remove", path)) {
    errno = fault;
    return -1;
  }
  return ::unlink(path.c_str());
}

// The bytes a private name adds to the part of the target's name it keeps: ".", ".", the digits, "~".
constexpr std::size_t kPrivateNameExtra = kSuffixDigits + 3;

// The part of the target's name that a private name in `folder` keeps: all of it when the private
// name fits the folder's file system, else as many leading bytes as fit, cut before a character
// (not inside a UTF-8 sequence). Empty when not even one byte fits, or when the target's name
// itself is too long for a file there.
std::string PrivateNameStem(const std::string& folder, const std::string& name) {
  long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  if (name.size() + kPrivateNameExtra <= std::size_t(most)) return name;
  if (name.size() > std::size_t(most) || std::size_t(most) <= kPrivateNameExtra) return std::string();
  std::size_t keep = std::size_t(most) - kPrivateNameExtra;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

// The folder (with its closing '/', empty for the working folder) and the name of a native path.
void SplitFolderAndName(const std::string& native, std::string* folder, std::string* name) {
  const std::size_t slash = native.rfind('/');
  *folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  *name = slash == std::string::npos ? native : native.substr(slash + 1);
}

// "<folder>.<name, shortened to fit>." to which a private name adds its digits and "~"; empty, with
// errno ENAMETOOLONG, when no private name fits.
std::string PrivateNamePrefix(const std::string& folder, const std::string& name) {
  const std::string stem = PrivateNameStem(folder, name);
  if (stem.empty()) {
    errno = ENAMETOOLONG;
    return std::string();
  }
  return folder + "." + stem + ".";
}

// ".<name>.<kSuffixDigits hex digits>~" with a name of at least one character.
bool IsSiblingTempName(std::string_view name) {
  if (name.size() < kSuffixDigits + 4 || name.front() != '.' || name.back() != '~') return false;
  const std::string_view digits = name.substr(name.size() - 1 - kSuffixDigits, kSuffixDigits);
  for (char c : digits)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return name[name.size() - 2 - kSuffixDigits] == '.';
}

// The file is made without a name, locked, then linked under its name: no other process can see it
// unlocked. -1 when the folder's file system or the system cannot do this (the caller then creates
// the file by name), or when the folder refuses new files (the caller finds out why).
int LinkLockedUnnamedFile(const std::string& folder, const std::string& prefix, std::string* path) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX) == 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
      std::string named = prefix + RandomSuffix() + "~";
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        *path = std::move(named);
        return fd;
      }
      if (errno != EEXIST) break;
    }
  }
  ::close(fd);
  return -1;
}

// The file is created by name, then locked. A sweep in between may take it for abandoned and remove
// it: then the name no longer leads to the locked file, and another name is tried.
int CreateLockedFile(const std::string& prefix, std::string* path) {
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    std::string named = prefix + RandomSuffix() + "~";
    const int fd = ::open(named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat locked, now;
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &locked) == 0 && ::stat(named.c_str(), &now) == 0 &&
        SameFile(locked, now)) {
      *path = std::move(named);
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Removes folder/name when it is a regular file of owner's whose lock nobody holds.
bool RemoveIfAbandoned(int folderFd, const std::string& name, uid_t owner) {
  struct stat opened;
  FileDescriptor file(OpenOwnEntry(folderFd, name, owner, S_IFREG, &opened));
  if (file.Get() < 0) return false;
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return false;  // its writer is alive
  // The name must still lead to the file we hold (its writer may have committed it meanwhile).
  return StillNames(folderFd, name, opened) && ::unlinkat(folderFd, name.c_str(), 0) == 0;
}

}  // namespace

SiblingTempFile::SiblingTempFile(const std::string& target) {
  const std::string& native = target;
  std::string folder, name;
  SplitFolderAndName(native, &folder, &name);
  if (name.empty()) {
    errno = EISDIR;
    return;
  }
  struct stat existing;
  const bool hasTarget = ::stat(native.c_str(), &existing) == 0;
  // Only a regular file is replaced: a pipe, a device or a socket the user put there stays, and
  // is told (kNotRegularFileError), as is a folder.
  if (hasTarget && !S_ISREG(existing.st_mode)) {
    errno = S_ISDIR(existing.st_mode) ? EISDIR : kNotRegularFileError;
    return;
  }
  RemoveAbandonedSiblingTempFiles(folder);
  // A long target name is shortened in its private name, which must fit where the target does.
  const std::string prefix = PrivateNamePrefix(folder, name);
  if (prefix.empty()) return;
  std::string path;
  int fd = LinkLockedUnnamedFile(folder, prefix, &path);
  if (fd < 0) fd = CreateLockedFile(prefix, &path);
  if (fd < 0) return;
  if (hasTarget) (void)::fchmod(fd, existing.st_mode & 07777);
  path_ = std::move(path);
  target_ = native;
  lockFd_ = fd;
}

SiblingTempFile::~SiblingTempFile() {
  Discard();
}

SiblingTempFile::SiblingTempFile(SiblingTempFile&& other) noexcept
    : path_(std::move(other.path_)),
      leftBehind_(std::move(other.leftBehind_)),
      leftBehindError_(other.leftBehindError_),
      renameFailed_(other.renameFailed_),
      target_(std::move(other.target_)),
      lockFd_(other.lockFd_) {
  other.path_.clear();
  other.leftBehind_.clear();
  other.lockFd_ = -1;
}

SiblingTempFile& SiblingTempFile::operator=(SiblingTempFile&& other) noexcept {
  if (this != &other) {
    Discard();
    path_ = std::move(other.path_);
    leftBehind_ = std::move(other.leftBehind_);
    leftBehindError_ = other.leftBehindError_;
    renameFailed_ = other.renameFailed_;
    target_ = std::move(other.target_);
    lockFd_ = other.lockFd_;
    other.path_.clear();
    other.leftBehind_.clear();
    other.lockFd_ = -1;
  }
  return *this;
}

bool SiblingTempFile::Commit(bool durable) {
  renameFailed_ = false;
  if (path_.empty()) {
    errno = ENOENT;
    return false;
  }
  int error = 0;
  if (durable && ::fsync(lockFd_) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (error == 0 && RenamePrivate(path_, target_) == 0) {
    path_.clear();
    ::close(lockFd_);
    lockFd_ = -1;
    return true;
  }
  if (error == 0) {
    error = errno;
    renameFailed_ = true;
  }
  Discard();
  errno = error;
  return false;
}

void SiblingTempFile::Discard() {
  // Removed before the lock goes: no sweep sees it unlocked.
  if (!path_.empty() && RemovePrivate(path_) != 0 && errno != ENOENT) {
    leftBehindError_ = errno;
    leftBehind_ = path_;
  }
  path_.clear();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

std::string SiblingTempName(const std::string& target) {
  std::string folder, name;
  SplitFolderAndName(target, &folder, &name);
  if (name.empty()) {
    errno = EISDIR;
    return std::string();
  }
  const std::string prefix = PrivateNamePrefix(folder, name);
  return prefix.empty() ? prefix : prefix + RandomSuffix() + "~";
}

int RemoveAbandonedSiblingTempFiles(const std::string& folder) {
  FileDescriptor folderFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.Get() < 0) return 0;
  const uid_t owner = ::geteuid();
  int removed = 0;
  for (const std::string& name : FolderEntries(folderFd.Get()))
    if (IsSiblingTempName(name) && RemoveIfAbandoned(folderFd.Get(), name, owner)) ++removed;
  return removed;
}

void SetSiblingTempFaultForTesting(SiblingTempFault fault) {
  std::lock_guard lock(FaultLock());
  TheFault() = std::move(fault);
}

bool IsHeldSiblingTempFile(const std::string& path) {
  const std::string& native = path;
  const std::size_t slash = native.rfind('/');
  if (!IsSiblingTempName(slash == std::string::npos ? native : native.substr(slash + 1))) return false;
  FileDescriptor file(::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0) return false;  // nobody holds it
  return errno == EWOULDBLOCK;
}

}  // namespace zentrix::win32
