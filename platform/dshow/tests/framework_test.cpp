// Threads with a command handshake, events, and the sample allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "platform/dshow/allocator.h"
#include "platform/dshow/sync.h"
#include "platform/dshow/worker_pool.h"

namespace {

class CEchoThread : public CAMThread {
 public:
  ~CEchoThread() override {
    if (ThreadExists()) CallWorker(0);
  }
  std::atomic<int> handled{0};

 protected:
  uint32_t ThreadProc() override {
    for (;;) {
      uint32_t command = GetRequest();
      if (command == 0) break;
      ++handled;
      Reply(int(command) * 10);
    }
    MarkEnding();
    Reply(0);
    return 0;
  }
};

// Records the thread it ran on, and is still at work for a while after its last reply.
class CRecordingThread : public CAMThread {
 public:
  ~CRecordingThread() override {
    if (ThreadExists()) CallWorker(0);
  }
  std::thread::id ranOn;
  std::atomic<bool> returned{false};

 protected:
  uint32_t ThreadProc() override {
    ranOn = std::this_thread::get_id();
    GetRequest();
    MarkEnding();
    Reply(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    returned = true;
    return 0;
  }
};

}  // namespace

// Workers run on pooled threads: one after another they share the threads the pool already had,
// two at once never share one, and the end of a worker is waited for until its ThreadProc returns.
TEST(DShowThread, WorkersReusePooledThreadsAndTheirEndIsWaitedFor) {
  {
    CRecordingThread warm;
    ASSERT_TRUE(warm.Create());
    EXPECT_EQ(warm.CallWorker(0), 0);
  }
  const size_t idleBefore = CWorkerPool::Instance().IdleThreads();
  ASSERT_GE(idleBefore, 1u);
  std::set<std::thread::id> threads;
  for (int i = 0; i < 20; ++i) {
    CRecordingThread worker;
    ASSERT_TRUE(worker.Create());
    EXPECT_EQ(worker.CallWorker(0), 0);
    EXPECT_TRUE(worker.returned.load());  // the caller heard of the end only once it had returned
    threads.insert(worker.ranOn);
  }
  EXPECT_LE(threads.size(), idleBefore);
  CRecordingThread a, b;
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  EXPECT_EQ(a.CallWorker(0), 0);
  EXPECT_EQ(b.CallWorker(0), 0);
  EXPECT_NE(a.ranOn, b.ranOn);
}

TEST(DShowThread, CommandsAreAnsweredAndExitJoins) {
  CEchoThread thread;
  EXPECT_EQ(thread.CallWorker(1), -1);  // no thread yet
  ASSERT_TRUE(thread.Create());
  EXPECT_FALSE(thread.Create());
  EXPECT_EQ(thread.CallWorker(3), 30);
  EXPECT_EQ(thread.CallWorker(4), 40);
  EXPECT_EQ(thread.CallWorker(0), 0);
  EXPECT_FALSE(thread.ThreadExists());
  EXPECT_EQ(thread.handled.load(), 2);
  ASSERT_TRUE(thread.Create());  // a thread can be started again
  EXPECT_EQ(thread.CallWorker(5), 50);
}

TEST(DShowEvent, ManualAndAutoReset) {
  CAMEvent manual(true);
  EXPECT_FALSE(manual.Wait(0));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(1));
  CAMEvent automatic(false);
  automatic.Set();
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    automatic.Set();
  });
  EXPECT_TRUE(automatic.Wait(-1));
  setter.join();
}

TEST(DShowAllocator, PropertiesCommitAndWaiting) {
  auto* allocator = new CMemAllocator;
  allocator->AddRef();
  ALLOCATOR_PROPERTIES actual;
  EXPECT_EQ(allocator->SetProperties({0, 10, 1, 0}, &actual), VFW_E_SIZENOTSET);
  EXPECT_EQ(allocator->SetProperties({1, CMemAllocator::kMaxBufferBytes + 1, 1, 0}, &actual), E_OUTOFMEMORY);
  EXPECT_EQ(allocator->SetProperties({1, 16, 1, 0}, &actual), S_OK);
  CMediaSample* sample = nullptr;
  EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
  ASSERT_EQ(allocator->Commit(), S_OK);
  EXPECT_EQ(allocator->SetProperties({2, 16, 1, 0}, &actual), VFW_E_ALREADY_COMMITTED);
  ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(sample->GetSize(), 16);
  EXPECT_EQ(sample->SetActualDataLength(17), E_INVALIDARG);
  REFERENCE_TIME start = 5, stop = 9, got = 0;
  EXPECT_EQ(sample->GetTime(&got, nullptr), E_FAIL);
  sample->SetTime(&start, &stop);
  EXPECT_EQ(sample->GetTime(&got, nullptr), S_OK);
  EXPECT_EQ(got, 5);

  // The only buffer is out: the next GetBuffer waits until it comes back.
  std::atomic<bool> taken{false};
  std::thread waiter([&] {
    CMediaSample* second = nullptr;
    if (allocator->GetBuffer(&second, nullptr, nullptr, 0) == S_OK) {
      taken = true;
      EXPECT_EQ(second->GetTime(nullptr, nullptr), E_FAIL);  // a reused sample starts clean
      second->Release();
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken.load());
  sample->Release();
  waiter.join();
  EXPECT_TRUE(taken.load());

  // Decommitting releases a waiting GetBuffer.
  ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  HRESULT waited = S_OK;
  std::thread blocked([&] {
    CMediaSample* none = nullptr;
    waited = allocator->GetBuffer(&none, nullptr, nullptr, 0);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  allocator->Decommit();
  blocked.join();
  EXPECT_EQ(waited, VFW_E_NOT_COMMITTED);
  EXPECT_EQ(allocator->SetProperties({2, 32, 1, 0}, &actual), VFW_E_WRONG_STATE);  // a sample is still out
  sample->Release();
  EXPECT_EQ(allocator->SetProperties({2, 32, 1, 0}, &actual), S_OK);
  allocator->Release();
}
