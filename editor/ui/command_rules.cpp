/*
 * Decides which main frame commands are enabled, from the undo history counts and the item tree's
 * button states; tree commands are mapped by id to the button they forward to.
 */
#include "editor/ui/command_rules.h"

#include "editor/logic/menu_tree_view.h"
#include "editor/resources/editor_commands.h"

namespace zentrix::editor {

int TreeButtonOfCommand(UINT commandId) {
  switch (commandId) {
    case ID_ADD_NEW_ITEM:
      return kIdAddItem;
    case ID_ADD_SUBITEM:
      return kIdAddSubitem;
    case ID_DELETE_ITEM:
      return kIdDeleteItem;
    case ID_DELETE_ALL_ITEMS:
      return kIdDeleteAllItems;
    case ID_MOVE_ITEM_UP:
      return kIdMoveUp;
    case ID_MOVE_ITEM_DOWN:
      return kIdMoveDown;
    default:
      return 0;
  }
}

bool IsCommandEnabled(UINT commandId, const CommandState& state) {
  switch (commandId) {
    case ID_EXPORT_SWF:
    case ID_PUBLISH:
      // Export and publish need at least one undo snapshot, whatever the index.
      return state.undoCount > 0;
    case ID_EDIT_UNDO:
      return state.undoCount > 0 && state.undoIndex >= 1;
    case ID_EDIT_REDO:
      // With 3 snapshots, index 2 allows undo but not redo, and index 0 allows redo but not undo;
      // the defaults (0 snapshots, index -1) disable both.
      return state.undoCount > 0 && state.undoIndex >= 0 && state.undoIndex < state.undoCount - 1;
    default:
      break;
  }
  if (const int button = TreeButtonOfCommand(commandId); button != 0)
    return state.treeButtonEnabled && state.treeButtonEnabled(button);
  return true;
}

}  // namespace zentrix::editor
