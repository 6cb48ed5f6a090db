// The item tree pane over a menu 200,000 levels deep (offscreen): every road that lets go of its
// rows (delete, delete all, a refill whose old rows the freeing thread frees, undo and redo, the
// pane's end) frees them without a recursion on the depth, which no stack holds at that depth;
// and no road opens more levels of rows than the view's layout can recurse over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/tests/logic_fixture.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/tree_rows.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::RecordingHost;

constexpr int kDepth = 200000;

// "Top", and below it a chain of `depth` submenus of one item each, then "After".
std::unique_ptr<CMenuData> DeepMenu(int depth) {
  std::unique_ptr<CMenuData> data = MakeMenu({"Top", "After"});
  std::unique_ptr<CMenuItem>* slot = &data->root->next->firstChild;
  for (int level = 0; level < depth; ++level) {
    *slot = std::make_unique<CMenuItem>();
    (*slot)->text = "Level";
    slot = &(*slot)->firstChild;
  }
  return data;
}

// The pane over the deep menu, shown.
struct DeepPane {
  DeepPane() {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(DeepMenu(kDepth));
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    pane = std::make_unique<CMenuTreePane>(tree);
    pane->resize(240, 400);
    pane->show();
    QApplication::processEvents();
  }
  QTreeWidgetItem* TopRow() const { return pane->Tree()->topLevelItem(0)->child(0); }
  void Press(int button) {
    answers.Answer(IDOK);
    pane->Button(button)->click();
    QApplication::processEvents();
  }
  // Rows below a row, counted down its first children.
  static int ChainLength(const QTreeWidgetItem* row) {
    int length = 0;
    for (; row->childCount() > 0; row = row->child(0)) ++length;
    return length;
  }

  RecordingHost host;
  CMenuEditor editor{host};
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  std::unique_ptr<CMenuTreePane> pane;
  ui::ScriptedResponder answers;
};

TEST(TreePaneDepth, DeleteAllOfADeepMenuAndItsUndoAndRedo) {
  DeepPane world;
  ASSERT_EQ(DeepPane::ChainLength(world.TopRow()), kDepth);
  world.pane->Tree()->setCurrentItem(world.TopRow());
  world.Press(kIdDeleteAllItems);
  EXPECT_EQ(world.pane->Tree()->topLevelItem(0)->childCount(), 0);
  ASSERT_TRUE(world.editor.Undo());
  QApplication::processEvents();
  ASSERT_EQ(world.pane->Tree()->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(DeepPane::ChainLength(world.TopRow()), kDepth);
  ASSERT_TRUE(world.editor.Redo());
  QApplication::processEvents();
  EXPECT_EQ(world.pane->Tree()->topLevelItem(0)->childCount(), 0);
}

TEST(TreePaneDepth, DeletingTheDeepItemAndUndoingIt) {
  DeepPane world;
  world.pane->Tree()->setCurrentItem(world.TopRow());
  world.Press(kIdDeleteItem);
  ASSERT_EQ(world.pane->Tree()->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(world.TopRow()->text(0), "After");
  ASSERT_TRUE(world.editor.Undo());
  QApplication::processEvents();
  EXPECT_EQ(DeepPane::ChainLength(world.TopRow()), kDepth);
  ASSERT_TRUE(world.editor.Redo());
  QApplication::processEvents();
  EXPECT_EQ(world.TopRow()->text(0), "After");
}

TEST(TreePaneDepth, RefillsFreeTheOldRowsOnTheFreeingThread) {
  DeepPane world;
  // Each refill hands the rows it replaces to the pane's freeing thread; the pane's end waits
  // for it.
  world.pane->Refresh();
  world.tree.RebuildTree(world.host.MenuData());
  EXPECT_EQ(DeepPane::ChainLength(world.TopRow()), kDepth);
  world.pane.reset();
}

// The row of the chain at a level below the root's row (level 0).
QTreeWidgetItem* RowAtLevel(QTreeWidgetItem* root, int level) {
  QTreeWidgetItem* row = root;
  for (int i = 0; i < level; ++i) row = row->child(0);
  return row;
}

// The view lays out open rows with one call per level: "*" on the root's row opens every row
// below it, and a whole open chain overflowed the UI thread's stack. Rows open down to the bound
// and no deeper, there and when opened one by one; the logic marks only the rows that opened.
TEST(TreePaneDepth, RowsOpenNoDeeperThanTheBound) {
  DeepPane world;
  QTreeWidget* tree = world.pane->Tree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  tree->setCurrentItem(root);
  QKeyEvent openAll(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, "*");
  QApplication::sendEvent(tree, &openAll);
  QApplication::processEvents();
  tree->viewport()->repaint();
  QTreeWidgetItem* lastOpen = RowAtLevel(root, kMaxOpenLevels - 1);
  QTreeWidgetItem* firstClosed = lastOpen->child(0);
  EXPECT_TRUE(lastOpen->isExpanded());
  EXPECT_FALSE(firstClosed->isExpanded());
  EXPECT_TRUE(world.tree.IsExpanded(lastOpen->data(0, Qt::UserRole).toInt()));
  EXPECT_FALSE(world.tree.IsExpanded(firstClosed->data(0, Qt::UserRole).toInt()));
  // Opened by hand (a click, or the view opening the rows above a current row), it closes again.
  firstClosed->setExpanded(true);
  tree->setCurrentItem(RowAtLevel(firstClosed, 10));
  QApplication::processEvents();
  tree->viewport()->repaint();
  EXPECT_FALSE(firstClosed->isExpanded());
  EXPECT_FALSE(world.tree.IsExpanded(firstClosed->data(0, Qt::UserRole).toInt()));
  // A refill opens what the logic marks, within the bound.
  world.pane->Refresh();
  QApplication::processEvents();
  tree->viewport()->repaint();
  EXPECT_TRUE(RowAtLevel(tree->topLevelItem(0), kMaxOpenLevels - 1)->isExpanded());
  EXPECT_FALSE(RowAtLevel(tree->topLevelItem(0), kMaxOpenLevels)->isExpanded());
}

TEST(TreePaneDepth, ThePanesEndFreesItsDeepRows) {
  DeepPane world;
  world.pane.reset();
  SUCCEED();
}

}  // namespace
}  // namespace zentrix::editor
