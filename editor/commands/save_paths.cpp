/*
 * Adds a default extension to a save dialog's answer and decides whether that path may be written.
 * stat tells apart a new name, a regular file (replaced only on Yes) and anything else, which is
 * refused with one message.
 */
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
  // Only the name after the last '/' counts, so "a.b/menu" still gains an extension; an empty name
  // (a path ending in '/') is returned as given.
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

}  // namespace zentrix::editor
