// The edit road keeps no memory per edit: many renames through the main frame's logic with the
// bundled template, each preview built and shown, leave the heap in use where the warm-up left it.
#include <gtest/gtest.h>

#include <cstddef>

#include "editor/tests/commands_fixture.h"
#include "menu/data/menu_item.h"
#include "platform/testing/heap_in_use.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;

class CommandsMemory : public FrameTest {
 protected:
  void Rename(int round) {
    ASSERT_TRUE(frame.Editor().Edit([round](CMenuData& data) {
      data.root->next->text.Format("Item %d", round);
      return true;
    }));
    ASSERT_TRUE(WaitForJobs());
  }
};

TEST_F(CommandsMemory, RebuildsKeepNothingBehind) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  // The warm-up fills the undo history to its bound of 100 snapshots and the caches.
  constexpr int kWarmUp = 110;
  constexpr int kEdits = 60;
  for (int i = 0; i < kWarmUp; ++i) Rename(i);
  const std::size_t before = zentrix::testing::HeapInUse();
  for (int i = 0; i < kEdits; ++i) Rename(kWarmUp + i);
  for (int i = 0; i < 10; ++i) {
    frame.Editor().Undo();
    ASSERT_TRUE(WaitForJobs());
  }
  for (int i = 0; i < 10; ++i) {
    frame.Editor().Redo();
    ASSERT_TRUE(WaitForJobs());
  }
  const std::size_t after = zentrix::testing::HeapInUse();
  EXPECT_EQ(window.previews.size(), static_cast<std::size_t>(1 + kWarmUp + kEdits + 20));
  // A few bytes of bookkeeping may move; a movie copy, a job or a description per build would not fit.
  EXPECT_LT(static_cast<double>(after) - static_cast<double>(before), 2.0 * 1024 * 1024)
      << "before " << before << " after " << after;
}

}  // namespace
}  // namespace zentrix::editor
