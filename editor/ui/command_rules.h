#pragma once
// When the main frame's commands are enabled, from the undo history and the item tree's buttons.
#include <functional>

#include "platform/win32/types.h"

namespace zentrix::editor {

struct CommandState {
  int undoCount = 0;   // undo snapshots held
  int undoIndex = -1;  // the current snapshot
  // Whether the item tree's button of that dialog id is enabled.
  std::function<bool(int buttonId)> treeButtonEnabled;
};

// The enable rule of a command id; commands without a rule of their own are always enabled.
bool IsCommandEnabled(UINT commandId, const CommandState& state);

// The item tree button a command forwards to; 0 for other commands.
int TreeButtonOfCommand(UINT commandId);

}  // namespace zentrix::editor
