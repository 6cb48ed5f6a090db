#include "platform/flashplayer/flash_player_control.h"

#include <QTimer>
#include <utility>

#include "platform/flashplayer/player_properties.h"
#include "platform/flashplayer/web_player_control.h"

namespace zentrix::flashplayer {

void FlashPlayerControl::SetScaleMode(int mode) {
  scale_mode_ = (mode >= kScaleShowAll && mode <= kScaleNoScale) ? mode : kScaleShowAll;
}

void FlashPlayerControl::SetAlignMode(int mode) {
  align_mode_ = mode & kAlignBits;
}

void FlashPlayerControl::SetBackgroundColor(int colour) {
  background_colour_ = colour < 0 ? kMovieBackground : colour & 0xFFFFFF;
}

void FlashPlayerControl::SetBGColor(const QString& hex) {
  background_colour_ = ParseBGColor(hex.toStdString());
}

QString FlashPlayerControl::BGColor() const {
  return QString::fromStdString(FormatBGColor(background_colour_));
}

std::unique_ptr<FlashPlayerControl> CreatePlayerControl(QWidget* parent,
                                                        FlashPlayerControl::PageStart start) {
  return std::make_unique<WebPlayerControl>(parent, start);
}

void WhenPlayerAnswers(FlashPlayerControl* control, int timeout_milliseconds,
                       std::function<void(int version)> answer) {
  auto once = std::make_shared<std::function<void(int)>>(std::move(answer));
  auto give = [once](int version) {
    if (!*once) return;
    auto call = std::move(*once);
    *once = nullptr;
    call(version);
  };
  if (control->IsPlayerReady()) {
    QTimer::singleShot(0, control, [give, control] { give(control->FlashVersion()); });
    return;
  }
  QObject::connect(control, &FlashPlayerControl::playerReady, control,
                   [give, control] { give(control->FlashVersion()); });
  QObject::connect(control, &FlashPlayerControl::playerFailed, control, [give] { give(0); });
  QTimer::singleShot(timeout_milliseconds, control, [give, control] { give(control->FlashVersion()); });
}

int ReadPlayerVersion(int timeout_milliseconds) {
  const std::unique_ptr<FlashPlayerControl> control = CreatePlayerControl();
  control->WaitForPlayer(timeout_milliseconds);
  return control->FlashVersion();
}

}  // namespace zentrix::flashplayer
