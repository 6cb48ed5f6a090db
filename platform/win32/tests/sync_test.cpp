// Events (manual and auto reset) and threads (suspended start, exit code, waits).
#include "platform/win32/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A manual-reset event stays signalled through successful waits until ResetEvent, while an
// auto-reset event created signalled is used up by the first zero-timeout wait.
TEST(Win32Events, ManualResetStaysSignalledAutoResetReleasesOne) {
  HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

  HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // the wait reset it

  HANDLE both[2] = {manual, automatic};
  SetEvent(automatic);
  // Only the auto-reset event at index 1 is set, so wait-any returns WAIT_OBJECT_0 + 1 and
  // consumes it, which leaves the wait-all after it with nothing set.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  SetEvent(automatic);
  // With both set, wait-all succeeds and resets the auto-reset member, as the next wait shows,
  // while the manual one stays set.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  // A null handle fails outright instead of timing out.
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  CloseHandle(manual);
  CloseHandle(automatic);
}

TEST(Win32Events, AutoResetWakesOneWaiterPerSet) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> woken{0};
  std::thread a([&] {
    if (WaitForSingleObject(event, 60000) == WAIT_OBJECT_0) ++woken;
  });
  std::thread b([&] {
    if (WaitForSingleObject(event, 60000) == WAIT_OBJECT_0) ++woken;
  });
  SetEvent(event);
  // Polls for up to a minute for the first waiter, then gives the second 50 ms in which it would
  // wake too if one Set released both.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (woken.load() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(woken.load(), 1);  // one Set of an auto-reset event releases one waiter
  SetEvent(event);
  a.join();
  b.join();
  EXPECT_EQ(woken.load(), 2);
  CloseHandle(event);
}

// Blocks on the event the parameter points to, and exits with 7 once it is signalled or 1 if the
// wait fails, so the exit code shows which path ran.
DWORD Worker(void* parameter) {
  auto* event = static_cast<HANDLE*>(parameter);
  return WaitForSingleObject(*event, INFINITE) == WAIT_OBJECT_0 ? 7 : 1;
}

TEST(Win32Threads, SuspendedStartExitCodeAndWait) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, Worker, &go, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread returns the previous suspend count, which is 1 for a thread created suspended.
  EXPECT_EQ(ResumeThread(thread), 1u);
  // The thread is now running but blocked on the unset go event, so its handle is not yet
  // signalled.
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(SetEvent(thread));  // not an event
  CloseHandle(thread);
  CloseHandle(go);
}

}  // namespace
