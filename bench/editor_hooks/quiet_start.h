#pragma once
// The moment the hooks that measure a quiet program start from: the first preview is on show, the
// picker's own player (which starts after it) has answered or its wait ran out, and both have had
// kSettleMilliseconds to settle.
#include <functional>

namespace zentrix::editor {
class CMainFrame;
}

namespace zentrix::editor::hooks {

// How long the program is left alone after a change of state (the start, a hidden window) before a
// hook measures it.
inline constexpr int kSettleMilliseconds = 3000;

// Calls `then` once, at that moment.
void WhenStartIsQuiet(CMainFrame& frame, std::function<void()> then);

}  // namespace zentrix::editor::hooks
