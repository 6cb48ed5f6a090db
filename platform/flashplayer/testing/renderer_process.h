#pragma once
// The process that renders a control's page, for tests that end or freeze it under the control (as
// the user or the system's out-of-memory killer would).
#include <QTimer>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <set>

namespace zentrix::flashplayer {
class FlashPlayerControl;
}

namespace zentrix::flashplayer::testing {

// The renderer process of the control's page now; 0 while it has none (also for a control of
// another host).
qint64 RendererProcessOf(const FlashPlayerControl& control);

// From Start until Stop (or its end), kills every renderer process the control's page gets, with
// SIGKILL, as soon as it is there (the one on show first), as a movie that takes its renderer down
// at once would. `before_each` runs before each kill.
class RendererKiller {
 public:
  explicit RendererKiller(const FlashPlayerControl& control, std::function<void()> before_each = {});
  void Start();
  void Stop();
  // How many renderers it has killed.
  std::size_t Killed() const { return killed_.size(); }

 private:
  const FlashPlayerControl& control_;
  std::function<void()> before_each_;
  std::set<qint64> killed_;
  QTimer timer_;
};

}  // namespace zentrix::flashplayer::testing
