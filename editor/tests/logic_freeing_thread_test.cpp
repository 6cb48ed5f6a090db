// The freeing thread: everything it is given is freed, in order, off the calling thread, and by the
// time it is destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/logic/freeing_thread.h"

namespace zentrix::editor {
namespace {

struct Freed {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
};

struct Doomed {
  Doomed(Freed& freed, int number) : freed(freed), number(number) {}
  ~Doomed() {
    std::lock_guard lock(freed.mutex);
    freed.order.push_back(number);
    freed.threads.push_back(std::this_thread::get_id());
  }
  Freed& freed;
  int number;
};

TEST(FreeingThread, FreesEverythingInOrderOffTheCallingThreadBeforeItEnds) {
  Freed freed;
  {
    CFreeingThread freeing;
    freeing.Free(std::unique_ptr<Doomed>());  // nothing to free
    for (int number = 0; number < 50; ++number) freeing.Free(std::make_unique<Doomed>(freed, number));
  }
  std::vector<int> expected;
  for (int number = 0; number < 50; ++number) expected.push_back(number);
  EXPECT_EQ(freed.order, expected);
  for (const std::thread::id& thread : freed.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(FreeingThread, EndsAtOnceWhenGivenNothing) {
  CFreeingThread freeing;
}

}  // namespace
}  // namespace zentrix::editor
