#pragma once
// A window mapped or unmapped on the X server behind the program's back, as a window manager does
// when the window goes to another workspace: Qt learns of it as the window system's news (the
// window is no longer exposed), not as a hide. For tests and measuring programs on X11; the
// program links libxcb.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

namespace zentrix::flashplayer::testing {

// False when the program does not run on X11 (nothing is done then).
inline bool SetMappedOnX11(QWidget& window, bool mapped) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return false;
  const auto id = static_cast<xcb_window_t>(window.winId());
  if (mapped)
    xcb_map_window(x11->connection(), id);
  else
    xcb_unmap_window(x11->connection(), id);
  xcb_flush(x11->connection());
  return true;
}

}  // namespace zentrix::flashplayer::testing
