/*
 * Holds the editor's commands, the pop-ups of its menu bar, its toolbar and its accelerator keys
 * as constant tables, and hands each table out as a span over static storage. The menu and toolbar
 * layouts name commands by id, with kSeparator (0) marking a break between groups. FindCommand
 * maps an id back to its CommandInfo, and MenuTextWithKeys joins a command's text and key name for
 * display.
 */
#include "editor/resources/editor_commands.h"

#include <string>

namespace zentrix::editor {

namespace {

// Commands() yields them in this order; an empty keys, prompt or tooltip means none, and code
// reading them tests only the first character.
constexpr CommandInfo kCommands[] = {
    {ID_FILE_NEW, "New", "Ctrl+N", "Create a new menu from template.", "New (Ctrl+N)"},
    {ID_FILE_OPEN, "Open", "Ctrl+O", "Open an existing menu file.", "Open (Ctrl+O)"},
    {ID_FILE_SAVE, "Save", "Ctrl+S", "Save the active document.", "Save (Ctrl+S)"},
    {ID_FILE_SAVE_AS, "Save as...", "Ctrl+Shift+S", "Save the active document with a new name.", ""},
    {ID_EXPORT_SWF, "Export SWF", "Ctrl+E", "Export the file as SWF.", "Export (Ctrl+E)"},
    {ID_PUBLISH, "Publish", "Ctrl+P", "", "Publish (Ctrl+P)"},
    {ID_APP_EXIT, "Exit", "Ctrl+Q", "Quit the application;prompts to save document.", ""},
    {ID_ADD_NEW_ITEM, "Add New Item", "", "Add a new item to the menu.", ""},
    {ID_ADD_SUBITEM, "Add Subitem", "", "Add a subitem to the menu selected item.", ""},
    {ID_DELETE_ITEM, "Delete Selected Item", "", "Delete the selected item.", ""},
    {ID_DELETE_ALL_ITEMS, "Delete All Items", "", "Delete all items.", ""},
    {ID_MOVE_ITEM_UP, "Move Item Up", "", "Move the selected item up.", ""},
    {ID_MOVE_ITEM_DOWN, "Move Item down", "", "Move the seleted item down.", ""},
    {ID_EDIT_UNDO, "Undo", "Ctrl+Z", "Undo the last action.", "Undo (Ctrl+Z)"},
    {ID_EDIT_REDO, "Redo", "Ctrl+Y", "Redo the previously undone action.", "Redo (Ctrl+Y)"},
    {ID_HELP_TOPICS, "Help", "F1", "", ""},
    {ID_APP_ABOUT, "About Menu...", "", "Display program information, version number and copyright", "About"},
};

// An id here that has no entry in kCommands gets null from FindCommand; the 0 marking a separator
// is never an entry.
constexpr UINT kFileMenu[] = {ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
                              ID_EXPORT_SWF, ID_PUBLISH,   kSeparator,   ID_APP_EXIT};
constexpr UINT kEditMenu[] = {ID_ADD_NEW_ITEM,     ID_ADD_SUBITEM,  ID_DELETE_ITEM,
                              ID_DELETE_ALL_ITEMS, ID_MOVE_ITEM_UP, ID_MOVE_ITEM_DOWN,
                              kSeparator,          ID_EDIT_UNDO,    ID_EDIT_REDO};
constexpr UINT kHelpMenu[] = {ID_HELP_TOPICS, ID_APP_ABOUT};

// Each pop-up's span points into the static arrays above, so the spans stay valid for the whole
// run of the program.
constexpr MenuPopup kMenuLayout[] = {{"File", kFileMenu}, {"Edit", kEditMenu}, {"Help", kHelpMenu}};

constexpr UINT kToolbar[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, kSeparator, ID_EXPORT_SWF, ID_PUBLISH,
                             kSeparator,  ID_EDIT_UNDO, ID_EDIT_REDO, kSeparator, ID_APP_ABOUT};

// Publish is listed twice, as in the resource; Enter has two entries and no handler.
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+N", ID_FILE_NEW},    {"Ctrl+O", ID_FILE_OPEN},
    {"Ctrl+S", ID_FILE_SAVE},   {"Ctrl+Shift+S", ID_FILE_SAVE_AS},
    {"Ctrl+E", ID_EXPORT_SWF},  {"Ctrl+P", ID_PUBLISH},
    {"Ctrl+P", ID_PUBLISH},     {"Ctrl+Q", ID_APP_EXIT},
    {"Ctrl+Z", ID_EDIT_UNDO},   {"Ctrl+Y", ID_EDIT_REDO},
    {"Ctrl+C", ID_EDIT_COPY},   {"Ctrl+Ins", ID_EDIT_COPY},
    {"Ctrl+X", ID_EDIT_CUT},    {"Shift+Del", ID_EDIT_CUT},
    {"Ctrl+V", ID_EDIT_PASTE},  {"Shift+Ins", ID_EDIT_PASTE},
    {"F1", ID_HELP_TOPICS},     {"F6", ID_NEXT_PANE},
    {"Shift+F6", ID_PREV_PANE}, {"Return", ID_ENTER_1},
    {"Return", ID_ENTER_2},
};

}  // namespace

std::span<const CommandInfo> Commands() {
  return kCommands;
}

// Linear search over the 17 entries, returning the first match; kSeparator, or an id that has no
// entry (ID_EDIT_COPY, for one), gives null.
const CommandInfo* FindCommand(UINT id) {
  for (const CommandInfo& command : kCommands)
    if (command.id == id) return &command;
  return nullptr;
}

std::span<const MenuPopup> MenuLayout() {
  return kMenuLayout;
}
std::span<const UINT> ToolbarLayout() {
  return kToolbar;
}
std::span<const Accelerator> AcceleratorTable() {
  return kAccelerators;
}

std::string MenuTextWithKeys(const CommandInfo& command) {
  std::string text = command.menuText;
  // A command with no keys gets no tab: "Add New Item" stays as it is, while "New" with "Ctrl+N"
  // becomes "New\tCtrl+N".
  if (command.keys[0] != '\0') {
    text += '\t';
    text += command.keys;
  }
  return text;
}

}  // namespace zentrix::editor
