#pragma once
// One offscreen QGuiApplication for the whole test program (QT_QPA_PLATFORM=offscreen).
#include <QGuiApplication>

namespace shell_test {

inline QGuiApplication& GuiApp() {
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

}  // namespace shell_test
