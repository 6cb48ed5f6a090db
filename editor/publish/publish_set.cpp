#include "editor/publish/publish_set.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "menu/jobs/unplaced_file.h"
#include "platform/ui/excerpt.h"
#include "platform/win32/regular_file.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

std::mutex& FaultLock() {
  static std::mutex lock;
  return lock;
}

CPublishSet::Fault& TheFault() {
  static CPublishSet::Fault fault;
  return fault;
}

// The errno the test hook asks this step to fail with; 0 without a hook.
int InjectedFault(std::string_view step, const std::string& target) {
  std::lock_guard lock(FaultLock());
  return TheFault() ? TheFault()(step, target) : 0;
}

CString Problem(const char* what, const std::string& path, int error) {
  return CString(
      (std::string(what) + " " + ui::PathExcerpt(path) + ": " + win32::OpenFailureReason(error)).c_str());
}

// A file written whole that could not take the place of `target`, told by what refused it (the
// file there, or the folder: menu/jobs/unplaced_file.h).
CString Unplaced(const std::string& target, int error, bool folderRefused) {
  return CString(("Cannot write " + ui::PathExcerpt(target) + ": " +
                  menu::UnplacedFileClause(target, error, folderRefused))
                     .c_str());
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file's data on disk; file systems that cannot sync count as synced.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

}  // namespace

void CPublishSet::SetFaultForTesting(Fault fault) {
  std::lock_guard lock(FaultLock());
  TheFault() = std::move(fault);
}

CPublishSet::~CPublishSet() {
  Discard();
}

bool CPublishSet::MakeFolder(const std::string& folder, CString& problem) {
  std::vector<std::string> missing;
  for (fs::path at(folder); !at.empty(); at = at.parent_path()) {
    struct stat info;
    if (::stat(at.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) break;
      // Something else has the folder's name (a file, a pipe): it stays, and is named.
      problem = CString(("Cannot make the folder " + ui::PathExcerpt(at.string()) +
                         ": something that is not a folder has its name.")
                            .c_str());
      return false;
    }
    missing.push_back(at.string());
    if (at == at.parent_path()) break;
  }
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    int error = InjectedFault("write", *at);
    if (error == 0 && ::mkdir(at->c_str(), 0777) != 0 && errno != EEXIST) error = errno;
    if (error != 0) {
      problem = Problem("Cannot make the folder", *at, error);
      return false;
    }
    madeFolders_.push_back(*at);
  }
  return true;
}

