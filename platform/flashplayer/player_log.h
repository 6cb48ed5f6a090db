#pragma once
// The web player logs through the page console as styled lines:
//   "%cWARN%c core/src/x.rs:58%c Some message color: orange; background: #444 color: gray; ..."
// (the three CSS texts of the %c markers follow the message). This reads the level, the source
// location and the message back out of such a line.
#include <optional>
#include <string>
#include <string_view>

namespace zentrix::flashplayer {

struct PlayerLogLine {
  std::string level;     // "ERROR", "WARN", "INFO", "DEBUG", "TRACE"
  std::string location;  // "core/src/x.rs:58"
  std::string message;
};

// The parts of a styled log line; nothing for any other console text.
std::optional<PlayerLogLine> ParsePlayerLogLine(std::string_view text);

}  // namespace zentrix::flashplayer
