/*
 * Turns a text mouse script into MouseSteps and checks screen colours against its await steps.
 * Steps are separated by semicolons or line breaks, and their words by blanks. The verbs are wait,
 * await, move, down, up and click, where click becomes three steps. The first bad step clears
 * every step parsed so far and sets an error naming its position and text. AwaitSees judges a
 * sampled pixel against an await step, and DescribeAwait words that step for messages.
 */
#include "platform/flashplayer/harness/mouse_script.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zentrix::playback {

namespace {

constexpr int kMaxCoordinate = 100000;
constexpr int kMaxWait = 600000;

bool ParseNumber(const std::string& word, int limit, int& value) {
  const char* end = word.data() + word.size();
  // A leading '-' parses but fails the `value >= 0` test, and trailing characters fail `ptr ==
  // end`, so only plain digits from 0 to `limit` pass.
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0 && value <= limit;
}

// Six hexadecimal digits, red first.
bool ParseColour(const std::string& word, unsigned& rgb) {
  if (word.size() != 6) return false;
  const char* end = word.data() + word.size();
  // Exactly six digits with no "0x" prefix: "0x1234" stops at 'x' and is refused.
  auto [ptr, ec] = std::from_chars(word.data(), end, rgb, 16);
  return ec == std::errc() && ptr == end;
}

}  // namespace

MouseScript ParseMouseScript(const std::string& text) {
  MouseScript script;
  std::string normalised = text;
  for (char& c : normalised)
    if (c == '\n' || c == '\r') c = ';';
  std::istringstream steps(normalised);
  std::string step;
  // Empty steps still count, so the number in an error is the step's position in the text.
  int index = 0;
  while (std::getline(steps, step, ';')) {
    ++index;
    std::istringstream words(step);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) parts.push_back(word);
    if (parts.empty()) continue;
    const std::string& verb = parts[0];
    // Returns the emptied script, so a caller sees either all the steps or none, plus the error.
    auto fail = [&](const std::string& why) {
      script.steps.clear();
      script.error = "mouse step " + std::to_string(index) + " \"" + step + "\": " + why;
      return script;
    };
    if (verb == "wait") {
      int ms = 0;
      if (parts.size() != 2 || !ParseNumber(parts[1], kMaxWait, ms)) return fail("expected wait MS");
      script.steps.push_back({MouseStep::Kind::Wait, 0, 0, ms});
      continue;
    }
    int x = 0, y = 0;
    if (verb == "await") {
      MouseStep awaited{MouseStep::Kind::Await};
      // A leading '!' waits for a colour unlike the given one. Example: "await 10 20 !FFFFFF 8"
      // waits until the pixel at (10, 20) is more than 8 away from white in some channel.
      const bool unlike = parts.size() >= 4 && parts[3].starts_with("!");
      if ((parts.size() != 4 && parts.size() != 5) || !ParseNumber(parts[1], kMaxCoordinate, awaited.x) ||
          !ParseNumber(parts[2], kMaxCoordinate, awaited.y) ||
          !ParseColour(parts[3].substr(unlike ? 1 : 0), awaited.rgb) ||
          (parts.size() == 5 && !ParseNumber(parts[4], 255, awaited.tolerance)))
        return fail("expected await X Y [!]RRGGBB [TOLERANCE]");
      awaited.unlike = unlike;
      script.steps.push_back(awaited);
      continue;
    }
    // Any other verb is checked for X Y before its name, so "foo 1" reports "expected foo X Y"
    // rather than "unknown step".
    if (parts.size() != 3 || !ParseNumber(parts[1], kMaxCoordinate, x) ||
        !ParseNumber(parts[2], kMaxCoordinate, y))
      return fail("expected " + verb + " X Y");
    if (verb == "move") {
      script.steps.push_back({MouseStep::Kind::Move, x, y, 0});
    } else if (verb == "down") {
      script.steps.push_back({MouseStep::Kind::Down, x, y, 0});
    } else if (verb == "up") {
      script.steps.push_back({MouseStep::Kind::Up, x, y, 0});
    } else if (verb == "click") {
      script.steps.push_back({MouseStep::Kind::Move, x, y, 0});
      script.steps.push_back({MouseStep::Kind::Down, x, y, 0});
      script.steps.push_back({MouseStep::Kind::Up, x, y, 0});
    } else {
      return fail("unknown step");
    }
  }
  return script;
}

bool AwaitSees(const MouseStep& step, int r, int g, int b) {
  const auto near = [&](int value, int shift) {
    // Compares channel by channel. With rgb 0x808080 and tolerance 8, the pixel (130, 120, 128) is
    // within 2, 8 and 0, so it is alike.
    return std::abs(value - int((step.rgb >> shift) & 0xFF)) <= step.tolerance;
  };
  const bool like = near(r, 16) && near(g, 8) && near(b, 0);
  return like != step.unlike;
}

std::string DescribeAwait(const MouseStep& step) {
  char colour[8];
  // Eight bytes hold the six digits and the terminator; the mask keeps the value to six digits.
  std::snprintf(colour, sizeof colour, "%06X", step.rgb & 0xFFFFFF);
  return "(" + std::to_string(step.x) + ", " + std::to_string(step.y) + ") showing " +
         (step.unlike ? "a colour unlike #" : "#") + colour + " within " + std::to_string(step.tolerance);
}

}  // namespace zentrix::playback
