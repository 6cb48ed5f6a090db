/*
 * Keeps one growing scratch vector per thread and zeroes only the first n + 8 bytes on each
 * request.
 */
#include "swf/tags/tag_scratch.h"

#include <cstring>
#include <vector>

uint8_t* GetTagScratch(uint32_t n) {
  thread_local std::vector<uint8_t> area;
  const size_t needed = static_cast<size_t>(n) + 8;
  if (area.size() < needed) area.resize(needed);
  std::memset(area.data(), 0, needed);
  return area.data();
}
