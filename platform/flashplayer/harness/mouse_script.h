#pragma once
// The mouse steps of a playback: "move X Y; down X Y; up X Y; click X Y; wait MS", separated by
// ';' or line feeds, at stage pixels.
#include <string>
#include <vector>

namespace zentrix::playback {

struct MouseStep {
  enum class Kind { Move, Down, Up, Wait };
  Kind kind = Kind::Move;
  int x = 0;
  int y = 0;
  int milliseconds = 0;  // Wait only
  friend bool operator==(const MouseStep&, const MouseStep&) = default;
};

struct MouseScript {
  std::vector<MouseStep> steps;
  // Empty when the script parsed; else what is wrong and in which step.
  std::string error;
};

// Parses a script; "click X Y" becomes move, down, up. Coordinates are 0..100000, waits 0..600000.
MouseScript ParseMouseScript(const std::string& text);

}  // namespace zentrix::playback
