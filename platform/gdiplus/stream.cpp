/*
 * MemoryStream keeps a vector and a 64-bit position that may lie past its end. Read copies what
 * lies between the position and the end. Write grows the vector to reach the position. Seek
 * refuses only negative targets. ReadRest drains any IStream in 16 KiB chunks through the
 * interface alone.
 */
#include "platform/gdiplus/stream.h"

#include <algorithm>
#include <cstring>

namespace Gdiplus {

bool MemoryStream::Read(void* buffer, std::size_t count, std::size_t* read) {
  // A position at or past the end reads 0 bytes and still returns true.
  std::size_t available = position_ < bytes_.size() ? bytes_.size() - std::size_t(position_) : 0;
  std::size_t n = std::min(count, available);
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  if (read) *read = n;
  return true;
}

bool MemoryStream::Write(const void* data, std::size_t count) {
  if (count == 0) return true;
  std::uint64_t end = position_ + count;
  if (end > bytes_.max_size()) return false;
  // Resize zero-fills a gap: a write of 5 bytes at position 20 into 10 bytes gives 25, with bytes
  // 10 to 19 zero.
  if (end > bytes_.size()) bytes_.resize(std::size_t(end));
  std::memcpy(bytes_.data() + position_, data, count);
  position_ = end;
  return true;
}

bool MemoryStream::Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* newPosition) {
  std::int64_t base = origin == SeekOrigin::Begin     ? 0
                      : origin == SeekOrigin::Current ? std::int64_t(position_)
                                                      : std::int64_t(bytes_.size());
  std::int64_t target = base + offset;
  if (target < 0) return false;
  position_ = std::uint64_t(target);
  if (newPosition) *newPosition = position_;
  return true;
}

std::vector<std::uint8_t> ReadRest(IStream& stream) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  for (;;) {
    std::size_t got = 0;
    // Stops at the first failed or empty read; bytes read before it are kept.
    if (!stream.Read(chunk, sizeof chunk, &got) || got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

}  // namespace Gdiplus
