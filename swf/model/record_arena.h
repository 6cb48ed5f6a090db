#pragma once
// Memory for the records a read movie holds by the hundred thousand: elements, their matrices and
// colour transforms, frame records, layers, tags and the reader's contexts.
//
// While a CRecordArenaScope lives on a thread, the records made on that thread are carved one
// after another from the scope's arena, a list of large chunks, instead of one heap block each.
// Deleting such a record gives nothing back on its own; the arena's chunks are released together
// once the scope has ended and the last record carved from it is deleted. So reading a movie makes
// a few dozen heap blocks instead of a hundred thousand, and freeing it walks the records once
// without the heap merging freed neighbours. A record may outlive the others and be deleted on
// any thread: the arena counts its live records atomically and keeps its chunks until then.
//
// Records made outside a scope come from the heap as before, and so does a block above 16 KB (a
// long list), so that a list gives back the blocks it grew out of. Every record carries one word before
// it that says where it came from, so that a record made by one copy of this code (the editor's or
// the library's) can be deleted by the other. A build with AddressSanitizer gives each record its
// own heap block even inside a scope (the arena still counts it), so that misuse is reported.
//
// A class takes part through ZX_ARENA_RECORD (its operator new and delete); arrays of it still
// come from the global operators. A value record held in lists takes part through
// ZX_RECORD_LIST_OF (after its definition, at global scope): every std::vector of it, wherever it
// is declared, takes its blocks from AllocateRecord.
//
// While a read runs, everything AllocateRecord gives out on its thread is charged to the read's
// allowance (read_allowance.h).
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace SWFMovieData {

class CRecordArena;

void* AllocateRecord(std::size_t size);
void FreeRecord(void* record) noexcept;
// Arenas of this copy of the code whose chunks are not yet released (for tests).
std::size_t LiveRecordArenas();

// Sends this thread's records to a new arena until it ends (scopes nest; the inner one wins).
class CRecordArenaScope {
 public:
  CRecordArenaScope();
  ~CRecordArenaScope();
  CRecordArenaScope(const CRecordArenaScope&) = delete;
  CRecordArenaScope& operator=(const CRecordArenaScope&) = delete;

 private:
  CRecordArena* arena_;
  CRecordArena* outer_;
};

// While one lives on a thread, deleting records of an arena on that thread counts them locally and
// settles the count with the arena when the batch ends or another arena's record comes, instead of
// once per record (batches nest; the outer one settles).
class CRecordReleaseBatch {
 public:
  CRecordReleaseBatch();
  ~CRecordReleaseBatch();
  CRecordReleaseBatch(const CRecordReleaseBatch&) = delete;
  CRecordReleaseBatch& operator=(const CRecordReleaseBatch&) = delete;

 private:
  bool outer_;
};

// An allocator over the records' memory, for the lists the records hold (a frame record's
// elements, a layer's frame records): inside a scope they are carved next to their records
// instead of being heap blocks of their own. Any copy deletes what any other made.
template <typename T>
class RecordAllocator {
 public:
  using value_type = T;
  RecordAllocator() noexcept = default;
  template <typename U>
  RecordAllocator(const RecordAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateRecord(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t) noexcept { FreeRecord(block); }

  template <typename U>
  bool operator==(const RecordAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace SWFMovieData

// Declares a class's operator new and delete over the record arena.
#define ZX_ARENA_RECORD                                \
  static void* operator new(std::size_t size) {        \
    return ::SWFMovieData::AllocateRecord(size);       \
  }                                                    \
  static void operator delete(void* record) noexcept { \
    ::SWFMovieData::FreeRecord(record);                \
  }

// Makes the standard allocator of a value record (and so every std::vector of it) take its
// blocks from AllocateRecord. Use at global scope, right after the record's definition.
#define ZX_RECORD_LIST_OF(T)                                                             \
  template <>                                                                            \
  class std::allocator<T> : public ::SWFMovieData::RecordAllocator<T> {                  \
   public:                                                                               \
    using value_type = T;                                                                \
    using size_type = std::size_t;                                                       \
    using difference_type = std::ptrdiff_t;                                              \
    using propagate_on_container_move_assignment = std::true_type;                       \
    using is_always_equal = std::true_type;                                              \
    allocator() noexcept = default;                                                      \
    allocator(const allocator&) noexcept = default;                                      \
    template <typename U>                                                                \
    allocator(const std::allocator<U>&) noexcept {}                                      \
    std::size_t max_size() const noexcept { return std::size_t(-1) / 2 / sizeof(T); }    \
    friend bool operator==(const allocator&, const allocator&) noexcept { return true; } \
  }
