/*
 * Gives each thread its own zeroed scratch block from one map keyed by thread id and guarded by
 * mutex_. On a thread's first GetBuffer, the instance is noted in that thread's thread_local
 * ThreadBlocks. At thread exit, its destructor calls ReleaseThreadBlock on the exiting thread, so
 * Release removes that thread's own entry. self_ is the shared handle that those weak references
 * point to.
 */
#include "swf/util/global_temp_buffer.h"

#include <cstring>
#include <vector>

#include "swf/stream/tag_buffer.h"

namespace {

// Releases a thread's blocks when the thread ends, in every instance that is still alive.
class ThreadBlocks {
 public:
  // Runs at thread exit; instances already destroyed have reset self_, so lock() yields null and
  // they are skipped.
  ~ThreadBlocks() {
    for (const auto& weak : owners_)
      if (auto owner = weak.lock()) (*owner)->ReleaseThreadBlock();
  }
  // Each instance is noted at most once per thread.
  void Note(const std::shared_ptr<CGlobalTempBuffer*>& owner) {
    for (const auto& weak : owners_)
      if (weak.lock() == owner) return;
    owners_.push_back(owner);
  }

 private:
  std::vector<std::weak_ptr<CGlobalTempBuffer*>> owners_;
};

thread_local ThreadBlocks t_blocks;

}  // namespace

CGlobalTempBuffer::~CGlobalTempBuffer() {
  // Resetting self_ first expires the weak references that other threads hold before the blocks
  // are freed.
  self_.reset();
  for (auto& [thread, block] : blocks_) FreeTagBuffer(block.data);
}

CGlobalTempBuffer* CGlobalTempBuffer::GetInstance() {
  return NamedSingletonRegistry::Instance().GetOrCreate<CGlobalTempBuffer>("CGlobalTempBuffer");
}

uint8_t* CGlobalTempBuffer::GetBuffer(uint32_t n) {
  Block* block;
  {
    std::lock_guard lock(mutex_);
    block = &blocks_[std::this_thread::get_id()];  // node-based map: the address stays put
  }
  // First request: capacity is max(n, 32768), so n = 100 gives 32768 and n = 50000 gives 50000.
  if (!block->data) {
    t_blocks.Note(self_);
    block->capacity = n > kInitialCapacity ? n : kInitialCapacity;
    block->data = AllocTagBuffer(block->capacity);
  } else if (n > block->capacity) {
    // The new block is allocated before the old one is freed, so if the allocation throws, the old
    // block is still held.
    uint8_t* bigger = AllocTagBuffer(n);
    FreeTagBuffer(block->data);
    block->data = bigger;
    block->capacity = n;
  }
  // The whole capacity is zeroed, not just the n bytes asked for.
  std::memset(block->data, 0, block->capacity);
  return block->data;
}

uint32_t CGlobalTempBuffer::GetCapacity() const {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(std::this_thread::get_id());
  return it == blocks_.end() ? kInitialCapacity : it->second.capacity;
}

std::size_t CGlobalTempBuffer::GetBlockCount() const {
  std::lock_guard lock(mutex_);
  return blocks_.size();
}

void CGlobalTempBuffer::ReleaseThreadBlock() {
  Release(std::this_thread::get_id());
}

void CGlobalTempBuffer::Release(std::thread::id thread) {
  Block block;
  {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(thread);
    if (it == blocks_.end()) return;
    // The block is copied out and erased under the lock; the memory is freed after the lock is
    // released.
    block = it->second;
    blocks_.erase(it);
  }
  FreeTagBuffer(block.data);
}
