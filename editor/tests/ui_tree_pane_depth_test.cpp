// The item tree pane over a menu 200,000 levels deep (offscreen): every road that lets go of its
// rows (delete, delete all, a refill whose old rows the freeing thread frees, undo and redo, the
// pane's end) frees them without a recursion on the depth, which no stack holds at that depth;
// and no road opens more levels of rows than the view's layout can recurse over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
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

// The pane over a deep menu, shown.
struct DeepPane {
  explicit DeepPane(int depth = kDepth) {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(DeepMenu(depth));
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

// Whether every row above the row is open: the pane shows it.
bool Shown(const QTreeWidgetItem* row) {
  for (const QTreeWidgetItem* up = row->parent(); up != nullptr; up = up->parent())
    if (!up->isExpanded()) return false;
  return true;
}

// The keys that move the selection stay on the rows the pane shows: Right on a row that may not
// open leaves the selection there and says why it does not open, as opening it any other way
// does; End goes to the last row shown.
TEST(TreePaneDepth, KeysStayOnTheRowsShownAndTheBoundIsTold) {
  RegisterEditorLogicStrings();
  RecordingHost host;
  // "Top" with a chain of submenus below it, past the bound, the last item of the menu.
  std::unique_ptr<CMenuData> data = MakeMenu({"Top"});
  std::unique_ptr<CMenuItem>* slot = &data->root->next->firstChild;
  for (int level = 0; level < kMaxOpenLevels + 20; ++level) {
    *slot = std::make_unique<CMenuItem>();
    (*slot)->text = "Level";
    slot = &(*slot)->firstChild;
  }
  host.ReplaceMenuData(std::move(data));
  CMenuEditor editor{host};
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  editor.StartHistory();
  tree.RebuildTree(host.MenuData());
  CMenuTreePane pane(tree);
  pane.resize(240, 400);
  pane.show();
  QApplication::processEvents();
  QStringList told;
  QObject::connect(&pane, &CMenuTreePane::statusMessage, [&told](const QString& text) { told << text; });
  QTreeWidget* view = pane.Tree();
  QTreeWidgetItem* root = view->topLevelItem(0);
  view->setCurrentItem(root);
  QKeyEvent openAll(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, "*");
  QApplication::sendEvent(view, &openAll);
  QApplication::processEvents();
  QTreeWidgetItem* deepest = RowAtLevel(root, kMaxOpenLevels);
  // The rows "*" could not open are told once.
  EXPECT_EQ(told.size(), 1);
  ASSERT_TRUE(Shown(deepest));
  ASSERT_FALSE(deepest->isExpanded());
  ASSERT_GT(deepest->childCount(), 0);
  told.clear();

  // Right on the deepest open row goes to its row, the deepest shown; Right there stays.
  view->setFocus();
  view->setCurrentItem(deepest->parent());
  QApplication::processEvents();
  QTest::keyClick(view, Qt::Key_Right);
  QApplication::processEvents();
  EXPECT_EQ(view->currentItem(), deepest);
  EXPECT_TRUE(told.isEmpty());
  QTest::keyClick(view, Qt::Key_Right);
  QApplication::processEvents();
  EXPECT_EQ(view->currentItem(), deepest);
  EXPECT_EQ(tree.Selected(), deepest->data(0, Qt::UserRole).toInt());
  EXPECT_FALSE(deepest->isExpanded());
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("1,000")) << told[0].toStdString();
  // Opened by a click on its sign, it closes again, and the user is told the same.
  deepest->setExpanded(true);
  QApplication::processEvents();
  EXPECT_FALSE(deepest->isExpanded());
  EXPECT_EQ(told.size(), 2);

  for (const auto key :
       {Qt::Key_End, Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown}) {
    QTest::keyClick(view, key);
    QApplication::processEvents();
    ASSERT_NE(view->currentItem(), nullptr);
    EXPECT_TRUE(Shown(view->currentItem())) << "key " << key << " selected a row the pane does not show";
    EXPECT_EQ(tree.Selected(), view->currentItem()->data(0, Qt::UserRole).toInt());
  }
  EXPECT_EQ(view->currentItem(), deepest);

  // Sub on the deepest open row adds an item below it, which no row can show: the user is told
  // why the new item, now selected, is not in sight. Before, nothing was told.
  told.clear();
  pane.Button(kIdAddSubitem)->click();
  QApplication::processEvents();
  ASSERT_NE(view->currentItem(), nullptr);
  EXPECT_EQ(view->currentItem()->parent(), deepest);
  EXPECT_EQ(tree.Selected(), view->currentItem()->data(0, Qt::UserRole).toInt());
  EXPECT_FALSE(deepest->isExpanded());
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("selected item is not shown")) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("1,000")) << told[0].toStdString();
}

// A row a thousand levels deep is indented by tens of thousands of pixels, far past the pane's width:
// the pane scrolls sideways to the text of the row selected (by the logic, or by a key), and back
// for a row near the top.
TEST(TreePaneDepth, TheSelectedRowsTextShowsAtAnyDepth) {
  DeepPane world(kMaxOpenLevels + 20);
  QTreeWidget* view = world.pane->Tree();
  QTreeWidgetItem* root = view->topLevelItem(0);
  view->setCurrentItem(root);
  QKeyEvent openAll(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, "*");
  QApplication::sendEvent(view, &openAll);
  QApplication::processEvents();
  const auto expectTextShown = [view](const QTreeWidgetItem* row) {
    ASSERT_EQ(view->currentItem(), row);
    const QRect text = view->visualRect(view->currentIndex());
    EXPECT_GE(text.left(), 0);
    EXPECT_LT(text.left(), view->viewport()->width() - 20);
    EXPECT_GT(text.width(), 20);
  };
  // Chosen by the logic's selection (the pane makes the row current).
  for (const int level : {kMaxOpenLevels, kMaxOpenLevels / 2, 3, 0}) {
    SCOPED_TRACE("level " + std::to_string(level));
    QTreeWidgetItem* row = RowAtLevel(root, level);
    view->setCurrentItem(row);
    QApplication::processEvents();
    expectTextShown(row);
  }
  // Reached by keys: Up from "After" goes to the deepest row shown.
  view->setFocus();
  view->setCurrentItem(root->child(1));
  QTest::keyClick(view, Qt::Key_Up);
  QApplication::processEvents();
  expectTextShown(RowAtLevel(root, kMaxOpenLevels));
  EXPECT_GT(view->horizontalScrollBar()->value(), 0);
  QTest::keyClick(view, Qt::Key_Home);
  QApplication::processEvents();
  expectTextShown(root);
  EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST(TreePaneDepth, ThePanesEndFreesItsDeepRows) {
  DeepPane world;
  world.pane.reset();
  SUCCEED();
}

}  // namespace
}  // namespace zentrix::editor
