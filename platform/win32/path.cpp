/*
 * Turns Windows-style '\' separators into '/' and splits paths of this system on '/' alone,
 * answering views into the caller's text where no new string is needed.
 */
#include "platform/win32/path.h"

namespace zentrix::win32 {

std::string ToNativePath(std::string_view path) {
  std::string out(path);
  for (char& ch : out)
    if (ch == '\\') ch = '/';
  return out;
}

std::string StoredPathToNative(std::string_view path) {
  // A leading '/' marks a path stored by this system, so its '\' characters stay part of names.
  if (!path.empty() && path.front() == '/') return std::string(path);
  return ToNativePath(path);
}

std::string_view NativeFileName(std::string_view path) {
  const std::size_t separator = path.rfind('/');
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view NativeFileTitle(std::string_view path) {
  const std::string_view name = NativeFileName(path);
  const std::size_t dot = name.rfind('.');
  // "notes.txt" gives "notes"; "README" gives empty; ".bashrc" gives empty too, its dot being at
  // 0.
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

std::string NativeFolder(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // "/etc" gives "/", "a/b" gives "a".
  return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

}  // namespace zentrix::win32
