#pragma once
// Checks that a call ends the way a stopped job must: by throwing a CWorkCancel pointer, which the
// catcher owns and deletes.
#include <utility>

#include "swf/util/work_context.h"

namespace swf_test {

// True when `call` threw a CWorkCancel (deleted here); false when it returned.
template <class Call>
bool ThrowsWorkCancel(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (CWorkCancel* cancel) {
    cancel->Delete();
    return true;
  }
  return false;
}

}  // namespace swf_test
