#pragma once
// Start and shut down of the imaging layer. Pictures work without it; the calls keep the
// application's start-up and exit as they are and count the open sessions.
#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
};

// Ok and a token for GdiplusShutdown; InvalidParameter for a
// version other than 1.
Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(std::uintptr_t token);
// Sessions started and not yet shut down.
int GdiplusOpenSessions();

}  // namespace Gdiplus
