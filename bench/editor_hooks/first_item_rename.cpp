/*
 * Renames the menu's first top-level item through the editor's own panels: it selects the item in
 * the tree, types the text into the info panel's text box and then leaves the box; it returns
 * false when the menu is empty.
 */
#include "bench/editor_hooks/first_item_rename.h"

#include "editor/commands/main_frame_logic.h"
#include "editor/logic/info_view.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/ui/main_frame.h"

namespace zentrix::editor::hooks {

bool RenameFirstItem(CMainFrame& frame, const std::string& text) {
  CMenuTreeView& tree = frame.Logic().TreeView();
  const auto& items = tree.Children(tree.Root());
  if (items.empty()) return false;
  tree.SelectNode(items.front());
  CInfoView& info = frame.Logic().InfoView();
  info.OnBoxEdited(InfoBox::Text, text.c_str());
  info.OnKillFocusText();
  return true;
}

}  // namespace zentrix::editor::hooks
