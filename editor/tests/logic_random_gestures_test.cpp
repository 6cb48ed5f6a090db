// Long random runs of gestures (tree operations, link panel commits, undo, redo) with a fixed seed:
// after each one the tree, the menu data and the current undo snapshot agree, and undoing back to
// the start gives the loaded menu again.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/tests/logic_fixture.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::Outline;
using testing::RecordingHost;

TEST(RandomGestures, TreeDataAndSnapshotsStayInStep) {
  RegisterEditorLogicStrings();
  RecordingHost host;
  CMenuEditor editor(host);
  CInfoView panel;
  CMenuTreeView tree(editor, &panel);
  host.ReplaceMenuData(MakeMenu({"A", "A/a1", "B", "C", "C/c1", "C/c2"}));
  const std::string loaded = Outline(host.MenuData());
  tree.RebuildTree(host.MenuData());
  editor.StartHistory();

  std::mt19937 random(20261214);
  ui::ScriptedResponder boxes;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int gesture = static_cast<int>(random() % 11);
    // Select a random node first, as a user clicking in the tree would.
    std::vector<NodeId> nodes{tree.Root()};
    for (std::size_t i = 0; i < nodes.size(); ++i)
      for (NodeId child : tree.Children(nodes[i])) nodes.push_back(child);
    tree.SelectNode(nodes[random() % nodes.size()]);
    switch (gesture) {
      case 0:
        tree.OnAddItem();
        break;
      case 1:
        tree.OnAddSubitem();
        break;
      case 2:
        if (tree.IsButtonEnabled(kIdDeleteItem)) {
          boxes.Answer(random() % 4 == 0 ? IDCANCEL : IDOK);
          tree.OnDeleteItem();
        }
        break;
      case 3:
        if (random() % 8 == 0 && tree.IsButtonEnabled(kIdDeleteAllItems)) {
          boxes.Answer(IDOK);
          tree.OnDeleteAllItems();
        }
        break;
      case 4:
        tree.OnMoveUp();
        break;
      case 5:
        tree.OnMoveDown();
        break;
      case 6:
        panel.OnSetFocus(InfoBox::Text);
        panel.OnBoxEdited(InfoBox::Text, ("T" + std::to_string(step % 7)).c_str());
        panel.OnKillFocusText();
        break;
      case 7:
        panel.OnSetFocus(InfoBox::Target);
        panel.OnBoxEdited(InfoBox::Target, "_blank");
        panel.OnKillFocusTarget();
        break;
      case 8:
      case 9:
        editor.Undo();
        break;
      default:
        editor.Redo();
        break;
    }
    CMenuData fromTree;
    tree.TreeToData(fromTree);
    ASSERT_EQ(Outline(fromTree), Outline(host.MenuData()));
    ASSERT_NE(editor.History().Current(), nullptr);
    ASSERT_TRUE(editor.History().Current()->root->IsSameTree(*host.MenuData().root));
    ASSERT_LE(editor.History().Count(), static_cast<int>(CUndoHistory::kMaxUndoSnapshots));
  }
  // Every question asked had its answer, and every answer was used.
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
  EXPECT_EQ(boxes.PendingAnswers(), 0u);
  while (editor.Undo()) {
  }
  if (editor.History().Count() < static_cast<int>(CUndoHistory::kMaxUndoSnapshots)) {
    EXPECT_EQ(Outline(host.MenuData()), loaded);
  }
}

}  // namespace
}  // namespace zentrix::editor
