/*
 * Runs compiler work on a new thread with a fixed stack size and waits for it. Call carries the
 * work to the thread and brings any exception it threw back, and the caller rethrows that
 * exception after joining.
 */
#include "compiler/src/compile_stack.h"

#include <pthread.h>

#include <cstring>
#include <exception>

#include "compiler/src/limits.h"

namespace cobbald {
namespace {

struct Call {
  const std::function<void()>* work;
  std::exception_ptr thrown;

  static void* Run(void* p) {
    Call& call = *static_cast<Call*>(p);
    try {
      (*call.work)();
    } catch (...) {
      // An exception cannot cross the thread boundary, so it is stored here and rethrown after
      // pthread_join.
      call.thrown = std::current_exception();
    }
    return nullptr;
  }
};

}  // namespace

bool RunOnCompileStack(const std::function<void()>& work, std::string& failure) {
  pthread_attr_t attr;
  if (int error = pthread_attr_init(&attr)) {
    failure = std::strerror(error);
    return false;
  }
  Call call{&work, nullptr};
  pthread_t thread;
  int error = pthread_attr_setstacksize(&attr, kCompileStackBytes);
  if (!error) error = pthread_create(&thread, &attr, &Call::Run, &call);
  // The attributes are released whether or not the thread was created.
  pthread_attr_destroy(&attr);
  if (error) {
    failure = std::strerror(error);
    return false;
  }
  pthread_join(thread, nullptr);
  if (call.thrown) std::rethrow_exception(call.thrown);
  return true;
}

}  // namespace cobbald
