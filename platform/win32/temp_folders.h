#pragma once
// Private temporary folders that outlive a crash get cleaned up by the next process.
//
// Each folder "<base>/zentrix-XXXXXX" (mode 0700) holds the lock file "zentrix.lock", which its
// owner keeps locked (flock) for as long as it lives. A process killed by a signal cannot remove
// its folder, but the kernel drops its lock; the next process removes every folder of the same
// user whose lock it can take. A folder whose lock is held, one without the lock file, one of
// another user, a symbolic link or any other name is left alone.
#include <sys/types.h>

#include <string>

namespace zentrix::win32 {

// The name of the lock file inside each folder.
inline constexpr const char* kTempLockName = "zentrix.lock";

struct OwnedTempFolder {
  std::string path;  // without a trailing '/'; empty when no folder could be made
  int lockFd = -1;   // open and locked while the folder is in use; -1 when no lock could be set
};

// Makes a new folder under base with its lock file locked. The lock file gets its name only once
// it is locked, so no other process can take a folder in the making for an abandoned one.
OwnedTempFolder MakeOwnedTempFolder(const std::string& base);

// Removes, with everything in them, the folders under base made by MakeOwnedTempFolder for the
// user `owner` whose lock nobody holds. Symbolic links are never followed. Returns how many went.
int RemoveAbandonedTempFolders(const std::string& base, uid_t owner);

}  // namespace zentrix::win32
