#pragma once
// Picture files: only a regular file of at most config::kMaxPictureFileBytes is ever read. A path
// may come from a document and name a folder, a pipe (which would block) or a device such as
// /dev/zero (which would read without end); those are refused before a byte is read.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

// Ok for a regular file within the limit; FileNotFound for a missing path or anything but a
// regular file; ValueOverflow for a larger file. Symbolic links are followed.
Status CheckPictureFile(const std::string& path);
inline bool IsReadablePictureFile(const std::string& path) {
  return CheckPictureFile(path) == Ok;
}

// The whole file into `bytes` under the same rule, checked on the opened file itself (a path
// swapped for a pipe after the check is not read either). Win32Error when reading fails; `bytes`
// is then empty.
Status ReadPictureFile(const std::string& path, std::vector<std::uint8_t>* bytes);

}  // namespace Gdiplus
