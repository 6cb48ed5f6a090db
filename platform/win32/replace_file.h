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
#include <functional>
#include <string>
#include <string_view>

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
  // target. False on failure, errno kept; the file is removed then (or, when the folder will not
  // let it go, left behind: LeftBehind), the target untouched.
  // A file nobody needs after a crash (a preview in the temporary folder) passes `durable` false:
  // it is renamed without waiting for the disk, and readers still never see it partial.
  bool Commit(bool durable = true);
  // Whether the last Commit failed at the rename over the target, its data on the disk: the target
  // (or the folder's hold on its name) refused, not the making of the file.
  bool RenameFailed() const { return renameFailed_; }
  // Whether the folder, not the target, refused that rename: it would not let the private file go
  // either (LeftBehind), as a folder where files can be made but not renamed or removed does.
  bool FolderRefusedRename() const { return renameFailed_ && !leftBehind_.empty(); }
  // Removes the file; nothing when there is none. A file the folder does not let go (a folder
  // where files can be made but not removed) stays, named by LeftBehind.
  void Discard();
  // The private file that could not be removed when it was discarded (its path, and the errno of
  // the removal); empty when none was left.
  const std::string& LeftBehind() const { return leftBehind_; }
  int LeftBehindError() const { return leftBehindError_; }

 private:
  std::string path_;
  std::string leftBehind_;
  int leftBehindError_ = 0;
  bool renameFailed_ = false;
  std::string target_;  // native
  int lockFd_ = -1;     // open on the file and locked while it is ours
};

// A fresh private name beside `target` (see above), for a caller that makes the file itself (a
// hard link to the target); such a file is abandoned unless its maker locks it. Empty, errno kept,
// when no private name fits the folder's file system.
std::string SiblingTempName(const std::string& target);

// Removes the abandoned private files in `folder` (see above); answers how many went.
int RemoveAbandonedSiblingTempFiles(const std::string& folder);

// Test hook: asked before a private file is renamed over its target ("rename") and before it is
// removed ("remove"), with the private file's path; an answer other than 0 fails that step with
// that errno (as a folder that lets files be made but not renamed or removed does). Empty (the
// default): no faults.
using SiblingTempFault = std::function<int(std::string_view step, const std::string& path)>;
void SetSiblingTempFaultForTesting(SiblingTempFault fault);

// Whether `path` names a private file whose writer is alive (its lock is held): a file written for
// such a writer is written in place, it is private already.
bool IsHeldSiblingTempFile(const std::string& path);

}  // namespace zentrix::win32
