#pragma once
// Frame actions played in the player: a one-frame movie of version 8 that runs them, written under
// the test's output folder and played.
#include <cstdint>
#include <string>
#include <vector>

#ifdef COBBALD_HAVE_PLAYBACK
#include "platform/flashplayer/playback/playback.h"

namespace cobbald::testing {

zentrix::playback::PlaybackResult PlayFrameActions(const std::vector<std::uint8_t>& actions,
                                                   const std::string& fileName);

}  // namespace cobbald::testing
#endif
