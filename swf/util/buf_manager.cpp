/*
 * Keeps an ordered list of byte chunks whose lengths are summed and whose bytes are copied back to
 * back into one buffer; chunks flagged as owned are released with FreeTagBuffer by FreeChunks,
 * which the destructor calls only when freeOnDestruction_ is set.
 */
#include "swf/util/buf_manager.h"

#include <cstring>

#include "swf/stream/tag_buffer.h"

BufManager::~BufManager() {
  // With the flag clear, owned chunks stay allocated unless FreeChunks is called.
  if (freeOnDestruction_) FreeChunks();
}

uint32_t BufManager::AddChunk(const void* data, uint32_t length, uint32_t owned) {
  chunks_.push_back(DataChunk{static_cast<uint8_t*>(const_cast<void*>(data)), length, owned});
  return length;
}

void BufManager::InsertChunk(uint32_t index, const void* data, uint32_t length) {
  DataChunk chunk{static_cast<uint8_t*>(const_cast<void*>(data)), length, 0};
  if (index >= chunks_.size())
    chunks_.push_back(chunk);
  else
    chunks_.insert(chunks_.begin() + index, chunk);
}

uint32_t BufManager::GetChunkLength(uint32_t index) const {
  return index < chunks_.size() ? chunks_[index].length : 0xFFFFFFFFu;
}

uint64_t BufManager::GetTotalLength64() const {
  uint64_t total = 0;
  for (const DataChunk& chunk : chunks_) total += chunk.length;
  return total;
}

uint32_t BufManager::GetTotalLength() const {
  uint64_t total = GetTotalLength64();
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

void BufManager::CopyTo(void* destination) const {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (const DataChunk& chunk : chunks_) {
    // Zero-length chunks skip memcpy, so their data pointer may be null.
    if (chunk.length) std::memcpy(out, chunk.data, chunk.length);
    out += chunk.length;
  }
}

void BufManager::FreeChunks() {
  while (!chunks_.empty()) {
    DataChunk chunk = chunks_.back();
    chunks_.pop_back();
    if (chunk.owned) FreeTagBuffer(chunk.data);
  }
}
