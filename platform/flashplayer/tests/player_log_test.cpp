/*
 * Checks two readers of the web player's console output. ParsePlayerLogLine splits a styled
 * "%cLEVEL%c location%c message" line into its level, location and message, and refuses other
 * lines. IsClosedAudioContextNotice recognises two notices about a closed audio context.
 */
#include "platform/flashplayer/player_log.h"

#include <gtest/gtest.h>

namespace zentrix::flashplayer {
namespace {

// Only the trailing styles, one per %c, are cut off. In the second case 'color: blue' stays in the
// message, and the third case has no styles yet still parses.
TEST(PlayerLog, StyledLinesAreRead) {
  struct Case {
    const char* text;
    const char* level;
    const char* location;
    const char* message;
  };
  // Lines as the web player writes them.
  const Case cases[] = {
      {"%cWARN%c web/src/navigator.rs:219%c SWF tried to open a URL color: orange; background: #444 color: "
       "gray; "
       "font-style: italic color: inherit",
       "WARN", "web/src/navigator.rs:219", "SWF tried to open a URL"},
      {"%cERROR%c core/common/src/tag_utils.rs:241%c Failed: relative URL, color: blue color: red; "
       "background: #444 "
       "color: gray; font-style: italic color: inherit",
       "ERROR", "core/common/src/tag_utils.rs:241", "Failed: relative URL, color: blue"},
      {"%cINFO%c web/src/lib.rs:1416%c Ruffle WASM module has been initialized", "INFO",
       "web/src/lib.rs:1416", "Ruffle WASM module has been initialized"},
  };
  for (const Case& c : cases) {
    const auto line = ParsePlayerLogLine(c.text);
    ASSERT_TRUE(line) << c.text;
    EXPECT_EQ(line->level, c.level);
    EXPECT_EQ(line->location, c.location);
    EXPECT_EQ(line->message, c.message);
  }
}

// Plain text, a single %c marker, an empty line and a level with no location all yield no value.
TEST(PlayerLog, OtherLinesAreNotLogLines) {
  for (const char* text : {"Loading SWF file x.swf", "%cNew Ruffle instance created background: #37528C",
                           "zentrix-host:{}", "", "%c", "%cWARN"}) {
    EXPECT_FALSE(ParsePlayerLogLine(text)) << text;
  }
}

TEST(PlayerLog, NoticesOfAClosedAudioContextAreKnown) {
  for (const char* text : {"Construction of AudioBufferSourceNode is not useful when context is closed.",
                           "Connecting nodes after the context has been closed is not useful."}) {
    EXPECT_TRUE(IsClosedAudioContextNotice(text)) << text;
  }
  // Matching takes the whole text, so a fragment or a notice with words after it is refused.
  for (const char* text :
       {"The AudioContext was not allowed to start.", "", "not useful",
        "Construction of AudioBufferSourceNode is not useful when context is closed. Other"}) {
    EXPECT_FALSE(IsClosedAudioContextNotice(text)) << text;
  }
}

}  // namespace
}  // namespace zentrix::flashplayer
