/*
 * Runs a single-shot timer that calls `slow` unless the player first shows a movie, fails on one
 * or fails itself.
 */
#include "editor/ui/slow_movie.h"

#include <QTimer>
#include <utility>

#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor {

CSlowMovieWatch::CSlowMovieWatch(flashplayer::FlashPlayerControl* player, std::function<void()> slow) {
  // The timer is parented to the player, so it is destroyed with the player, and the watch never
  // deletes it.
  timer_ = new QTimer(player);
  timer_->setSingleShot(true);
  QObject::connect(timer_, &QTimer::timeout, player, std::move(slow));
  QTimer* timer = timer_;
  const auto stop = [timer] { timer->stop(); };
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieShown, timer, stop);
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieFailed, timer, stop);
  QObject::connect(player, &flashplayer::FlashPlayerControl::playerFailed, timer, stop);
}

void CSlowMovieWatch::Start() {
  // On a running timer this restarts the count.
  timer_->start(kPreviewSlowMilliseconds);
}

void CSlowMovieWatch::Stop() {
  timer_->stop();
}

}  // namespace zentrix::editor
