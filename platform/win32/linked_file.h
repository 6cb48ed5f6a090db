#pragma once
// Writing to the file a path names as the user sees it: through its symbolic links, and over a file
// that other hard links share, without parting it from them.
#include <string>

namespace zentrix::win32 {

// The most symbolic links followed from one path, as the system itself follows (SYMLOOP_MAX).
inline constexpr int kMostLinksFollowed = 40;

// The path whose file `path` leads to: `path` itself, or when its last component is a symbolic
// link, the path the links lead to (each relative link taken from its own folder). A link to a
// missing file leads to that file's path, where a new file may be made. Empty, errno ELOOP, for
// links that lead back to themselves or through more than kMostLinksFollowed links; empty, the
// system's errno, when a link cannot be read.
std::string LinkedFilePath(const std::string& path);

// How OverwriteInPlace ended.
enum class OverwriteResult {
  done,       // the target holds the source's bytes, on the disk
  untouched,  // it failed before the target was written: the target is as it was
  damaged,    // it failed while the target was written: the target may hold part of both
};

// Writes the whole of the regular file `source` over the regular file `target` in place (the same
// file, so every hard link to it sees the new bytes; its mode and owner stay), then cuts it to the
// source's length and waits for the disk. The room is taken first, where the file system can: a
// full disk leaves the target untouched. `osError` is the errno of a failure.
OverwriteResult OverwriteInPlace(const std::string& source, const std::string& target, int& osError);

}  // namespace zentrix::win32
