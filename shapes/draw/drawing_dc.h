#pragma once
// The editor's screen device context that drawing records and regions would draw into. There is no
// screen device context in this system: everything that would draw or build screen regions finds
// none.

// The screen device context: always none.
inline void* GetDrawingDC() {
  return nullptr;
}
