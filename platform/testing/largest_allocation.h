#pragma once
// The largest single block, and the bytes of every block, the process allocated while a piece of
// work ran, seen through the sanitizer allocator's hooks: a check that a reader makes nothing of a
// picture's size before the picture is charged, and the bytes a growth check's read makes. Only a
// sanitizer build can watch (the sanitizer allocator calls the hooks); elsewhere
// LargestAllocationWatched() is false and a test skips the check.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/testing/heap_in_use.h"

#ifdef ZENTRIX_HEAP_FROM_SANITIZER
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace zentrix::testing {

namespace largest_allocation_detail {
inline std::atomic<bool> watching{false};
inline std::atomic<std::size_t> largest{0};
inline std::atomic<std::size_t> total{0};
// Bytes allocated less bytes freed since the watch began, and the most that ever was.
inline std::atomic<int64_t> held{0};
inline std::atomic<int64_t> peak{0};
inline void OnMalloc(const volatile void*, std::size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  total.fetch_add(size, std::memory_order_relaxed);
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  const int64_t now =
      held.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) + static_cast<int64_t>(size);
  int64_t most = peak.load(std::memory_order_relaxed);
  while (now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
  }
}
inline void OnFree(const volatile void* p) {
#ifdef ZENTRIX_HEAP_FROM_SANITIZER
  if (!watching.load(std::memory_order_relaxed) || !p) return;
  held.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
#else
  (void)p;
#endif
}
}  // namespace largest_allocation_detail

// Whether this build can watch allocations.
inline bool LargestAllocationWatched() {
#ifdef ZENTRIX_HEAP_FROM_SANITIZER
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(&largest_allocation_detail::OnMalloc,
                                                &largest_allocation_detail::OnFree) != 0;
  return installed;
#else
  return false;
#endif
}

struct Allocations {
  std::size_t largest = 0;  // the largest single block
  std::size_t total = 0;    // the bytes of every block, freed since or not
  // The most the work held at once: bytes allocated less bytes freed, at its highest.
  std::size_t peak = 0;
};

// Runs the work and answers what was allocated meanwhile, by any thread (zeros when this build
// cannot watch).
inline Allocations AllocationsDuring(const std::function<void()>& work) {
  if (!LargestAllocationWatched()) {
    work();
    return {};
  }
  using namespace largest_allocation_detail;
  largest.store(0);
  total.store(0);
  held.store(0);
  peak.store(0);
  watching.store(true);
  work();
  watching.store(false);
  return {largest.load(), total.load(), static_cast<std::size_t>(peak.load())};
}

// Runs the work and answers the largest block allocated meanwhile, by any thread (0 when this
// build cannot watch).
inline std::size_t LargestAllocationDuring(const std::function<void()>& work) {
  return AllocationsDuring(work).largest;
}

}  // namespace zentrix::testing
