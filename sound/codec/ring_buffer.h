#pragma once
// A byte ring that grows in fixed steps when a write does not fit.
#include <cstdint>

class CRingBuffer {
 public:
  // capacity bytes; growth step 0 means a full ring refuses writes.
  CRingBuffer(uint32_t capacity, uint32_t growthStep);
  CRingBuffer(const CRingBuffer&) = delete;
  CRingBuffer& operator=(const CRingBuffer&) = delete;
  ~CRingBuffer();

  // 1, or 0 when the bytes do not fit and the ring may not (or cannot) grow.
  int Write(const uint8_t* bytes, uint32_t n);
  // Copies up to n held bytes; with consume they are dropped from the ring. Answers the count.
  uint32_t Read(uint8_t* destination, uint32_t n, bool consume);
  // Drops up to n held bytes; answers the count.
  uint32_t Skip(uint32_t n);

  uint32_t GetCount() const { return count_; }
  uint32_t GetCapacity() const { return capacity_; }

 private:
  uint8_t* block_ = nullptr;
  uint32_t read_ = 0;  // offsets into block_
  uint32_t write_ = 0;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t growthStep_ = 0;
};
