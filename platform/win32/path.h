#pragma once
// Paths. Internally paths use '/'; texts that come from files or are built with '\' (catalogue
// paths, template names, class paths) are converted here, once, before they reach the file system.
#include <string>
#include <string_view>

namespace zentrix::win32 {

// Every '\' becomes '/'.
std::string ToNativePath(std::string_view path);

}  // namespace zentrix::win32
