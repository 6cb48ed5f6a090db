/*
 * Emulates Win32 events and threads with one mutex and one condition variable per copy of this
 * layer. Every waitable object records the Domain it was made in, and every state change takes
 * that domain's lock and wakes all of its waiters, who then recheck their own predicate. A HANDLE
 * is a heap HandleBox holding one shared_ptr to the object. CreateThread starts a detached thread
 * that publishes its id, waits for started, runs proc, and then marks itself signalled. A wait
 * first checks that all its handles share one domain, then waits on that domain's condition and
 * clears the auto-reset objects it consumed.
 */
#include "platform/win32/sync.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The waitables of one copy of this layer share one lock and one condition, so that waits on
// several objects stay simple and correct. Each object keeps its domain, so that an event made
// by the program and set inside libravlin.so (which has its own copy of this code) still wakes
// the program's waiters. Kinds are told by a field, not by RTTI, for the same reason.
struct Domain {
  std::mutex lock;
  std::condition_variable changed;
};

const std::shared_ptr<Domain>& ThisDomain() {
  // A function-local static exists before its first use, whatever the order of static
  // initialisation, and every object keeps its own copy of the pointer.
  static const std::shared_ptr<Domain> domain = std::make_shared<Domain>();
  return domain;
}

enum class Kind { kEvent, kThread };

struct Waitable {
  explicit Waitable(Kind k) : kind(k), domain(ThisDomain()) {}
  Kind kind;
  std::shared_ptr<Domain> domain;
  bool signalled = false;
  bool manualReset = true;  // threads stay signalled once they end
  // Thread state.
  bool started = false;
  // GetExitCodeThread reports this until RunThread stores proc's result.
  DWORD exitCode = STILL_ACTIVE;
  // Zero means not yet known: CreateThread waits for it to become non-zero, and a Linux thread id
  // is always positive.
  DWORD threadId = 0;
  LPTHREAD_START_ROUTINE proc = nullptr;
  void* parameter = nullptr;
};

// A handle owns one shared reference, so a thread's object outlives CloseHandle while it runs.
struct HandleBox {
  std::shared_ptr<Waitable> object;
};

std::shared_ptr<Waitable> ObjectOf(HANDLE handle, Kind kind) {
  if (!handle) return nullptr;
  const auto& object = static_cast<HandleBox*>(handle)->object;
  // A handle of the other kind yields null, so SetEvent on a thread handle answers FALSE.
  return object && object->kind == kind ? object : nullptr;
}

std::shared_ptr<Waitable> AnyObjectOf(HANDLE handle) {
  return handle ? static_cast<HandleBox*>(handle)->object : nullptr;
}

// The shared_ptr is taken by value, so the object outlives a CloseHandle that deletes the last box
// while proc runs.
void RunThread(std::shared_ptr<Waitable> thread) {
  Domain& domain = *thread->domain;
  {
    std::unique_lock lock(domain.lock);
    thread->threadId = static_cast<DWORD>(::syscall(SYS_gettid));
    // This wakes CreateThread, which is blocked until the id is set; the thread then waits for
    // started, which is already true unless CREATE_SUSPENDED was given.
    domain.changed.notify_all();
    domain.changed.wait(lock, [&] { return thread->started; });
  }
  // proc runs without the lock held, so it may itself set or wait on objects of this domain.
  DWORD code = thread->proc(thread->parameter);
  std::lock_guard lock(domain.lock);
  thread->exitCode = code;
  thread->signalled = true;
  domain.changed.notify_all();
}

}  // namespace

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*) {
  auto event = std::make_shared<Waitable>(Kind::kEvent);
  event->manualReset = manualReset != FALSE;
  event->signalled = initialState != FALSE;
  return new HandleBox{event};
}

BOOL SetEvent(HANDLE handle) {
  auto event = ObjectOf(handle, Kind::kEvent);
  if (!event) return FALSE;
  std::lock_guard lock(event->domain->lock);
  event->signalled = true;
  event->domain->changed.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = ObjectOf(handle, Kind::kEvent);
  if (!event) return FALSE;
  std::lock_guard lock(event->domain->lock);
  event->signalled = false;
  return TRUE;
}

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE proc, void* parameter, DWORD flags,
                    DWORD* threadId) {
  if (!proc) return nullptr;
  auto thread = std::make_shared<Waitable>(Kind::kThread);
  thread->proc = proc;
  thread->parameter = parameter;
  // This is set before the thread exists, so RunThread never sees it change except through
  // ResumeThread.
  thread->started = !(flags & CREATE_SUSPENDED);
  std::thread(RunThread, thread).detach();
  Domain& domain = *thread->domain;
  std::unique_lock lock(domain.lock);
  // Blocking here makes sure threadId is filled in before the handle is returned.
  domain.changed.wait(lock, [&] { return thread->threadId != 0; });
  if (threadId) *threadId = thread->threadId;
  return new HandleBox{thread};
}

DWORD ResumeThread(HANDLE handle) {
  auto thread = ObjectOf(handle, Kind::kThread);
  if (!thread) return 0xFFFFFFFFu;
  std::lock_guard lock(thread->domain->lock);
  // Only suspended or not is tracked, so this answers 1 the first time and 0 after that.
  DWORD previous = thread->started ? 0 : 1;
  thread->started = true;
  thread->domain->changed.notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
  auto thread = ObjectOf(handle, Kind::kThread);
  if (!thread || !exitCode) return FALSE;
  std::lock_guard lock(thread->domain->lock);
  *exitCode = thread->exitCode;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) return WAIT_FAILED;
  std::vector<std::shared_ptr<Waitable>> objects;
  for (DWORD i = 0; i < count; ++i) {
    objects.push_back(AnyObjectOf(handles[i]));
    // One condition variable can only be waited on with its own mutex, so a mix of domains cannot
    // be waited on together.
    if (!objects.back() || objects.back()->domain != objects.front()->domain) return WAIT_FAILED;
  }
  Domain& domain = *objects.front()->domain;
  std::unique_lock lock(domain.lock);
  DWORD which = 0;
  // In any-mode the scan goes in order: with handles 0 and 2 both signalled, the wait answers
  // WAIT_OBJECT_0 + 0.
  auto ready = [&] {
    if (waitAll) {
      for (const auto& object : objects)
        if (!object->signalled) return false;
      return true;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->signalled) {
        which = i;
        return true;
      }
    }
    return false;
  };
  bool ok = true;
  if (milliseconds == INFINITE)
    domain.changed.wait(lock, ready);
  else
    ok = domain.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
  if (!ok) return WAIT_TIMEOUT;
  // Auto-reset events are cleared under the same lock, so of several waiters woken by notify_all
  // only the first to recheck sees them signalled.
  auto consume = [](Waitable& object) {
    if (!object.manualReset) object.signalled = false;
  };
  if (waitAll) {
    for (const auto& object : objects) consume(*object);
    return WAIT_OBJECT_0;
  }
  // Only the chosen object is consumed; other signalled auto-reset events stay set.
  consume(*objects[which]);
  return WAIT_OBJECT_0 + which;
}

BOOL CloseHandle(HANDLE handle) {
  if (!handle) return FALSE;
  // This drops only this box's reference; the object goes when its last holder, perhaps a running
  // thread, lets go.
  delete static_cast<HandleBox*>(handle);
  return TRUE;
}

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(::syscall(SYS_gettid));
}
