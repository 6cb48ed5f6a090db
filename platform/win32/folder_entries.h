#pragma once
// The entries of an open folder, and opening one of them without following links, for the sweeps
// that remove what killed processes left behind.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace zentrix::win32 {

// The names of the entries of the folder open as folderFd, without "." and ".."; empty when it
// cannot be listed. The descriptor stays open and usable.
std::vector<std::string> FolderEntries(int folderFd);

// Whether two file states are of one file.
bool SameFile(const struct stat& a, const struct stat& b);

// Opens folderFd/name for reading when it is of the type (S_IFREG, S_IFDIR) and of the owner,
// never through a symbolic link, and stores its state in opened. The descriptor, or -1.
int OpenOwnEntry(int folderFd, const std::string& name, uid_t owner, mode_t type, struct stat* opened);

// Whether folderFd/name still is the file whose state is `opened`.
bool StillNames(int folderFd, const std::string& name, const struct stat& opened);

}  // namespace zentrix::win32
