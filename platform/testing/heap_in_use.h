#pragma once
// The bytes of heap the process holds in live allocations: the sanitizer allocator's count in a
// sanitizer build (malloc's own statistics do not see its heap), else malloc's (mallinfo2: small
// blocks in use plus mapped blocks). For bounded-growth checks: compare two readings of one run.
#include <malloc.h>

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTRIX_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZENTRIX_HEAP_FROM_SANITIZER 1
#endif

#ifdef ZENTRIX_HEAP_FROM_SANITIZER
// The sanitizer runtime's count of bytes in live allocations.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zentrix::testing {

inline std::size_t HeapInUse() {
#ifdef ZENTRIX_HEAP_FROM_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace zentrix::testing
