/*
 * Reads a process's resident memory from /proc and words the message shown when a renderer is
 * ended over its bound.
 */
#include "platform/flashplayer/renderer_memory.h"

#include <unistd.h>

#include <fstream>

namespace zentrix::flashplayer {

std::optional<std::uint64_t> ResidentBytesOf(std::int64_t pid) {
  if (pid <= 0) return std::nullopt;
  // "size resident shared text lib data dt", counted in pages.
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  // The second field is the resident page count; a missing file, as for an ended process, fails
  // the read.
  if (!(statm >> size >> resident)) return std::nullopt;
  const long page = ::sysconf(_SC_PAGESIZE);
  // Falls back to 4096-byte pages when sysconf gives no size.
  return resident * std::uint64_t(page > 0 ? page : 4096);
}

std::string MemoryStopReason(std::uint64_t bound_bytes) {
  // The shift rounds down, so 1610612736 bytes gives "1536 MB".
  return "the movie needed more than " + std::to_string(bound_bytes >> 20) + " MB of memory";
}

}  // namespace zentrix::flashplayer