bool CPublishSet::Add(const std::string& target, std::string_view bytes, CString& problem) {
  int error = InjectedFault("write", target);
  win32::SiblingTempFile file;
  if (error == 0) {
    file = win32::SiblingTempFile(target);
    if (file.Path().empty()) error = errno ? errno : EIO;
  }
  // The private file takes the permission bits of the file it is to replace: one read-only to this
  // user cannot be opened for writing, and the file it was to replace is what refused.
  bool readOnly = false;
  if (error == 0) {
    const int fd = ::open(file.Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    readOnly = fd < 0 && (errno == EACCES || errno == EPERM);
    if (fd < 0 || !WriteAll(fd, bytes) || (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS))
      error = errno;
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
  }
  if (error != 0) {
    DropFailed(file);
    problem = readOnly ? Unplaced(target, error, false) : Problem("Cannot write", target, error);
    return false;
  }
  entries_.push_back({target, std::move(file), {}, -1, false});
  return true;
}

bool CPublishSet::AddWritten(win32::SiblingTempFile written, const std::string& target, CString& problem) {
  int error = InjectedFault("write", target);
  if (error == 0 && written.Path().empty()) error = ENOENT;
  if (error == 0 && !SyncFile(written.Path())) error = errno;
  if (error != 0) {
    DropFailed(written);
    problem = Problem("Cannot write", target, error);
    return false;
  }
  entries_.push_back({target, std::move(written), {}, -1, false});
  return true;
}

bool CPublishSet::KeepAside(Entry& entry, CString& problem) {
  int error = InjectedFault("keep", entry.target);
  struct stat info;
  if (error == 0 && ::lstat(entry.target.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;  // a new file: placing it replaces nothing
    error = errno;
  }
  // A symbolic link is kept aside as it is (a hard link to the link itself), and put back so.
  if (error == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    error = S_ISDIR(info.st_mode) ? EISDIR : win32::kNotRegularFileError;
  if (error == 0) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      // A private name, which a later writer in the folder removes once nobody holds it (a set
      // killed while placing).
      std::string kept = win32::SiblingTempName(entry.target);
      if (kept.empty()) {
        error = errno;
        break;
      }
      if (::linkat(AT_FDCWD, entry.target.c_str(), AT_FDCWD, kept.c_str(), 0) == 0) {
        entry.kept = std::move(kept);
        // Held, so that no other writer in the folder takes it for abandoned meanwhile.
        entry.keptLock = ::open(entry.kept.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (entry.keptLock >= 0) (void)::flock(entry.keptLock, LOCK_EX | LOCK_NB);
        return true;
      }
      if (errno == EEXIST) continue;
      // A file system without hard links (or one that refuses them to a file of another user):
      // the file is placed without a way back; placing fails only on faults of the disk itself.
      if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK) return true;
      error = errno;
      break;
    }
    if (error == 0) error = EEXIST;
  }
  problem = Problem("Cannot keep the old file", entry.target, error);
  return false;
}

void CPublishSet::DropFailed(win32::SiblingTempFile& file) {
  file.Discard();
  menu::NoteLeftBehind(file, leftBehind_);
}

std::vector<menu::LeftBehindFile> CPublishSet::Discard() {
  for (Entry& entry : entries_) {
    DropKept(entry);
    DropFailed(entry.file);
  }
  entries_.clear();  // the private files go before the folders made for them
  if (!done_)
    for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
      // A folder where nothing may be removed (append-only) keeps the folder made in it: named too.
      int error = InjectedFault("remove", *folder);
      if (error == 0 && ::rmdir(folder->c_str()) != 0) error = errno;
      if (error != 0 && error != ENOENT) leftBehind_.push_back({*folder + "/", error});
    }
  madeFolders_.clear();
  return std::exchange(leftBehind_, {});
}

void CPublishSet::DropKept(Entry& entry) {
  // Before its lock goes.
  if (!entry.kept.empty() && ::unlink(entry.kept.c_str()) != 0 && errno != ENOENT)
    leftBehind_.push_back({entry.kept, errno});
  entry.kept.clear();
  if (entry.keptLock >= 0) ::close(entry.keptLock);
  entry.keptLock = -1;
}

void CPublishSet::PutBack() {
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (!entry->placed) continue;
    if (!entry->kept.empty()) {
      if (::rename(entry->kept.c_str(), entry->target.c_str()) == 0) entry->kept.clear();
    } else {
      ::unlink(entry->target.c_str());
    }
    entry->placed = false;
  }
}

bool CPublishSet::Place(CString& problem) {
  if (done_) {
    problem = "The files have been placed already.";
    return false;
  }
  for (Entry& entry : entries_)
    if (!KeepAside(entry, problem)) return false;
  for (Entry& entry : entries_) {
    int error = InjectedFault("place", entry.target);
    if (error == 0 && !entry.file.Commit(false)) error = errno;  // on disk already (Add)
    if (error != 0) {
      problem = entry.file.RenameFailed() ? Unplaced(entry.target, error, entry.file.FolderRefusedRename())
                                          : Problem("Cannot write", entry.target, error);
      PutBack();
      return false;
    }
    entry.placed = true;
  }
  done_ = true;
  for (Entry& entry : entries_) DropKept(entry);
  return true;
}

}  // namespace zentrix::editor
