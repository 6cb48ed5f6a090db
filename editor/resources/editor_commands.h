#pragma once
// The editor's commands as its menus, toolbar and keys know them: ids, menu texts, keys, status-bar
// prompts and toolbar tooltips. The widgets build the menu bar, the toolbar and the shortcuts from
// these tables; no widget spells a command's text or key itself.
#include <span>
#include <string_view>

#include "platform/win32/types.h"

namespace zentrix::editor {

// Command ids.
inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_EXPORT_SWF = 32787;
inline constexpr UINT ID_PUBLISH = 32788;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_ADD_NEW_ITEM = 32783;
inline constexpr UINT ID_ADD_SUBITEM = 32784;
inline constexpr UINT ID_DELETE_ITEM = 32777;
inline constexpr UINT ID_DELETE_ALL_ITEMS = 32780;
inline constexpr UINT ID_MOVE_ITEM_UP = 32785;
inline constexpr UINT ID_MOVE_ITEM_DOWN = 32786;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_HELP_TOPICS = 32778;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_NEXT_PANE = 57680;
inline constexpr UINT ID_PREV_PANE = 57681;
inline constexpr UINT ID_ENTER_1 = 32811;
inline constexpr UINT ID_ENTER_2 = 32812;

// The status bar's text while no prompt is shown.
inline constexpr const char* kIdleMessage = "Ready";

// Separator marker in the menu and toolbar layouts.
inline constexpr UINT kSeparator = 0;

struct CommandInfo {
  UINT id;
  const char* menuText;  // without the key name
  const char* keys;      // the key shown after a tab in the menu ("" when none)
  const char* prompt;    // status-bar prompt ("" when none)
  const char* tooltip;   // toolbar tooltip ("" when the command is not on the toolbar)
};

// Every command of the menu (menu resource 128), in the order of the table.
std::span<const CommandInfo> Commands();
// The command with that id; null when there is none.
const CommandInfo* FindCommand(UINT id);

// A pop-up of the menu bar: its title and its commands (kSeparator between groups).
struct MenuPopup {
  const char* title;
  std::span<const UINT> commands;
};
std::span<const MenuPopup> MenuLayout();
// The toolbar (toolbar resource 128), left to right.
std::span<const UINT> ToolbarLayout();

// One entry of the accelerator table (resource 128); keys in Qt's portable text form.
struct Accelerator {
  const char* keys;
  UINT command;
};
std::span<const Accelerator> AcceleratorTable();

// The menu text with its key name after a tab ("New\tCtrl+N").
std::string MenuTextWithKeys(const CommandInfo& command);

}  // namespace zentrix::editor
