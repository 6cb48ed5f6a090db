#include "platform/flashplayer/player_host.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include "platform/flashplayer/player_scheme.h"

namespace zentrix::flashplayer {

void PrepareToHostPlayer() {
  RegisterPlayerUrlScheme();
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace zentrix::flashplayer
