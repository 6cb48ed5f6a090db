#include "editor/commands/save_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/win32/regular_file.h"

namespace zentrix::editor {

CString WithDefaultExtension(const CString& path, const CString& defaultExtension) {
  const std::string& text = path.str();
  const std::size_t slash = text.find_last_of('/');
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  if (name.empty() || name.find('.') != std::string::npos) return path;
  std::string extension = defaultExtension.str();
  while (!extension.empty() && (extension.front() == '*' || extension.front() == '.')) extension.erase(0, 1);
  if (extension.empty()) return path;
  return CString(text + "." + extension);
}

bool ConfirmSaveTarget(const CString& path) {
  struct stat info {};
  // stat only looks: a pipe or a device is never opened here.
  if (::stat(path.GetString(), &info) != 0) return true;  // a new name
  const std::string named = ui::PathExcerpt(path.view());
  if (S_ISREG(info.st_mode))
    return ui::ShowMessageBox(named + " already exists.\nDo you want to replace it?",
                              MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
  const int error = S_ISDIR(info.st_mode) ? EISDIR : win32::kNotRegularFileError;
  ui::ShowMessageBox(named + " cannot be written: it is " + win32::NotRegularFileReason(error) +
                         ", which is not replaced.\nChoose another name.",
                     MB_OK | MB_ICONEXCLAMATION);
  return false;
}

namespace {

// The folder of a path; "." for a name without one (the current folder).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool TellMissingSaveFolder(const CString& path) {
  const std::string& text = path.str();
  // A name without a folder is in the current folder, which is there.
  if (text.find('/') == std::string::npos) return false;
  const std::string folder = FolderOf(text);
  struct stat info {};
  const bool exists = ::stat(folder.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return false;
  const std::string named = ui::PathExcerpt(folder);
  ui::ShowMessageBox(ui::PathExcerpt(text) + " cannot be saved: " +
                         (exists ? named + " is not a folder." : "the folder " + named + " does not exist."),
                     MB_OK | MB_ICONWARNING);
  return true;
}

bool TellUnwritableSaveFolder(const CString& path, int osError) {
  // ENOENT with the folder there: a folder of the system's (/proc) that makes no file of that name.
  if (osError != EACCES && osError != EPERM && osError != EROFS && osError != ENOENT) return false;
  const std::string& text = path.str();
  const std::string folder = FolderOf(text);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  ui::ShowMessageBox(ui::PathExcerpt(text) + " cannot be saved: no file can be made in the folder " +
                         ui::PathExcerpt(folder) + " (" + std::generic_category().message(osError) + ").",
                     MB_OK | MB_ICONWARNING);
  return true;
}

bool TellDevicesSaveFolder(const CString& path) {
  const std::string folder = FolderOf(path.str());
  std::error_code error;
  const std::string real = std::filesystem::canonical(folder, error).string();
  if (error || (real != "/dev" && real.rfind("/dev/", 0) != 0)) return false;
  ui::ShowMessageBox(ui::PathExcerpt(path.view()) + " cannot be saved: the folder " +
                         ui::PathExcerpt(folder) +
                         " holds the system's devices, not files.\nChoose another folder.",
                     MB_OK | MB_ICONWARNING);
  return true;
}

}  // namespace zentrix::editor
