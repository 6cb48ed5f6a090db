/*
 * Takes a console line apart at its "%c" markers: the text before the second marker is the level,
 * the text before the third is the location, and the rest is the message with its trailing CSS
 * texts cut off. The Is… tests then match levels and fixed message texts.
 */
#include "platform/flashplayer/player_log.h"

namespace zentrix::flashplayer {

namespace {
// The CSS texts of the location and message markers, which end every styled line.
constexpr std::string_view kStyleTail = " color: gray; font-style: italic color: inherit";
// The level marker's CSS text starts so.
constexpr std::string_view kLevelStyle = " color: ";
}  // namespace

std::optional<PlayerLogLine> ParsePlayerLogLine(std::string_view text) {
  if (!text.starts_with("%c")) return std::nullopt;
  text.remove_prefix(2);
  const size_t level_end = text.find("%c");
  if (level_end == std::string_view::npos) return std::nullopt;
  PlayerLogLine line;
  line.level = std::string(text.substr(0, level_end));
  // A level must be one word, so an empty or spaced first field means a "%c" line of some other
  // form, and nothing is returned.
  if (line.level.empty() || line.level.find(' ') != std::string::npos) return std::nullopt;
  text.remove_prefix(level_end + 2);
  const size_t location_end = text.find("%c");
  if (location_end == std::string_view::npos) return std::nullopt;
  std::string_view location = text.substr(0, location_end);
  while (location.starts_with(' ')) location.remove_prefix(1);
  line.location = std::string(location);
  text.remove_prefix(location_end + 2);
  if (text.starts_with(' ')) text.remove_prefix(1);
  // Example: "Hi color: orange; background: #444" plus kStyleTail loses the tail, and rfind finds
  // the last " color: " at 2, leaving "Hi". Without the tail the message keeps all its text.
  if (text.ends_with(kStyleTail)) {
    text.remove_suffix(kStyleTail.size());
    const size_t level_style = text.rfind(kLevelStyle);
    if (level_style != std::string_view::npos) text = text.substr(0, level_style);
  }
  line.message = std::string(text);
  return line;
}

bool IsClosedAudioContextNotice(std::string_view text) {
  return text.ends_with("is not useful when context is closed.") ||
         text.ends_with("after the context has been closed is not useful.");
}

bool IsScriptStoppedError(const PlayerLogLine& line) {
  return line.level == "ERROR" &&
         line.message.find("has taken too long to execute and has been terminated") != std::string::npos;
}

bool IsScriptsEndedError(const PlayerLogLine& line) {
  return line.level == "ERROR" && line.message == "No more actions will be executed in this movie.";
}

}  // namespace zentrix::flashplayer
