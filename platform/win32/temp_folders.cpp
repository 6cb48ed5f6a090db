/*
 * Creates and sweeps lock-guarded private temporary folders. MakeOwnedTempFolder makes the folder
 * with mkdtemp and a lock file that gets its final name only after flock succeeds.
 * RemoveAbandonedTempFolders lists a base folder; for each name of the right shape,
 * RemoveFolderIfAbandoned opens it without following links, checks its owner and lock file, and
 * takes the lock without waiting. It then confirms the name still refers to the opened folder,
 * empties it through descriptors, and removes it.
 */
#include "platform/win32/temp_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/win32/file_descriptor.h"
#include "platform/win32/folder_entries.h"

namespace zentrix::win32 {

namespace {

constexpr std::string_view kPrefix = "zentrix-";
constexpr std::size_t kRandomLength = 6;  // the XXXXXX of mkdtemp
constexpr int kMostDepth = 64;            // deeper trees are left as they are

bool IsFolderName(std::string_view name) {
  // The name must be exactly 14 bytes long, the 8-byte prefix plus 6 characters, and only ASCII
  // letters and digits may follow the prefix.
  if (name.size() != kPrefix.size() + kRandomLength || name.substr(0, kPrefix.size()) != kPrefix)
    return false;
  for (char c : name.substr(kPrefix.size())) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// Empties the folder open as folderFd; sub-folders are opened without following links.
void EmptyFolder(int folderFd, int depth) {
  for (const std::string& name : FolderEntries(folderFd)) {
    // With flags 0, unlinkat removes any non-folder, a symbolic link to a folder included; only
    // EISDIR leads to descending, and at kMostDepth the folder is left in place.
    if (::unlinkat(folderFd, name.c_str(), 0) == 0 || errno != EISDIR || depth >= kMostDepth) continue;
    FileDescriptor sub(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sub.Get() < 0) continue;
    EmptyFolder(sub.Get(), depth + 1);
    ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
  }
}

// Removes base/name when it is one of owner's folders and its lock can be taken.
bool RemoveFolderIfAbandoned(int baseFd, const std::string& name, uid_t owner) {
  struct stat opened;
  FileDescriptor folder(OpenOwnEntry(baseFd, name, owner, S_IFDIR, &opened));
  if (folder.Get() < 0) return false;

  FileDescriptor lock(::openat(folder.Get(), kTempLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat lockInfo;
  if (lock.Get() < 0 || ::fstat(lock.Get(), &lockInfo) != 0) return false;
  if (!S_ISREG(lockInfo.st_mode) || lockInfo.st_uid != owner) return false;
  if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) return false;  // its owner is alive

  // Another process may have removed it meanwhile: the name must still be the folder we hold.
  if (!StillNames(baseFd, name, opened)) return false;
  EmptyFolder(folder.Get(), 0);
  // This returns false when emptying left anything behind, such as a tree deeper than kMostDepth.
  return ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

OwnedTempFolder MakeOwnedTempFolder(const std::string& base) {
  OwnedTempFolder made;
  std::string pattern = base + "/" + std::string(kPrefix) + std::string(kRandomLength, 'X');
  if (!::mkdtemp(pattern.data())) return made;
  made.path = pattern;
  const std::string locked = made.path + "/" + kTempLockName;
  const std::string making = locked + ".new";
  // O_EXCL makes the ".new" file afresh, mode 0600, inside the folder just created.
  const int fd = ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return made;
  // Because the lock is taken before the rename, a sweeper never finds a named lock file unlocked;
  // on failure the path is still returned, with lockFd left at -1.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), locked.c_str()) != 0) {
    ::close(fd);
    ::unlink(making.c_str());
    return made;
  }
  made.lockFd = fd;
  return made;
}

int RemoveAbandonedTempFolders(const std::string& base, uid_t owner) {
  FileDescriptor baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // An unopenable base counts as zero removed.
  if (baseFd.Get() < 0) return 0;
  int removed = 0;
  for (const std::string& name : FolderEntries(baseFd.Get())) {
    if (IsFolderName(name) && RemoveFolderIfAbandoned(baseFd.Get(), name, owner)) ++removed;
  }
  return removed;
}

}  // namespace zentrix::win32
