#include "editor/commands/save_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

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

bool TellMissingSaveFolder(const CString& path) {
  const std::string& text = path.str();
  const std::size_t slash = text.find_last_of('/');
  // A name without a folder is in the current folder, which is there.
  if (slash == std::string::npos) return false;
  const std::string folder = slash == 0 ? std::string("/") : text.substr(0, slash);
  struct stat info {};
  const bool exists = ::stat(folder.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return false;
  const std::string named = ui::PathExcerpt(folder);
  ui::ShowMessageBox(ui::PathExcerpt(text) + " cannot be saved: " +
                         (exists ? named + " is not a folder." : "the folder " + named + " does not exist."),
                     MB_OK | MB_ICONWARNING);
  return true;
}

}  // namespace zentrix::editor
