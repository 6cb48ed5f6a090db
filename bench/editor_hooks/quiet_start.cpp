#include "bench/editor_hooks/quiet_start.h"

#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor::hooks {
namespace {
// How long the picker's player may take to answer; its cold start is no part of what is measured.
constexpr int kPickerWaitMilliseconds = 30000;
}  // namespace

void WhenStartIsQuiet(CMainFrame& frame, std::function<void()> then) {
  auto started = std::make_shared<bool>(false);
  QObject::connect(
      frame.CentreView()->Preview()->Player(), &flashplayer::FlashPlayerControl::movieShown, &frame,
      [&frame, started, then = std::move(then)](double) {
        if (*started) return;
        *started = true;
        flashplayer::WhenPlayerAnswers(
            frame.CentreView()->Picker()->Player(), kPickerWaitMilliseconds,
            [&frame, then](std::optional<int>) { QTimer::singleShot(kSettleMilliseconds, &frame, then); });
      });
}

}  // namespace zentrix::editor::hooks
