#pragma once
// BufManager: the byte blocks of one output (a movie body, a frame's tags, a font's glyph table)
// as an ordered list of chunks, joined into one buffer at the end. Owned chunks hold buffers from
// AllocTagBuffer and are released with FreeTagBuffer; chunks that are not owned are only referred to.
#include <cstdint>
#include <vector>

struct DataChunk {
  uint8_t* data;
  uint32_t length;
  uint32_t owned;  // non-zero: the list frees the bytes
};

class BufManager {
 public:
  // freeOnDestruction: the destructor frees the owned chunks (every user passes 1).
  explicit BufManager(uint32_t freeOnDestruction = 1) : freeOnDestruction_(freeOnDestruction) {}
  virtual ~BufManager();
  BufManager(const BufManager&) = delete;
  BufManager& operator=(const BufManager&) = delete;

  // Appends a chunk; answers its length, which callers add to their running byte count.
  uint32_t AddChunk(const void* data, uint32_t length, uint32_t owned);
  // Inserts a chunk that is not owned before index (at the end when index is past it).
  void InsertChunk(uint32_t index, const void* data, uint32_t length);
  uint32_t GetChunkCount() const { return static_cast<uint32_t>(chunks_.size()); }
  // The chunk's length; 0xFFFFFFFF when index is not below the count.
  uint32_t GetChunkLength(uint32_t index) const;
  // The sum of the chunk lengths (a 64-bit sum, so that a caller can check it before allocating).
  uint64_t GetTotalLength64() const;
  // The sum of the chunk lengths as the file format's 32 bits; 0xFFFFFFFF when it does not fit.
  uint32_t GetTotalLength() const;
  // Copies every chunk back to back; destination holds at least GetTotalLength() bytes.
  void CopyTo(void* destination) const;
  // Removes the chunks, last first, releasing the owned ones.
  void FreeChunks();
  void SetFreeOnDestruction(uint32_t flag) { freeOnDestruction_ = flag; }
  const DataChunk& Chunk(uint32_t index) const { return chunks_.at(index); }

 private:
  std::vector<DataChunk> chunks_;
  uint32_t freeOnDestruction_;
};
