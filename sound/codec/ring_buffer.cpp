/*
 * Keeps bytes in a block addressed modulo capacity, with read_ at the oldest byte and write_ just
 * past the newest. Because the two offsets are equal both when the ring is empty and when it is
 * full, count_ tells the two apart. A write that does not fit copies the held bytes, oldest first,
 * into a larger block and restarts them at offset 0.
 */
#include "sound/codec/ring_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CRingBuffer::CRingBuffer(uint32_t capacity, uint32_t growthStep) : growthStep_(growthStep) {
  // Zero capacity still allocates one byte but reports capacity 0; a failed allocation also leaves
  // 0.
  block_ = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
  capacity_ = block_ ? capacity : 0;
}

CRingBuffer::~CRingBuffer() {
  std::free(block_);
}

int CRingBuffer::Write(const uint8_t* bytes, uint32_t n) {
  if (uint64_t(count_) + n > capacity_) {
    if (growthStep_ == 0) return 0;
    const uint64_t needed = uint64_t(count_) + n;
    // Rounds up to the step: 100 held plus 60 with step 64 needs 160 and grows to 192.
    const uint64_t grown = (needed + growthStep_ - 1) / growthStep_ * growthStep_;
    if (grown > UINT32_MAX) return 0;
    auto* block = static_cast<uint8_t*>(std::malloc(grown));
    if (!block) return 0;
    const uint32_t held = count_;
    Read(block, held, false);
    std::free(block_);
    block_ = block;
    capacity_ = static_cast<uint32_t>(grown);
    read_ = 0;
    write_ = held % capacity_;
  }
  uint32_t done = 0;
  while (done < n) {
    // A write wraps at the block's end in at most two pieces per turn.
    const uint32_t piece = std::min(n - done, capacity_ - write_);
    std::memcpy(block_ + write_, bytes + done, piece);
    done += piece;
    write_ = (write_ + piece) % capacity_;
  }
  count_ += n;
  return 1;
}

uint32_t CRingBuffer::Read(uint8_t* destination, uint32_t n, bool consume) {
  const uint32_t total = std::min(n, count_);
  uint32_t position = read_;
  uint32_t done = 0;
  while (done < total) {
    const uint32_t piece = std::min(total - done, capacity_ - position);
    std::memcpy(destination + done, block_ + position, piece);
    done += piece;
    position = (position + piece) % capacity_;
  }
  if (consume) {
    read_ = position;
    count_ -= total;
  }
  return total;
}

uint32_t CRingBuffer::Skip(uint32_t n) {
  const uint32_t total = std::min(n, count_);
  // Skip moves only the read offset; the bytes stay in the block.
  if (capacity_) read_ = (read_ + total) % capacity_;
  count_ -= total;
  return total;
}
