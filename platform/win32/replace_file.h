#pragma once
// Writing a file whole or not at all: the bytes go to a new private file in the target's folder,
// which takes the target's name only once it is complete (a rename on one file system). A reader
// never sees a missing or partial file, and a failed write leaves an existing target as it was.
//
// A private file is named ".<target's name>.<12 hex digits>~" (the target's name cut short, before
// a character, where the whole would be too long for the folder's file system), and its writer holds a lock
// on it (flock) for as long as the file is its own. A writer killed mid-write cannot remove its file, but the
// kernel drops its lock: the next private file made in that folder removes every such file of the same user
// whose lock it can take. A file whose lock is held (a live writer, in this process or another), one of
// another user, a symbolic link, a folder and any other name are left alone.
//
// Targets are this system's paths, as the user chose them: only '/' separates folders, and a '\'
// is a character of a name (a text built with '\' is converted where it is made: path.h).
#include <string>

namespace zentrix::win32 {

class SiblingTempFile {
 public:
  SiblingTempFile() = default;
  // Makes a new empty private file beside `target`, locked, with the permissions a new file gets
  // (0666 less the umask); an existing target lends it its permission bits. First removes the
  // abandoned private files of that folder. Path() is empty on failure, errno kept: EISDIR for a
  // target that is a folder, kNotRegularFileError (regular_file.h) for a pipe, a device or a socket.
  explicit SiblingTempFile(const std::string& target);
  // Removes the file unless it was committed.
  ~SiblingTempFile();
  SiblingTempFile(SiblingTempFile&& other) noexcept;
  SiblingTempFile& operator=(SiblingTempFile&& other) noexcept;
  SiblingTempFile(const SiblingTempFile&) = delete;
  SiblingTempFile& operator=(const SiblingTempFile&) = delete;

  // The private file's path; empty when there is none (not made, committed or discarded).
  const std::string& Path() const { return path_; }

  // Makes the finished file the target: its data reaches the disk, then it is renamed over the
  // target. False on failure, errno kept; the file is removed then, the target untouched.
  // A file nobody needs after a crash (a preview in the temporary folder) passes `durable` false:
  // it is renamed without waiting for the disk, and readers still never see it partial.
  bool Commit(bool durable = true);
  // Removes the file; nothing when there is none.
  void Discard();

 private:
  std::string path_;
  std::string target_;  // native
  int lockFd_ = -1;     // open on the file and locked while it is ours
};

// A fresh private name beside `target` (see above), for a caller that makes the file itself (a
// hard link to the target); such a file is abandoned unless its maker locks it. Empty, errno kept,
// when no private name fits the folder's file system.
std::string SiblingTempName(const std::string& target);

// Removes the abandoned private files in `folder` (see above); answers how many went.
int RemoveAbandonedSiblingTempFiles(const std::string& folder);

// Whether `path` names a private file whose writer is alive (its lock is held): a file written for
// such a writer is written in place, it is private already.
bool IsHeldSiblingTempFile(const std::string& path);

}  // namespace zentrix::win32
