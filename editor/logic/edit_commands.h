#pragma once
// The Edit menu's commands as objects: an id, an enabled rule and an execute over a context. The
// main frame's menus, toolbar and shortcuts look them up by id; nothing here reads a widget.
#include <span>

#include "editor/logic/menu_tree_view.h"

namespace zentrix::editor {

class CMenuEditor;
class CPropertyView;

// What the commands act on: the window implements it; tests use a headless one.
class IEditCommandContext {
 public:
  virtual ~IEditCommandContext() = default;
  virtual CMenuEditor& Editor() = 0;
  virtual CMenuTreeView& TreeView() = 0;
  virtual CPropertyView& PropertyView() = 0;
};

// Command ids of the main frame's item, undo and build commands.
inline constexpr unsigned kIdCmdAddItem = 32783;
inline constexpr unsigned kIdCmdAddSubitem = 32784;
inline constexpr unsigned kIdCmdDeleteItem = 32777;
inline constexpr unsigned kIdCmdDeleteAllItems = 32780;
inline constexpr unsigned kIdCmdMoveUp = 32785;
inline constexpr unsigned kIdCmdMoveDown = 32786;
inline constexpr unsigned kIdCmdUndo = 57643;
inline constexpr unsigned kIdCmdRedo = 57644;
inline constexpr unsigned kIdCmdExportSwf = 32787;
inline constexpr unsigned kIdCmdPublish = 32788;

struct EditCommand {
  unsigned id;
  const char* menuText;
  const char* prompt;
  bool (*enabled)(IEditCommandContext& context);
  // Null for commands that the frame carries out itself (Export, Publish): only their rule is here.
  void (*execute)(IEditCommandContext& context);
};

// What was typed into a box of the link panel or a text line of the property grid is an edit of its
// own, taken before Undo and Redo as leaving the box would take it: the history is never applied
// over typing it has not seen. So is it before the file commands (save, open, close, export,
// publish), which then see the document as the boxes show it. False when the typing was refused
// (the user told, the box showing the stored value again): the command the user asked for goes no
// further.
bool TakeTyping(IEditCommandContext& context);

// Every command of this table, in menu order.
std::span<const EditCommand> EditCommands();
// The command of an id; null for an id the table does not hold.
const EditCommand* FindEditCommand(unsigned id);
// Runs a command when it is enabled; false when it is unknown, disabled or has no execute here.
bool RunEditCommand(IEditCommandContext& context, unsigned id);

}  // namespace zentrix::editor
