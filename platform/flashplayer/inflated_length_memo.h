#pragma once
// What the bodies of movie files inflate to, and what their pictures decode to, remembered per
// file as it is: a file is known by its path, device, inode, size and change times, so that a file
// rewritten in place is counted again. Shared by every caller and thread; it keeps the most recent
// kInflatedLengthsKept.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zentrix::flashplayer {

inline constexpr std::size_t kInflatedLengthsKept = 256;

// How counting a body's inflated bytes ended.
struct InflatedLength {
  // pastMemoryLimit: the decoder would take more memory than it may (the body chooses how much, as
  // an LZMA body's dictionary does), so it stopped there.
  enum class End { whole, damaged, pastCap, pastMemoryLimit };
  End end = End::whole;
  std::uint64_t bytes = 0;  // whole: the body's length; pastCap: the cap; otherwise counted before the stop
  std::string reason;       // damaged, pastMemoryLimit: what is wrong
  // What the pictures of the body's tags decode to (see movie_picture_cost.h), counted with its
  // bytes against the cap; pastCap: those that passed it, or 0 when the bytes alone did.
  std::uint64_t pictures = 0;
};

// A remembered count that answers a count capped at `cap`: a body counted whole, or stopped by a
// fault or the memory limit, to this point and, for a body known only to make more than some cap,
// a cap no larger. Nothing otherwise.
std::optional<InflatedLength> RecallInflatedLength(const std::string& path, const struct stat& info,
                                                   std::uint64_t cap);
void RememberInflatedLength(const std::string& path, const struct stat& info, const InflatedLength& length);

}  // namespace zentrix::flashplayer
