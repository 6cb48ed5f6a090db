// The item tree pane follows each operation of its logic (offscreen): after every operation its
// rows (texts, order, nesting, open rows, current row) are what a full refill shows, and the rows
// of items the operation did not touch are the same row objects as before, Undo and Redo included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/tests/logic_fixture.h"
#include "editor/ui/item_panes.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::RecordingHost;

constexpr int kMarkRole = Qt::UserRole + 50;

// The pane over a small menu with A open: A[a1 a2] B[b1] C D; or over the items given, A open.
struct PaneWorld {
  PaneWorld() : PaneWorld({"A", "A/a1", "A/a2", "B", "B/b1", "C", "D"}) {}
  explicit PaneWorld(const std::vector<std::string>& items) {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(MakeMenu(items));
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    pane.resize(240, 400);
    pane.show();
    Row("A")->setExpanded(true);
    QApplication::processEvents();
  }
  // The row of an item by its texts from the top level down: "A/a2"; "" is Root.
  QTreeWidgetItem* Row(const std::string& path) {
    QTreeWidgetItem* row = pane.Tree()->topLevelItem(0);
    if (path.empty()) return row;
    std::size_t start = 0;
    while (row != nullptr && start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      const QString part = QString::fromStdString(path.substr(start, slash - start));
      QTreeWidgetItem* found = nullptr;
      for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->text(0) == part) found = row->child(i);
      row = found;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return row;
  }
  void Select(const std::string& path) {
    QTreeWidgetItem* row = Row(path);
    ASSERT_NE(row, nullptr) << path;
    pane.Tree()->setCurrentItem(row);
    ASSERT_EQ(tree.Selected(), row->data(0, Qt::UserRole).toInt());
  }
  void Rename(const char* text) {
    info.OnSetFocus(InfoBox::Text);
    info.OnBoxEdited(InfoBox::Text, text);
    info.OnKillFocusText();
  }
  void Press(int button) { pane.Button(button)->click(); }
  // Every row as "<depth><text>#<node>[+ open][* current]", one a line.
  std::string Rows() {
    std::string out;
    std::vector<std::pair<QTreeWidgetItem*, int>> pending;
    for (int i = pane.Tree()->topLevelItemCount() - 1; i >= 0; --i)
      pending.emplace_back(pane.Tree()->topLevelItem(i), 0);
    while (!pending.empty()) {
      auto [row, depth] = pending.back();
      pending.pop_back();
      out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + row->text(0).toStdString() + "#" +
             std::to_string(row->data(0, Qt::UserRole).toInt()) + (row->isExpanded() ? " +" : "") +
             (row == pane.Tree()->currentItem() ? " *" : "") + "\n";
      for (int i = row->childCount() - 1; i >= 0; --i) pending.emplace_back(row->child(i), depth + 1);
    }
    return out;
  }
  // Marks every row, so that a row made again is told from a row kept.
  void MarkRows() {
    for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it) (*it)->setData(0, kMarkRole, true);
  }
  // The texts of the rows without the mark.
  std::vector<std::string> UnmarkedRows() {
    std::vector<std::string> out;
    for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it)
      if (!(*it)->data(0, kMarkRole).toBool()) out.push_back((*it)->text(0).toStdString());
    return out;
  }

  RecordingHost host;
  CMenuEditor editor{host};
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  CMenuTreePane pane{tree};
  ui::ScriptedResponder answers;
};

// Each row shows the open folder while it is open and the closed one otherwise: the root as the
// tree is filled, an item as it is opened and closed, every item without subitems.
TEST(TreePane, RowsShowTheOpenFolderWhileOpenAndTheClosedOneOtherwise) {
  PaneWorld w;
  QStyle* style = w.pane.Tree()->style();
  const QImage open = style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16).toImage();
  const QImage closed = style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16).toImage();
  ASSERT_NE(open, closed);
  const auto shown = [&w](const std::string& path) {
    QTreeWidgetItem* row = w.Row(path);
    return row ? row->data(0, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage() : QImage();
  };
  EXPECT_EQ(shown(""), open);
  w.Row("A")->setExpanded(true);
  EXPECT_EQ(shown("A"), open);
  EXPECT_EQ(shown("A/a1"), closed);
  w.Row("A")->setExpanded(false);
  EXPECT_EQ(shown("A"), closed);
  EXPECT_EQ(shown("D"), closed);
  w.Row("")->setExpanded(false);
  EXPECT_EQ(shown(""), closed);
}

