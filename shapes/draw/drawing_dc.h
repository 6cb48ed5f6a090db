#pragma once
// The editor's screen device context that drawing records and regions draw into. There is no screen
// device context in this system: everything that would draw or build screen regions on it finds
// none. The operations that draw or build regions take the context they are given, with this one as
// their default, so that tests (and any later screen) can hand them a surface (platform/gdi).
class CDC;

// The screen device context: always none.
inline CDC* GetDrawingDC() {
  return nullptr;
}
