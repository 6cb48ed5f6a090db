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

void FlashPlayerControl::SetMovieDrawnIn(const QString& path, const std::vector<WantedFace>& faces) {
  for (const WantedFace& face : faces) drawn_in_names_.insert(face.name);
  SetMovie(path);
  drawn_in_names_.clear();
}

std::unique_ptr<FlashPlayerControl> CreatePlayerControl(QWidget* parent,
                                                        FlashPlayerControl::PageStart start) {
  return std::make_unique<WebPlayerControl>(parent, start);
}

void WhenPlayerAnswers(FlashPlayerControl* control, int timeout_milliseconds,
                       std::function<void(std::optional<int> version)> answer) {
  auto once = std::make_shared<std::function<void(std::optional<int>)>>(std::move(answer));
  auto give = [once](std::optional<int> version) {
    if (!*once) return;
    auto call = std::move(*once);
    *once = nullptr;
    call(version);
  };
  // What the control says of its player now: loaded, ended under it, or not there.
  auto verdict = [control]() -> std::optional<int> {
    if (control->IsPlayerReady()) return control->FlashVersion();
    if (control->PlayerProcessEnded()) return std::nullopt;
    return 0;
  };
  if (control->IsPlayerReady()) {
    QTimer::singleShot(0, control, [give, control] { give(control->FlashVersion()); });
    return;
  }
  QObject::connect(control, &FlashPlayerControl::playerReady, control,
                   [give, control] { give(control->FlashVersion()); });
  QObject::connect(control, &FlashPlayerControl::playerFailed, control, [give, verdict] { give(verdict()); });
  // The control gave up on a movie whose player process ended again and again, or held too much
  // memory: the player ran.
  QObject::connect(control, &FlashPlayerControl::movieFailed, control, [give](const QString& kind) {
    if (IsPlayerProcessStop(kind)) give(std::nullopt);
  });
  // Out of time with its process there but no answer: the player is held up (frozen, or starved of
  // the processor), not missing, and the preview tells it.
  QTimer::singleShot(timeout_milliseconds, control, [give, verdict, control] {
    give(!control->IsPlayerReady() && control->PlayerProcessRunning() ? std::nullopt : verdict());
  });
}

int ReadPlayerVersion(int timeout_milliseconds) {
  const std::unique_ptr<FlashPlayerControl> control = CreatePlayerControl();
  control->WaitForPlayer(timeout_milliseconds);
  return control->FlashVersion();
}

}  // namespace zentrix::flashplayer
