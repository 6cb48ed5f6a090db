#pragma once
// What the control does when the renderer process of its page ends without the control asking
// (killed by the user or the system's out-of-memory killer, crashed): a page whose renderer is gone
// shows nothing, so the control makes a new page and plays the movie last given again. A movie that
// takes its renderer down again and again would make that a loop: once the renderer has ended
// kRendererEndsInARow times on the same movie, each before the movie had played kSteadyMilliseconds,
// the control stops and tells it; the next movie given starts afresh.
#include <cstdint>
#include <string>

namespace zentrix::flashplayer {

// How a renderer process ended, as the web engine tells it.
enum class RendererEnd { normal, abnormal, crashed, killed };

// "ended", "ended abnormally", "crashed", "was killed".
const char* RendererEndText(RendererEnd end);

class RendererRestarts {
 public:
  static constexpr int kRendererEndsInARow = 2;
  // A movie that has played this long since it started has shown that it plays: an end after that
  // starts a new row.
  static constexpr std::int64_t kSteadyMilliseconds = 30000;

  enum class Answer { restart, stop };

  // A movie was given: it starts with no ends counted.
  void MovieGiven();
  // The page started the movie given (`now` in milliseconds of a steady clock).
  void MovieStarted(std::int64_t now);
  // The renderer ended at `now`: restart, or (the row is full) stop until the next movie is given.
  Answer RendererEnded(std::int64_t now);
  // What the user is told when the control stops: how the renderer ended, and how often; with
  // movie_given false, that it ended so before it played any movie.
  static std::string StopReason(RendererEnd end, bool movie_given = true);

 private:
  int ends_in_a_row_ = 0;
  bool started_ = false;
  std::int64_t started_at_ = 0;
};

}  // namespace zentrix::flashplayer
