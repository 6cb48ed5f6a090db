#include "editor/commands/save_folders.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "editor/commands/mounted_file_system.h"
#include "menu/jobs/unplaced_file.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/win32/linked_file.h"
#include "platform/win32/path.h"

namespace zentrix::editor {

namespace {

// Where a file saved at `path` is written: the file its symbolic links lead to (linked_file.h), or
// `path` itself when it is no link or its links cannot be followed.
std::string WrittenPath(const std::string& path) {
  const std::string linked = win32::LinkedFilePath(path);
  return linked.empty() ? path : linked;
}

// "<path> cannot be <word>: ", the head every message here starts with.
std::string Head(const std::string& path, const char* word) {
  return ui::PathExcerpt(path) + " cannot be " + word + ": ";
}

void TellNoFileInFolder(const std::string& path, const char* word, const std::string& folder,
                        const std::string& reason) {
  ui::ShowMessageBox(Head(path, word) + "no file can be made in the folder " + ui::PathExcerpt(folder) +
                         " (" + reason + ").\nChoose another folder.",
                     MB_OK | MB_ICONWARNING);
}

// The file systems through which the system shows its own state: they make no file of a name
// given (procfs), refuse it even to the administrator (sysfs), or would take it as a setting.
constexpr unsigned long kSystemFileSystems[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    SECURITYFS_MAGIC, DEBUGFS_MAGIC,  TRACEFS_MAGIC,      BPF_FS_MAGIC,
    EFIVARFS_MAGIC,   PSTOREFS_MAGIC, DEVPTS_SUPER_MAGIC,
};

// Whether `folder` (canonical) is on the devices' file system: a devtmpfs wherever it is mounted,
// or the file system of /dev itself (in a container, a tmpfs holding the device nodes). A file
// system mounted below /dev (/dev/shm, a tmpfs for the user's files) is not.
bool HoldsDevices(const std::string& folder) {
  if (MountedFileSystemType(folder) == "devtmpfs") return true;
  if (folder != "/dev" && !folder.starts_with("/dev/")) return false;
  struct stat here {};
  struct stat devices {};
  return ::stat(folder.c_str(), &here) == 0 && ::stat("/dev", &devices) == 0 && here.st_dev == devices.st_dev;
}

// Why no file can be made in `folder`, a folder that is there (`real`: its canonical path); nullopt
// when one may be (as far as looking tells: a folder that refuses a file for another reason is told
// by the write). A read-only file system is found by the folder's own answer or by the table of
// mounts.
std::optional<std::string> NoFileReason(const std::string& folder, const std::string& real) {
  struct statfs system {};
  if (::statfs(folder.c_str(), &system) == 0 &&
      std::find(std::begin(kSystemFileSystems), std::end(kSystemFileSystems),
                static_cast<unsigned long>(system.f_type)) != std::end(kSystemFileSystems))
    return std::string("the system shows its own state there, not files");
  struct statvfs volume {};
  if ((::statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0) ||
      FindMountedFileSystem(real).readOnly)
    return std::generic_category().message(EROFS);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOENT &&
      errno != ENOTDIR)
    return std::generic_category().message(errno);
  return std::nullopt;
}

}  // namespace

bool TellMissingSaveFolder(const CString& path) {
  const std::string& text = path.str();
  const std::string written = WrittenPath(text);
  // A name without a folder is in the current folder, which is there.
  if (written.find('/') == std::string::npos) return false;
  const std::string folder = win32::NativeFolder(written);
  struct stat info {};
  const bool exists = ::stat(folder.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return false;
  std::string told = Head(text, kSavedWord);
  if (written != text) told += "it is a symbolic link to " + ui::PathExcerpt(written) + ", and ";
  const std::string named = ui::PathExcerpt(folder);
  told += exists ? named + " is not a folder." : "the folder " + named + " does not exist.";
  ui::ShowMessageBox(told, MB_OK | MB_ICONWARNING);
  return true;
}

bool TellUnwritableSaveFolder(const CString& path, int osError) {
  // ENOENT with the folder there: a folder of the system's (/proc) that makes no file of that name.
  if (osError != EACCES && osError != EPERM && osError != EROFS && osError != ENOENT) return false;
  const std::string folder = win32::NativeFolder(WrittenPath(path.str()));
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  TellNoFileInFolder(path.str(), kSavedWord, folder, std::generic_category().message(osError));
  return true;
}

bool TellUnwritableSaveFile(const CString& path, int osError) {
  if (osError != EACCES && osError != EPERM) return false;
  const std::string written = WrittenPath(path.str());
  struct stat info {};
  if (::stat(written.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::faccessat(AT_FDCWD, written.c_str(), W_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EPERM))
    return false;
  if (::faccessat(AT_FDCWD, win32::NativeFolder(written).c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  TellUnplacedSaveFile(path, osError);
  return true;
}

void TellUnplacedSaveFile(const CString& path, int osError, bool folderRefused) {
  const std::string& text = path.str();
  const std::string written = WrittenPath(text);
  std::string told = Head(text, kSavedWord);
  // A file that refused is named by the link that leads to it; a folder that refused is named.
  struct stat info {};
  if (written != text && !folderRefused && ::stat(written.c_str(), &info) == 0)
    told += "it is a symbolic link to " + ui::PathExcerpt(written) + ", which cannot be replaced (" +
            std::generic_category().message(osError) + ").";
  else
    told += menu::UnplacedFileClause(written, osError, folderRefused) + ".";
  ui::ShowMessageBox(told, MB_OK | MB_ICONWARNING);
}

bool TellFolderTakesNoFile(const CString& path, const char* word) {
  const std::string folder = win32::NativeFolder(path.str());
  std::error_code error;
  const std::string real = std::filesystem::canonical(folder, error).string();
  // Not there, or not a folder: told as a missing folder.
  if (error || !std::filesystem::is_directory(real, error)) return false;
  if (HoldsDevices(real)) {
    ui::ShowMessageBox(Head(path.str(), word) + "the folder " + ui::PathExcerpt(folder) +
                           " holds the system's devices, not files.\nChoose another folder.",
                       MB_OK | MB_ICONWARNING);
    return true;
  }
  const std::optional<std::string> reason = NoFileReason(folder, real);
  if (!reason) return false;
  TellNoFileInFolder(path.str(), word, folder, *reason);
  return true;
}

}  // namespace zentrix::editor
