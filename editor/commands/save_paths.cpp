#include "editor/commands/save_paths.h"

#include <string>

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

}  // namespace zentrix::editor
