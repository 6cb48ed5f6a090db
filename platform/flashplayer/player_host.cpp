#include "platform/flashplayer/player_host.h"

#include <unistd.h>

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdlib>

#include "platform/flashplayer/player_scheme.h"

// Linked into every program that hosts the player, with PrepareToHostPlayer.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0:detect_leaks=0";
}

namespace zentrix::flashplayer {

void PrepareToHostPlayer() {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  RegisterPlayerUrlScheme();
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace zentrix::flashplayer
