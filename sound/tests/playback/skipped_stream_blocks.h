#pragma once
// What a playback of a stream sound reports that counts as a fault.
#include <string>
#include <vector>

#include "platform/flashplayer/playback/playback.h"

namespace sound_test {

// The errors of a playback but the MP3 decoder's notes on a block it got without the one before:
// a player that falls behind the frame rate on a busy machine skips stream blocks, and the
// decoder then misses the bit reservoir the next frame points back into ("invalid
// main_data_begin") or resynchronises ("skipping junk", or "invalid mpeg audio header" where its
// reading ran out of the blocks it had). Every other message still counts.
inline std::vector<zentrix::playback::PlaybackError> ErrorsBesidesSkippedBlocks(
    const std::vector<zentrix::playback::PlaybackError>& errors) {
  std::vector<zentrix::playback::PlaybackError> kept;
  for (const auto& error : errors) {
    const bool skippedBlock = error.kind == "player" && error.message.rfind("warning: ", 0) == 0 &&
                              (error.message.find("mpa: invalid main_data_begin") != std::string::npos ||
                               error.message.find("mpa: skipping junk") != std::string::npos ||
                               error.message.find(": invalid mpeg audio header") != std::string::npos);
    if (!skippedBlock) kept.push_back(error);
  }
  return kept;
}

}  // namespace sound_test
