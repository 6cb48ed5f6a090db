#pragma once
// How much memory a renderer process holds, and what the control says when it ends one that holds
// too much. A movie's script can make any amount (bitmaps made in a loop) without a single picture
// in the file, so no walk over its tags bounds it: the control reads the resident memory of its
// page's renderer while a movie plays, and ends a renderer that grows past its bound.
#include <cstdint>
#include <optional>
#include <string>

namespace zentrix::flashplayer {

// The resident memory of process `pid` in bytes (its pages in memory, /proc/PID/statm); nullopt for
// a process that is gone, or whose count cannot be read.
std::optional<std::uint64_t> ResidentBytesOf(std::int64_t pid);

// "the movie needed more than N MB of memory", N the bound in whole megabytes (2^20 bytes).
std::string MemoryStopReason(std::uint64_t bound_bytes);

}  // namespace zentrix::flashplayer
