#pragma once
// What a program that shows the player control sets up first in main(), before it constructs its
// QApplication: the player's URL scheme (player_scheme.h), the way the web view is drawn, and
// the web engine's sandbox, which cannot run as root (QTWEBENGINE_DISABLE_SANDBOX=1 then, unless
// set otherwise). Without the sandbox, renderers are started without the engine's zygote; the
// engine's sound service runs inside the program, not in a process of its own (engine_flags.h). A
// program that calls it also takes the sanitizer build's defaults the web engine needs
// (new_delete_type_mismatch=0:detect_leaks=0: Qt WebEngine's own code trips both checks);
// ASAN_OPTIONS still wins.
//
// The web view draws through a Qt Quick scene inside this process. With the OpenGL scene graph
// every frame of the page becomes a GL texture and a read-back image here; on machines where
// OpenGL is the software rasteriser (no GPU driver, Xvfb, many virtual machines) those buffers
// come from the heap, and each movie the control plays left a few megabytes the heap never gave
// back (the resident size grew without bound with every preview). The web player draws with its
// canvas renderer on the CPU anyway, so the software scene graph only hands the page's pictures
// to the widget, from a heap that stays flat. QT_QUICK_BACKEND set by the user still decides.
namespace zentrix::flashplayer {

void PrepareToHostPlayer();

}  // namespace zentrix::flashplayer
