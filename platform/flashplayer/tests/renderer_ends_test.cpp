// When the control makes a new page for a movie whose renderer ended, and when it stops and tells:
// event sequences of one control, with the answer to each end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/flashplayer/renderer_ends.h"

namespace zentrix::flashplayer {
namespace {

using Answer = RendererRestarts::Answer;

// One event: 'g' a movie given, 's' the movie started, 'e' the renderer ended; at a time in
// milliseconds.
struct Event {
  char what;
  std::int64_t at;
};

// The answers to the ends of a sequence, in order.
std::vector<Answer> AnswersTo(const std::vector<Event>& events) {
  RendererRestarts restarts;
  std::vector<Answer> answers;
  for (const Event& event : events) {
    if (event.what == 'g') restarts.MovieGiven();
    if (event.what == 's') restarts.MovieStarted(event.at);
    if (event.what == 'e') answers.push_back(restarts.RendererEnded(event.at));
  }
  return answers;
}

TEST(RendererRestarts, ARenderThatEndsAgainAndAgainOnOneMovieStopsTheRestarts) {
  constexpr std::int64_t steady = RendererRestarts::kSteadyMilliseconds;
  const Answer restart = Answer::restart;
  const Answer stop = Answer::stop;
  const struct {
    const char* name;
    std::vector<Event> events;
    std::vector<Answer> answers;
  } cases[] = {
      {"one end while playing: the movie plays again", {{'g', 0}, {'s', 100}, {'e', 5000}}, {restart}},
      {"two ends before the movie started: stop", {{'g', 0}, {'e', 50}, {'e', 900}}, {restart, stop}},
      {"ends soon after each start: stop",
       {{'g', 0}, {'s', 100}, {'e', 400}, {'s', 1500}, {'e', 1800}},
       {restart, stop}},
      {"a movie that played steadily between ends: restarted each time",
       {{'g', 0},
        {'s', 100},
        {'e', 200},
        {'s', 1000},
        {'e', 1000 + steady},
        {'s', 2000 + steady},
        {'e', 2000 + 2 * steady}},
       {restart, restart, restart}},
      {"a steady movie's end, then one before the restart started: stop",
       {{'g', 0}, {'s', 100}, {'e', 100 + steady}, {'e', 300 + steady}},
       {restart, stop}},
      {"the next movie given starts afresh",
       {{'g', 0}, {'e', 10}, {'e', 20}, {'g', 30}, {'e', 40}, {'g', 50}, {'e', 60}},
       {restart, stop, restart, restart}},
      {"after a stop, the same movie given again starts afresh",
       {{'g', 0}, {'e', 10}, {'e', 20}, {'g', 30}, {'e', 40}, {'e', 50}},
       {restart, stop, restart, stop}},
      {"no movie given yet (the player's probe)", {{'e', 10}, {'e', 20}}, {restart, stop}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnswersTo(c.events), c.answers);
  }
}

TEST(RendererRestarts, TheStopSaysHowTheProcessEnded) {
  const struct {
    RendererEnd end;
    const char* words;
  } cases[] = {
      {RendererEnd::crashed, "the player's process crashed 2 times in a row"},
      {RendererEnd::killed, "the player's process was killed 2 times in a row"},
      {RendererEnd::abnormal, "the player's process ended abnormally 2 times in a row"},
      {RendererEnd::normal, "the player's process ended 2 times in a row"},
  };
  for (const auto& c : cases) {
    const std::string reason = RendererRestarts::StopReason(c.end);
    EXPECT_EQ(reason.rfind(c.words, 0), 0u) << reason;
  }
}

}  // namespace
}  // namespace zentrix::flashplayer
