// The work context: progress limited to the range and moving forward only, the messages posted,
// and cancellation seen across threads.
#include "swf/util/work_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/posted_messages.h"

namespace {

using zentrix::ui::ManualMessageQueue;
using zentrix::ui::PostedMessage;

// Message ids handed to SetMessages; the queue records each post so it can be checked.
constexpr UINT kProgress = 0x500, kCancel = 0x501, kFinish = 0x502;

TEST(CWorkContext, PositionIsLimitedAndOnlyGrows) {
  ManualMessageQueue queue;
  // Range 0 to 200; a later test reads GetRangeMin back from the third argument.
  CWorkContext context(nullptr, nullptr, 0, 200, 1);
  context.SetMessages(kProgress, kCancel, kFinish);
  // With false the position moves, but no message is posted.
  context.UpdatePos(150, false);
  EXPECT_EQ(queue.PendingCount(), 0u);
  // A lower position is ignored even when posting is asked for, and nothing is posted.
  context.UpdatePos(120, true);
  EXPECT_EQ(context.GetPos(), 150);
  EXPECT_EQ(queue.PendingCount(), 0u);
  // 300 is clamped to the maximum of 200. That change posts one progress message, and the repeated
  // 300 changes nothing and posts nothing.
  context.UpdatePos(300, true);
  EXPECT_EQ(context.GetPos(), 200);
  context.UpdatePos(300, true);
  auto posted = queue.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, kProgress);
  EXPECT_EQ(posted[0].wParam, 200u);
  // wParam carries the new position and lParam the context itself.
  EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(&context));
  // A negative value is ignored like any other backward move.
  context.UpdatePos(-5, true);
  EXPECT_EQ(context.GetPos(), 200);
}

TEST(CWorkContext, TextsAccumulateInTheLog) {
  ManualMessageQueue queue;
  CWorkContext context(nullptr, nullptr, 0, 100, 1);
  context.SetText("A");
  context.SetText("B");
  EXPECT_EQ(context.GetText(), "B");
  // Each SetText replaces the current text, appends it to the log and posts a message.
  EXPECT_EQ(context.GetLog(), "AB");
  EXPECT_EQ(queue.PendingCount(), 2u);
  queue.Take();
  context.SetTextAndPos(40, "C");  // one progress message, after the text
  auto posted = queue.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, 40u);
}

TEST(CWorkContext, FinishAndCancelMessages) {
  ManualMessageQueue queue;
  CWorkContext context(nullptr, nullptr, 0, 10, 1);
  context.SetMessages(kProgress, kCancel, kFinish);
  context.UpdatePos(10, false);
  context.Finish();  // at the maximum: only the finish message
  auto posted = queue.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, kFinish);
  // The finish message carries wParam 0.
  EXPECT_EQ(posted[0].wParam, 0u);

  try {
    // ThrowCancel throws a heap-allocated CWorkCancel pointer, which the handler releases with
    // Delete.
    context.ThrowCancel();
  } catch (CWorkCancel* cancel) {
    posted = queue.Take();  // posted before the exception left
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, kCancel);
    cancel->Delete();
  }
  // The cancelled state stays set after the exception has been handled.
  EXPECT_TRUE(context.IsCancelled());
}

TEST(CWorkContext, CopyKeepsStateButNotMessagesOrLog) {
  CWorkContext context(nullptr, reinterpret_cast<HANDLE>(0x10), 5, 50, 1);
  context.SetMessages(kProgress, kCancel, kFinish);
  context.AppendText("log", false);
  context.UpdatePos(20, false);
  // The copy takes the position, range and event handle but starts with an empty log and no
  // message ids, so its SetPos posts message 0.
  CWorkContext copy(context);
  EXPECT_EQ(copy.GetPos(), 20);
  EXPECT_EQ(copy.GetRangeMin(), 5);
  EXPECT_EQ(copy.GetEvent(), reinterpret_cast<HANDLE>(0x10));
  EXPECT_TRUE(copy.GetLog().IsEmpty());
  // The queue is created after the copy, so it holds only what SetPos posts.
  ManualMessageQueue queue;
  copy.SetPos(30);
  EXPECT_EQ(queue.Take().at(0).message, 0u);
}

TEST(CWorkContext, CancelFromAnotherThreadStopsTheWorker) {
  ManualMessageQueue queue;
  CWorkContext context(nullptr, nullptr, 0, 1000000, 1);
  std::atomic<bool> started{false};
  std::atomic<bool> cancelled{false};
  std::thread worker([&] {
    try {
      for (int step = 0;; ++step) {
        started = true;
        if (context.IsCancelled()) context.ThrowCancel();
        context.UpdatePos(step, false);
        std::this_thread::yield();
      }
    } catch (CWorkCancel* e) {
      cancelled = true;
      e->Delete();
    }
  });
  while (!started) std::this_thread::yield();
  // Stop is called only after the worker has entered its loop. It sets the state that IsCancelled
  // reads on the worker thread, which then throws out of the loop.
  context.Stop();
  worker.join();
  EXPECT_TRUE(cancelled);
}

TEST(CWorkCancel, IsACException) {
  try {
    throw new CWorkCancel();
  } catch (CException* e) {
    // Catching as CException shows the derivation; Delete releases the heap object.
    EXPECT_NE(dynamic_cast<CWorkCancel*>(e), nullptr);
    e->Delete();
  }
}

}  // namespace
