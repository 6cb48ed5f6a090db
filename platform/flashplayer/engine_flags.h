#pragma once
// The flags the player's host gives the web engine (QTWEBENGINE_CHROMIUM_FLAGS), added to the
// user's own: the user's flags still decide what they name.
#include <string>
#include <string_view>

namespace zentrix::flashplayer {

// The engine's feature that runs its sound service in a process of its own. A helper process that is
// stopped (by a signal, or starved) holds up every page that opens a sound output meanwhile: a
// movie given in a new page or a new realm of the web player showed only once the service went on,
// with nothing told for the 20 s until the page was found silent. Run inside the program, the
// service is one more thread of it, and stops with it or not at all.
inline constexpr char kOwnSoundProcessFeature[] = "AudioServiceOutOfProcess";

// `flags` (the words of the variable, blank-separated) with --no-zygote added when `no_zygote`
// (without the sandbox renderers need no zygote, which the engine asks synchronously how each
// renderer ended), and kOwnSoundProcessFeature added to the features the engine leaves off: to
// the user's --disable-features list when there is one (the engine reads only the last), not at all
// when the user's flags name that feature already (to enable it, or to disable it).
std::string HostEngineFlags(std::string_view flags, bool no_zygote);

}  // namespace zentrix::flashplayer
