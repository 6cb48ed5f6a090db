// The shared scratch buffer: growth, zero fill, one instance per registry, a block per thread.
#include "swf/util/global_temp_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

bool AllZero(const uint8_t* data, uint32_t n) {
  return std::all_of(data, data + n, [](uint8_t b) { return b == 0; });
}

TEST(CGlobalTempBuffer, GrowsNeverShrinksAndWipesTheWholeBlock) {
  CGlobalTempBuffer buffer;
  uint8_t* first = buffer.GetBuffer(40000);  // the first request past 32768 gets exactly its size
  EXPECT_EQ(buffer.GetCapacity(), 40000u);
  uint8_t* big = buffer.GetBuffer(50000);
  EXPECT_EQ(buffer.GetCapacity(), 50000u);
  std::fill(big, big + 50000, 0xAB);
  // A smaller request reuses the 50000-byte block with its capacity unchanged and zeroes all of
  // it, not only the 100 bytes asked for, so the 0xAB fill must be gone.
  uint8_t* small = buffer.GetBuffer(100);
  EXPECT_EQ(small, big);
  EXPECT_EQ(buffer.GetCapacity(), 50000u);
  EXPECT_TRUE(AllZero(small, 50000));
  (void)first;
  CGlobalTempBuffer fresh;
  fresh.GetBuffer(10);
  // A first request below the initial capacity still allocates kInitialCapacity.
  EXPECT_EQ(fresh.GetCapacity(), CGlobalTempBuffer::kInitialCapacity);
}

TEST(CGlobalTempBuffer, OneInstancePerRegistry) {
  CGlobalTempBuffer* instance = CGlobalTempBuffer::GetInstance();
  EXPECT_EQ(instance, CGlobalTempBuffer::GetInstance());
  // GetInstance registers its object in the process registry under "CGlobalTempBuffer".
  EXPECT_EQ(NamedSingletonRegistry::Instance().Find("CGlobalTempBuffer"), instance);
}

TEST(CGlobalTempBuffer, ConcurrentBuildsDoNotShareScratchSpace) {
  CGlobalTempBuffer buffer;
  std::atomic<bool> clash{false};
  auto writer = [&](uint8_t mark) {
    for (int round = 0; round < 200; ++round) {
      // Each thread gets its own block, so two threads filling with different marks never see each
      // other's writes; the yield widens the gap between fill and check.
      uint8_t* block = buffer.GetBuffer(4096);
      std::fill(block, block + 4096, mark);
      std::this_thread::yield();
      if (!std::all_of(block, block + 4096, [mark](uint8_t b) { return b == mark; })) clash = true;
    }
  };
  std::thread a(writer, 1), b(writer, 2);
  a.join();
  b.join();
  EXPECT_FALSE(clash);
  // Blocks belong to their thread and are released when it exits; the calling thread's first
  // request then makes the count 1.
  EXPECT_EQ(buffer.GetBlockCount(), 0u);  // the threads' blocks went with them
  buffer.GetBuffer(1);
  EXPECT_EQ(buffer.GetBlockCount(), 1u);
}

}  // namespace
