#pragma once
// The process that renders a control's page, for tests that end or freeze it under the control (as
// the user or the system's out-of-memory killer would).
#include <QtGlobal>

namespace zentrix::flashplayer {
class FlashPlayerControl;
}

namespace zentrix::flashplayer::testing {

// The renderer process of the control's page now; 0 while it has none (also for a control of
// another host).
qint64 RendererProcessOf(const FlashPlayerControl& control);

}  // namespace zentrix::flashplayer::testing
