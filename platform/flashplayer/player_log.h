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

// The browser's notices that audio was still being made for an audio context already closed: the
// page closes a player's context when it removes that player for the next movie, and sound the old
// player was still decoding arrives afterwards (on a busy machine). They concern a player no longer
// shown, never the movie on show, whose context is open.
bool IsClosedAudioContextNotice(std::string_view text);

// The player's error that it stopped a script which ran longer than it allows (15 seconds): it
// runs no script of that movie any more, which stays on show as the script left it (a menu whose
// script is stopped while it builds its items shows an empty stage). The error that follows it,
// that no more actions run in the movie (IsScriptsEndedError, which follows other errors that
// end a movie's scripts too), says the same again.
bool IsScriptStoppedError(const PlayerLogLine& line);
bool IsScriptsEndedError(const PlayerLogLine& line);

}  // namespace zentrix::flashplayer
