// Posted messages: queued from any thread, delivered in order on the draining thread, dropped
// for windows that are gone.
#include "platform/ui/posted_messages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace zentrix::ui;

TEST(PostedMessages, DeliveredInOrderOnlyWhenDrained) {
  ManualMessageQueue queue;
  std::vector<std::pair<UINT, WPARAM>> received;
  MessageWindow window([&](UINT message, WPARAM wParam, LPARAM) {
    received.emplace_back(message, wParam);
    if (message == 0x467) PostMessage(nullptr, 0x999, 0, 0);  // posted while delivering
    return 0;
  });
  EXPECT_TRUE(PostMessage(window.hwnd(), 0x402, 1, 0));
  std::thread worker([&] { PostMessage(window.hwnd(), 0x467, 2, 42); });
  worker.join();
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(queue.PendingCount(), 2u);
  EXPECT_EQ(queue.Drain(), 3u);  // includes the thread message posted during delivery
  EXPECT_EQ(received, (std::vector<std::pair<UINT, WPARAM>>{{0x402, 1}, {0x467, 2}}));
}

TEST(PostedMessages, WindowGoneBeforeDeliveryDropsTheMessage) {
  ManualMessageQueue queue;
  int calls = 0;
  HWND stale;
  {
    MessageWindow window([&](UINT, WPARAM, LPARAM) { return ++calls; });
    stale = window.hwnd();
    PostMessage(stale, 0x401, 0, 0);
    EXPECT_EQ(SendMessage(stale, 0x401, 0, 0), 1);
  }
  EXPECT_FALSE(IsLiveWindow(stale));
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(calls, 1);
  MessageWindow next([](UINT, WPARAM, LPARAM) { return 0; });
  EXPECT_NE(next.hwnd(), stale);  // handles are not reused
}

TEST(PostedMessages, NoSinkMeansNotPosted) {
  MessageSink* previous = SetMessageSink(nullptr);
  EXPECT_FALSE(PostMessage(nullptr, 1, 0, 0));
  SetMessageSink(previous);
}

}  // namespace
