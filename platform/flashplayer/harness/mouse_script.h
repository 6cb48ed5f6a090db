#pragma once
// The mouse steps of a playback: "move X Y; down X Y; up X Y; click X Y; wait MS;
// await X Y RRGGBB [TOLERANCE]; await X Y !RRGGBB [TOLERANCE]", separated by ';' or line feeds, at
// stage pixels.
//
// "await" waits, without a fixed time, until the player shows the colour at (X, Y), each channel
// within the tolerance (default 0), or with "!" until it shows a colour off by more than the
// tolerance on some channel: the event a step after an animation means, however slowly a busy
// machine plays the movie's frames. It waits at most kAwaitLimitMilliseconds; the player then
// reports an error of kind "await" and goes on with the next step.
#include <string>
#include <vector>

namespace zentrix::playback {

// The longest an "await" step waits.
constexpr int kAwaitLimitMilliseconds = 60000;

struct MouseStep {
  enum class Kind { Move, Down, Up, Wait, Await };
  Kind kind = Kind::Move;
  int x = 0;
  int y = 0;
  int milliseconds = 0;  // Wait only
  // Await only: the colour 0xRRGGBB, how far each channel may be off, and whether the step waits
  // for a colour unlike it instead.
  unsigned rgb = 0;
  int tolerance = 0;
  bool unlike = false;
  friend bool operator==(const MouseStep&, const MouseStep&) = default;
};

// True when the colour (r, g, b) ends the Await step.
bool AwaitSees(const MouseStep& step, int r, int g, int b);

// Describes the Await step for messages: "(X, Y) showing #RRGGBB within TOLERANCE".
std::string DescribeAwait(const MouseStep& step);

struct MouseScript {
  std::vector<MouseStep> steps;
  // Empty when the script parsed; else what is wrong and in which step.
  std::string error;
};

// Parses a script; "click X Y" becomes move, down, up. Coordinates are 0..100000, waits 0..600000,
// tolerances 0..255.
MouseScript ParseMouseScript(const std::string& text);

}  // namespace zentrix::playback
