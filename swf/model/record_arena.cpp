#include "swf/model/record_arena.h"

#include "swf/model/read_allowance.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZX_RECORD_OWN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZX_RECORD_OWN_BLOCKS 1
#endif
#endif

namespace SWFMovieData {

namespace {

// The word before a record: its arena (null: none), bit 0 set when the record has a heap block of
// its own. Sixteen bytes keep the record aligned as the global operator new would.
struct alignas(16) RecordHeader {
  std::uintptr_t origin;
};
static_assert(sizeof(RecordHeader) == 16);

constexpr std::uintptr_t kOwnBlock = 1;
// What a pointer to a record costs the list that holds it, at most (two slots while it grows).
constexpr std::size_t kListSlot = 2 * sizeof(void*);
constexpr std::size_t kFirstChunk = 16 * 1024;
constexpr std::size_t kLargestChunk = 256 * 1024;
// Blocks above this have a heap block of their own even inside a scope.
constexpr std::size_t kMostCarved = 16 * 1024;

#ifdef ZX_RECORD_OWN_BLOCKS
constexpr bool kOwnBlocks = true;
#else
constexpr bool kOwnBlocks = false;
#endif

std::size_t RoundUp16(std::size_t n) {
  return (n + 15) & ~std::size_t{15};
}

thread_local CRecordArena* tArena = nullptr;
std::atomic<std::size_t> gLiveArenas{0};

// The releases a batch has counted and not yet settled: all of one arena.
struct PendingReleases {
  bool batching = false;
  CRecordArena* arena = nullptr;
  std::int64_t count = 0;
};
thread_local PendingReleases tPending;

}  // namespace

class CRecordArena {
 public:
  CRecordArena() { gLiveArenas.fetch_add(1, std::memory_order_relaxed); }
  CRecordArena(const CRecordArena&) = delete;
  CRecordArena& operator=(const CRecordArena&) = delete;

  // Carves bytes (a multiple of 16) on the owning thread; null when no chunk can be had.
  void* Carve(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - at_) < bytes && !AddChunk(bytes)) return nullptr;
    void* block = at_;
    at_ += bytes;
    ++carved_;
    return block;
  }

  // A block given to a record of this arena that lives in its own heap block.
  void CountOwnBlock() { ++carved_; }

  // count records of this arena were deleted (on any thread).
  void Release(std::int64_t count) {
    if (live_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
  }

  // The scope ended: from now on the count is that of the live records alone.
  void Close() {
    const std::int64_t delta = carved_ - kOpen;
    if (live_.fetch_add(delta, std::memory_order_acq_rel) + delta == 0) delete this;
  }

 private:
  // While the scope is open the count stays far above any number of deletions, so none of them
  // can bring it to zero; Close takes the bias away and adds what was carved.
  static constexpr std::int64_t kOpen = std::int64_t{1} << 62;

  struct Chunk {
    Chunk* next;
  };

  ~CRecordArena() {
    gLiveArenas.fetch_sub(1, std::memory_order_relaxed);
    while (chunks_) {
      Chunk* next = chunks_->next;
      std::free(chunks_);
      chunks_ = next;
    }
  }

  bool AddChunk(std::size_t bytes) {
    std::size_t size = nextChunk_;
    if (size < bytes + RoundUp16(sizeof(Chunk))) size = bytes + RoundUp16(sizeof(Chunk));
    auto* chunk = static_cast<Chunk*>(std::malloc(size));
    if (!chunk) return false;
    chunk->next = chunks_;
    chunks_ = chunk;
    at_ = reinterpret_cast<unsigned char*>(chunk) + RoundUp16(sizeof(Chunk));
    end_ = reinterpret_cast<unsigned char*>(chunk) + size;
    if (nextChunk_ < kLargestChunk) nextChunk_ *= 2;
    return true;
  }

  std::atomic<std::int64_t> live_{kOpen};
  std::int64_t carved_ = 0;  // touched by the owning thread only
  Chunk* chunks_ = nullptr;
  unsigned char* at_ = nullptr;
  unsigned char* end_ = nullptr;
  std::size_t nextChunk_ = kFirstChunk;
};

void* AllocateRecord(std::size_t size) {
  if (size > static_cast<std::size_t>(-1) / 2) throw std::bad_array_new_length();
  const std::size_t bytes = RoundUp16(sizeof(RecordHeader) + (size ? size : 1));
  // What a read makes is charged where it is made: every record, symbol, tag and record list.
  // The slot of the list that holds a record is charged with it.
  ChargeRead(bytes + kListSlot);
  CRecordArena* arena = tArena;
  void* block = nullptr;
  std::uintptr_t origin = reinterpret_cast<std::uintptr_t>(arena);
  // A large block (a long list) has a heap block of its own, so that the list gives back what it
  // grew out of.
  if (arena && !kOwnBlocks && bytes <= kMostCarved) block = arena->Carve(bytes);
  if (!block) {
    block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    origin |= kOwnBlock;
    if (arena) arena->CountOwnBlock();
  }
  auto* header = static_cast<RecordHeader*>(block);
  header->origin = origin;
  return header + 1;
}

void FreeRecord(void* record) noexcept {
  if (!record) return;
  RecordHeader* header = static_cast<RecordHeader*>(record) - 1;
  const std::uintptr_t origin = header->origin;
  auto* arena = reinterpret_cast<CRecordArena*>(origin & ~kOwnBlock);
  if (origin & kOwnBlock) std::free(header);
  if (!arena) return;
  PendingReleases& pending = tPending;
  if (!pending.batching) {
    arena->Release(1);
    return;
  }
  if (pending.arena != arena) {
    if (pending.arena) pending.arena->Release(pending.count);
    pending.arena = arena;
    pending.count = 0;
  }
  ++pending.count;
}

CRecordReleaseBatch::CRecordReleaseBatch() : outer_(!tPending.batching) {
  tPending.batching = true;
}

CRecordReleaseBatch::~CRecordReleaseBatch() {
  if (!outer_) return;
  PendingReleases& pending = tPending;
  pending.batching = false;
  if (pending.arena) pending.arena->Release(pending.count);
  pending.arena = nullptr;
  pending.count = 0;
}

std::size_t LiveRecordArenas() {
  return gLiveArenas.load(std::memory_order_relaxed);
}

CRecordArenaScope::CRecordArenaScope() : arena_(new CRecordArena()), outer_(tArena) {
  tArena = arena_;
}

CRecordArenaScope::~CRecordArenaScope() {
  tArena = outer_;
  arena_->Close();
}

}  // namespace SWFMovieData
