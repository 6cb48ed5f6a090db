#pragma once
// The main frame's commands as objects: an id, an enabled rule and an execute over the frame's
// logic. The window's menus, toolbar and keys look them up by id and call RunFrameCommand; its
// update handlers ask IsFrameCommandEnabled. The item, Undo and Redo commands are those of the
// Edit table (edit_commands.h), reached through the same calls.
#include <span>

#include "platform/win32/types.h"

namespace zentrix::editor {

class CMainFrameLogic;

inline constexpr UINT kIdCmdFileNew = 57600;
inline constexpr UINT kIdCmdFileOpen = 57601;
inline constexpr UINT kIdCmdFileSave = 57603;
inline constexpr UINT kIdCmdFileSaveAs = 57604;
inline constexpr UINT kIdCmdAppExit = 57665;
inline constexpr UINT kIdCmdHelp = 32778;
inline constexpr UINT kIdCmdAbout = 57664;

struct FrameCommand {
  UINT id;
  bool (*enabled)(CMainFrameLogic& frame);
  void (*execute)(CMainFrameLogic& frame);
  // The typing left in the boxes is taken before the command runs (TakeTyping): it saves, opens,
  // exports or publishes the document as the boxes show it. A refused typing stops the command.
  bool takesTyping;
};

// The File and Help commands, in menu order.
std::span<const FrameCommand> FrameCommands();
// The File or Help command of an id; null for any other id.
const FrameCommand* FindFrameCommand(UINT id);

// Whether a command of the main frame's menu (File, Edit or Help) is enabled; false for an id the
// frame does not carry.
bool IsFrameCommandEnabled(CMainFrameLogic& frame, UINT id);
// Runs a command of the main frame's menu when it is enabled; false when it is unknown or disabled.
bool RunFrameCommand(CMainFrameLogic& frame, UINT id);

}  // namespace zentrix::editor
