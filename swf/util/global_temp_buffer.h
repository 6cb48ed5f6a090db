#pragma once
// CGlobalTempBuffer: the scratch area in which tag writers that know only an upper estimate of a
// body's size encode it before copying the exact bytes into their record. A named singleton
// ("CGlobalTempBuffer") of the deliverable.
//
// Concurrent builds: each thread gets its own block, so two builds running at once never share
// scratch space; GetBuffer answers the calling thread's block, grown to at least n bytes and
// zero-filled over its whole capacity. The block stays valid until the same thread asks again,
// and is released when the thread ends (or with the instance).
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "swf/util/named_singleton_registry.h"

class CGlobalTempBuffer : public CSingleton {
 public:
  static constexpr uint32_t kInitialCapacity = 32768;

  CGlobalTempBuffer() = default;
  ~CGlobalTempBuffer() override;

  // The instance of this deliverable's registry, created and registered (owned) on first use.
  static CGlobalTempBuffer* GetInstance();

  // At least n bytes, all zero: the calling thread's block, replaced by one of exactly n bytes when
  // n exceeds its capacity (blocks never shrink). Throws std::bad_alloc when memory runs out.
  uint8_t* GetBuffer(uint32_t n);
  // The capacity of the calling thread's block (kInitialCapacity before its first request).
  uint32_t GetCapacity() const;
  // The number of threads that hold a block.
  std::size_t GetBlockCount() const;
  // Releases the calling thread's block (done by itself when the thread ends).
  void ReleaseThreadBlock();

 private:
  struct Block {
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
  };
  void Release(std::thread::id thread);

  mutable std::mutex mutex_;
  std::unordered_map<std::thread::id, Block> blocks_;
  std::shared_ptr<CGlobalTempBuffer*> self_ = std::make_shared<CGlobalTempBuffer*>(this);
};
