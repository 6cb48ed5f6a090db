/*
 * Counts open sessions with two atomics. Startup hands out tokens from 1 upward and adds a
 * session. Shutdown removes one for any nonzero token.
 */
#include "platform/gdiplus/startup.h"

#include <atomic>

namespace Gdiplus {
namespace {
std::atomic<int> openSessions{0};
std::atomic<std::uintptr_t> nextToken{1};
}  // namespace

Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, void*) {
  if (!token || !input || input->GdiplusVersion != 1) return InvalidParameter;
  *token = nextToken++;
  ++openSessions;
  return Ok;
}

void GdiplusShutdown(std::uintptr_t token) {
  if (token != 0) --openSessions;
}

int GdiplusOpenSessions() {
  return openSessions;
}

}  // namespace Gdiplus
