#include "platform/flashplayer/testing/renderer_process.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer::testing {

qint64 RendererProcessOf(const FlashPlayerControl& control) {
  const auto* web = dynamic_cast<const WebPlayerControl*>(&control);
  if (web == nullptr || web->View()->page() == nullptr) return 0;
  return web->View()->page()->renderProcessPid();
}

}  // namespace zentrix::flashplayer::testing