TEST(TreePane, EachOperationShowsWhatARefillShowsAndKeepsTheUntouchedRows) {
  struct Case {
    const char* name;
    std::function<void(PaneWorld&)> before;  // not checked
    std::function<void(PaneWorld&)> operation;
    // The rows the operation may make again: new items' rows, or every row after a refill of the
    // tree (delete all).
    std::vector<std::string> newRows;
    bool refills = false;
  };
  const auto select = [](const char* path) { return [path](PaneWorld& w) { w.Select(path); }; };
  const auto press = [](int button) { return [button](PaneWorld& w) { w.Press(button); }; };
  const auto rename = [](const char* text) { return [text](PaneWorld& w) { w.Rename(text); }; };
  const auto undo = [](PaneWorld& w) { ASSERT_TRUE(w.editor.Undo()); };
  const auto redo = [](PaneWorld& w) { ASSERT_TRUE(w.editor.Redo()); };
  const auto steps = [](std::vector<std::function<void(PaneWorld&)>> all) {
    return [all](PaneWorld& w) {
      for (const auto& step : all) step(w);
    };
  };
  const Case cases[] = {
      {"rename a top-level item", select("B"), [](PaneWorld& w) { w.Rename("Bee"); }, {}},
      {"rename a subitem", select("A/a2"), [](PaneWorld& w) { w.Rename("second"); }, {}},
      {"add an item after B", select("B"), press(kIdAddItem), {"New Item"}},
      {"add a subitem under a1 (opens it)", select("A/a1"), press(kIdAddSubitem), {"New Item"}},
      {"add a subitem under closed B (opens it)", select("B"), press(kIdAddSubitem), {"New Item"}},
      {"add a subitem under Root", select(""), press(kIdAddSubitem), {"New Item"}},
      {"delete open A with its subitems", select("A"), press(kIdDeleteItem), {}},
      {"delete the last item", select("D"), press(kIdDeleteItem), {}},
      {"delete a subitem", select("A/a1"), press(kIdDeleteItem), {}},
      {"move open A down", select("A"), press(kIdMoveDown), {}},
      {"move D up", select("D"), press(kIdMoveUp), {}},
      {"move a subitem up", select("A/a2"), press(kIdMoveUp), {}},
      {"move an item with an open subitem up",
       [](PaneWorld& w) {
         w.Select("A/a1");
         w.Press(kIdAddSubitem);
         w.Select("A");
         w.Press(kIdMoveDown);
       },
       press(kIdMoveUp),
       {}},
      {"undo a move", steps({select("C"), press(kIdMoveUp)}), undo, {}},
      {"redo a move", steps({select("C"), press(kIdMoveUp), undo}), redo, {}},
      {"undo a move of open A", steps({select("A"), press(kIdMoveDown)}), undo, {}},
      {"undo a rename", steps({select("B"), rename("Bee")}), undo, {}},
      {"redo a rename", steps({select("B"), rename("Bee"), undo}), redo, {}},
      {"undo a subitem's rename", steps({select("A/a2"), rename("second")}), undo, {}},
      {"undo an add", steps({select("B"), press(kIdAddItem)}), undo, {}},
      {"redo an add", steps({select("B"), press(kIdAddItem), undo}), redo, {"New Item"}},
      {"undo an add under closed B", steps({select("B"), press(kIdAddSubitem)}), undo, {}},
      {"undo a delete of open A", steps({select("A"), press(kIdDeleteItem)}), undo, {"A", "a1", "a2"}},
      {"redo a delete of open A", steps({select("A"), press(kIdDeleteItem), undo}), redo, {}},
      {"undo a delete of a subitem", steps({select("A/a1"), press(kIdDeleteItem)}), undo, {"a1"}},
      {"undo two operations", steps({select("C"), press(kIdMoveUp), rename("See"), undo}), undo, {}},
      {"undo delete all",
       steps({select("B"), press(kIdDeleteAllItems)}),
       undo,
       {"A", "a1", "a2", "B", "b1", "C", "D"}},
      {"delete all", select("B"), press(kIdDeleteAllItems), {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaneWorld world;
    world.answers.Answer(IDOK);
    world.answers.Answer(IDOK);
    c.before(world);
    world.MarkRows();
    c.operation(world);
    QApplication::processEvents();
    const std::string shown = world.Rows();
    if (!c.refills) {
      EXPECT_EQ(world.UnmarkedRows(), c.newRows);
    }
    world.pane.Refresh();
    EXPECT_EQ(shown, world.Rows());
  }
}

// Counts the rows the widget's model is told are going and coming, one for each time it is told.
struct ModelSignals {
  explicit ModelSignals(QTreeWidget& tree) {
    QObject::connect(tree.model(), &QAbstractItemModel::rowsAboutToBeRemoved, &context, [this] { ++told; });
    QObject::connect(tree.model(), &QAbstractItemModel::rowsAboutToBeInserted, &context, [this] { ++told; });
  }
  int Take() { return std::exchange(told, 0); }
  QObject context;
  int told = 0;
};

// Delete all over a list of many items, its Undo, Redo and Undo again change the list's rows at
// once: the widget's model is told of a few changes, not of one for each row (which cost seconds
// in the view, the selection and the accessibility behind each). Before, Redo took the rows out
// one at a time. Each step shows what a refill shows.
TEST(TreePane, DeleteAllOfManyItemsAndItsUndoAndRedoChangeTheRowsAtOnce) {
  std::vector<std::string> items{"A", "A/a1", "A/a2"};
  for (int i = 0; i < 3000; ++i) items.push_back("M" + std::to_string(i));
  items.insert(items.end(), {"Z", "Z/z1"});
  PaneWorld w(items);
  w.Select("M1500");
  ModelSignals told(*w.pane.Tree());
  const struct {
    const char* name;
    std::function<void()> step;
  } steps[] = {
      {"delete all",
       [&w] {
         w.answers.Answer(IDOK);
         w.Press(kIdDeleteAllItems);
       }},
      {"undo", [&w] { ASSERT_TRUE(w.editor.Undo()); }},
      {"redo", [&w] { ASSERT_TRUE(w.editor.Redo()); }},
      {"undo again", [&w] { ASSERT_TRUE(w.editor.Undo()); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.step();
    QApplication::processEvents();
    EXPECT_LE(told.Take(), 2);
    const std::string shown = w.Rows();
    w.pane.Refresh();
    EXPECT_EQ(shown, w.Rows());
    told.Take();
  }
}

// Many rows that go from between rows that stay go at once, and those that stay are the same rows,
// open as they were, the current one still current. The rows stray in behind the pane's back.
// Before, each row went on its own.
TEST(TreePane, ManyRowsGoingFromBetweenKeptRowsGoAtOnce) {
  PaneWorld w;
  w.Row("B")->setExpanded(true);
  w.Select("B/b1");
  QTreeWidgetItem* root = w.Row("");
  QList<QTreeWidgetItem*> strays;
  for (int i = 0; i < 500; ++i) {
    auto* stray = new QTreeWidgetItem(QStringList{QString("stray %1").arg(i)});
    stray->setData(0, Qt::UserRole, -1 - i);
    strays.append(stray);
  }
  root->insertChildren(1, strays);
  QApplication::processEvents();
  w.MarkRows();
  ModelSignals told(*w.pane.Tree());
  w.pane.OnChildrenChanged(w.tree.Root());
  QApplication::processEvents();
  EXPECT_LE(told.Take(), 2);
  EXPECT_EQ(w.UnmarkedRows(), std::vector<std::string>{});
  EXPECT_EQ(root->childCount(), 4);
  EXPECT_TRUE(w.Row("A")->isExpanded());
  EXPECT_TRUE(w.Row("B")->isExpanded());
  EXPECT_EQ(w.pane.Tree()->currentItem(), w.Row("B/b1"));
  const std::string shown = w.Rows();
  w.pane.Refresh();
  EXPECT_EQ(shown, w.Rows());
}

// An item's text of a million characters, markup among them: its row and the text box's tooltip
// show an excerpt, as typed, while the model and the text box keep the whole text. The rows are
// drawn (a row that laid the whole text out took seconds, and Qt's shaping failed on the largest).
TEST(TreePane, ALongItemTextIsShownByAnExcerptAndKeptWhole) {
  RegisterEditorLogicStrings();
  const std::string text = "<b>bold</b><script>" + std::string(1000000, 'w');
  RecordingHost host;
  host.ReplaceMenuData(MakeMenu({"Home", "News"}));
  host.MenuData().root->next->text = text.c_str();
  CMenuEditor editor{host};
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  editor.StartHistory();
  tree.RebuildTree(host.MenuData());
  CMenuTreePane pane{tree};
  CInfoPanel panel{info};
  pane.SetInfoPanel(&panel);
  pane.resize(240, 400);
  pane.show();
  panel.show();
  tree.SelectNode(tree.Children(tree.Root())[0]);
  panel.Refresh();
  QApplication::processEvents();
  pane.Tree()->viewport()->repaint();

  const QString excerpt = QString::fromStdString(ui::ShownValue(text));
  ASSERT_LT(excerpt.size(), 600);
  const QTreeWidgetItem* row = pane.Tree()->topLevelItem(0)->child(0);
  EXPECT_EQ(row->text(0), excerpt);
  EXPECT_TRUE(excerpt.startsWith("<b>bold</b><script>www"));
  EXPECT_TRUE(host.MenuData().root->next->text == text.c_str());
  EXPECT_EQ(panel.TextBox()->Value().size(), qsizetype(text.size()));
  // The tooltip shows the markup as characters.
  const QString tip = panel.TextBox()->toolTip();
  EXPECT_LT(tip.size(), 1000);
  EXPECT_TRUE(tip.contains("&lt;b&gt;bold&lt;/b&gt;&lt;script&gt;www")) << tip.left(80).toStdString();
  pane.SetInfoPanel(nullptr);
}

}  // namespace
}  // namespace zentrix::editor
