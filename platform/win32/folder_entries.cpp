/*
 * Lists and opens entries relative to a folder descriptor, so a lookup cannot be redirected by a
 * change to the folder's path. OpenOwnEntry checks type and owner with fstatat without following
 * links, then opens with O_NOFOLLOW. StillNames later repeats the device and inode comparison to
 * confirm the name still means the opened file.
 */
#include "platform/win32/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

namespace zentrix::win32 {

std::vector<std::string> FolderEntries(int folderFd) {
  std::vector<std::string> names;
  const int listFd = ::dup(folderFd);  // closedir closes the descriptor it was given
  if (listFd < 0) return names;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int OpenOwnEntry(int folderFd, const std::string& name, uid_t owner, mode_t type, struct stat* opened) {
  struct stat seen;
  if (::fstatat(folderFd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if ((seen.st_mode & S_IFMT) != type || seen.st_uid != owner) return -1;
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (type == S_IFDIR ? O_DIRECTORY : 0);
  const int fd = ::openat(folderFd, name.c_str(), flags);
  if (fd < 0) return -1;
  // The entry may have been replaced between fstatat and openat. A different device or inode
  // closes the new descriptor and fails.
  if (::fstat(fd, opened) != 0 || !SameFile(seen, *opened)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool StillNames(int folderFd, const std::string& name, const struct stat& opened) {
  struct stat now;
  return ::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened);
}

}  // namespace zentrix::win32
