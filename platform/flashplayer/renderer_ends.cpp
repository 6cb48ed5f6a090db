/*
 * Names how a renderer ended and counts renderer ends per movie: MovieGiven resets the count,
 * MovieStarted notes when play began, and RendererEnded answers restart or stop.
 */
#include "platform/flashplayer/renderer_ends.h"

namespace zentrix::flashplayer {

const char* RendererEndText(RendererEnd end) {
  switch (end) {
    case RendererEnd::normal:
      return "ended";
    case RendererEnd::abnormal:
      return "ended abnormally";
    case RendererEnd::crashed:
      return "crashed";
    case RendererEnd::killed:
      return "was killed";
  }
  // Reached only for a value outside the four enumerators.
  return "ended";
}

void RendererRestarts::MovieGiven() {
  ends_in_a_row_ = 0;
  started_ = false;
}

void RendererRestarts::MovieStarted(std::int64_t now) {
  started_ = true;
  started_at_ = now;
}

RendererRestarts::Answer RendererRestarts::RendererEnded(std::int64_t now) {
  // The movie played steadily before this end: the ends before it were not its doing.
  if (started_ && now - started_at_ >= kSteadyMilliseconds) ends_in_a_row_ = 0;
  started_ = false;
  // With two in a row, the first end restarts and the second stops; clearing the count on stop
  // makes the counting start over.
  if (++ends_in_a_row_ < kRendererEndsInARow) return Answer::restart;
  ends_in_a_row_ = 0;
  return Answer::stop;
}

std::string RendererRestarts::StopReason(RendererEnd end, bool movie_given) {
  return std::string("the player's process ") + RendererEndText(end) + " " +
         std::to_string(kRendererEndsInARow) + " times in a row " +
         (movie_given ? "while playing this movie" : "before it played any movie");
}

}  // namespace zentrix::flashplayer
