/*
 * Finds the renderer process behind a control's web page and, for tests, polls it on a timer to
 * kill each new renderer once.
 */
#include "platform/flashplayer/testing/renderer_process.h"

#include <signal.h>

#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer::testing {

qint64 RendererProcessOf(const FlashPlayerControl& control) {
  // A control of another host is no WebPlayerControl, so it yields 0, like a page without a
  // renderer.
  const auto* web = dynamic_cast<const WebPlayerControl*>(&control);
  if (web == nullptr || web->View()->page() == nullptr) return 0;
  return web->View()->page()->renderProcessPid();
}

RendererKiller::RendererKiller(const FlashPlayerControl& control, std::function<void()> before_each)
    : control_(control), before_each_(std::move(before_each)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    const qint64 renderer = RendererProcessOf(control_);
    // A pid already in the set is skipped, so each renderer gets before_each and SIGKILL only
    // once, even while the page still reports it.
    if (renderer <= 0 || !killed_.insert(renderer).second) return;
    if (before_each_) before_each_();
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
  });
}

void RendererKiller::Start() {
  // Polls every 5 milliseconds, so a new renderer is killed soon after it appears.
  timer_.start(5);
}

void RendererKiller::Stop() {
  timer_.stop();
}

}  // namespace zentrix::flashplayer::testing
