#pragma once
// A movie given to a player that is not on show soon after, whatever holds the player up (a helper
// process of its engine stopped, a cold start, a long script), is told by the page that shows it:
// the preview page and the template picker's preview say that the preview is being prepared.
#include <functional>

class QTimer;

namespace zentrix::flashplayer {
class FlashPlayerControl;
}

namespace zentrix::editor {

// How long a movie given may take to come on show before the page says that it is being prepared.
inline constexpr int kPreviewSlowMilliseconds = 2000;

// Watches the movies given to one player. It runs from Start until the player shows a movie, gives
// up on one, fails to load, or Stop; `slow` runs when it has run kPreviewSlowMilliseconds.
class CSlowMovieWatch {
 public:
  CSlowMovieWatch(flashplayer::FlashPlayerControl* player, std::function<void()> slow);
  CSlowMovieWatch(const CSlowMovieWatch&) = delete;
  CSlowMovieWatch& operator=(const CSlowMovieWatch&) = delete;

  // A movie was given: the watch runs afresh from now.
  void Start();
  void Stop();

 private:
  QTimer* timer_ = nullptr;  // owned by the player
};

}  // namespace zentrix::editor
