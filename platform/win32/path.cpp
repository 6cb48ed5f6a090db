#include "platform/win32/path.h"

namespace zentrix::win32 {

std::string ToNativePath(std::string_view path) {
  std::string out(path);
  for (char& ch : out)
    if (ch == '\\') ch = '/';
  return out;
}

std::string StoredPathToNative(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return ToNativePath(path);
}

}  // namespace zentrix::win32
