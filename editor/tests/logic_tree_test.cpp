// The item tree: rebuilding from the data and back, the six operations with their button states,
// the questions, and the undo entries they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

class ItemTree : public ::testing::Test {
 protected:
  void Load(const std::vector<std::string>& items) {
    host.ReplaceMenuData(MakeMenu(items));
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    host.TakeCalls();
  }
  void SetUp() override {
    RegisterEditorLogicStrings();
    Load({"A", "A/a1", "A/a2", "B", "C"});
  }
  // The top-level node with a text, or a child of one ("A/a2").
  NodeId NodeOf(const std::string& path) {
    NodeId node = tree.Root();
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      const std::string part =
          path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      NodeId found = 0;
      for (NodeId child : tree.Children(node))
        if (tree.Text(child) == part.c_str()) found = child;
      if (found == 0) return 0;
      node = found;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return node;
  }
  // Which of the six buttons are enabled, as "add sub del all up down" letters or '-'.
  std::string Buttons() {
    std::string out;
    const int ids[] = {kIdAddItem, kIdAddSubitem, kIdDeleteItem, kIdDeleteAllItems, kIdMoveUp, kIdMoveDown};
    const char letters[] = {'a', 's', 'd', 'D', 'u', 'v'};
    for (int i = 0; i < 6; ++i) out += tree.IsButtonEnabled(ids[i]) ? letters[i] : '-';
    return out;
  }
  std::string Data() { return Outline(host.MenuData()); }

  RecordingHost host;
  CMenuEditor editor{host};
  CInfoView panel;
  CMenuTreeView tree{editor, &panel};
};

TEST_F(ItemTree, RebuildShowsTheItemsUnderRootWithRootSelected) {
  EXPECT_EQ(tree.Text(tree.Root()), "Root");
  EXPECT_EQ(tree.Selected(), tree.Root());
  EXPECT_EQ(tree.Children(tree.Root()).size(), 3u);
  EXPECT_EQ(tree.Children(NodeOf("A")).size(), 2u);
  EXPECT_EQ(tree.Link(NodeOf("B")), "http://B");
  EXPECT_EQ(tree.Image(tree.Root()), 1);
  EXPECT_EQ(tree.Image(NodeOf("A")), 0);
  tree.SetExpanded(NodeOf("A"), true);
  EXPECT_EQ(tree.Image(NodeOf("A")), 1);
  tree.SetExpanded(NodeOf("A"), false);
  EXPECT_EQ(tree.Image(NodeOf("A")), 0);
  // Tree to data gives the same items back.
  CMenuData copy;
  EXPECT_TRUE(tree.TreeToData(copy));
  EXPECT_EQ(Outline(copy), "A[a1 a2] B C");
  EXPECT_EQ(copy.root->next->link, "http://A");
}

TEST_F(ItemTree, ButtonStatesFollowTheSelection) {
  struct Case {
    std::string node;
    std::string buttons;
  };
  const Case cases[] = {
      {"", "-s-D--"},  // root: add item, delete, up and down disabled
      {"A", "asdD-v"}, {"B", "asdDuv"}, {"C", "asdDu-"}, {"A/a1", "asdD-v"}, {"A/a2", "asdDu-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    tree.SelectNode(c.node.empty() ? tree.Root() : NodeOf(c.node));
    EXPECT_EQ(Buttons(), c.buttons);
  }
  Load({});
  EXPECT_EQ(Buttons(), "-s----");  // nothing to delete
}

// One gesture on a selection, then the items of the menu data, the selected node and the number of
// undo entries added.
struct Gesture {
  const char* name;
  std::string select;
  bool (CMenuTreeView::*operation)();
  std::vector<int> answers;  // message-box answers
  std::string data;
  std::string selectedAfter;
  int entries;
};

TEST_F(ItemTree, GestureTable) {
  const Gesture gestures[] = {
      {"add item on a middle item appends after the last sibling",
       "B",
       &CMenuTreeView::OnAddItem,
       {},
       "A[a1 a2] B C New Item",
       "New Item",
       1},
      {"add item on a child",
       "A/a1",
       &CMenuTreeView::OnAddItem,
       {},
       "A[a1 a2 New Item] B C",
       "A/New Item",
       1},
      {"add subitem on root adds a top-level item",
       "",
       &CMenuTreeView::OnAddSubitem,
       {},
       "A[a1 a2] B C New Item",
       "New Item",
       1},
      {"add subitem on a leaf",
       "C",
       &CMenuTreeView::OnAddSubitem,
       {},
       "A[a1 a2] B C[New Item]",
       "C/New Item",
       1},
      {"add item on root does nothing", "", &CMenuTreeView::OnAddItem, {}, "A[a1 a2] B C", "", 0},
      {"delete the last item selects the previous",
       "C",
       &CMenuTreeView::OnDeleteItem,
       {IDOK},
       "A[a1 a2] B",
       "B",
       1},
      {"delete a middle item selects the next",
       "B",
       &CMenuTreeView::OnDeleteItem,
       {IDOK},
       "A[a1 a2] C",
       "C",
       1},
      {"delete takes the subtree along", "A", &CMenuTreeView::OnDeleteItem, {IDOK}, "B C", "B", 1},
      {"delete a first child selects the next",
       "A/a1",
       &CMenuTreeView::OnDeleteItem,
       {IDOK},
       "A[a2] B C",
       "A/a2",
       1},
      {"cancelled delete changes nothing",
       "B",
       &CMenuTreeView::OnDeleteItem,
       {IDCANCEL},
       "A[a1 a2] B C",
       "B",
       0},
      {"delete on root does nothing and asks nothing",
       "",
       &CMenuTreeView::OnDeleteItem,
       {},
       "A[a1 a2] B C",
       "",
       0},
      {"delete all leaves the root", "B", &CMenuTreeView::OnDeleteAllItems, {IDOK}, "", "", 1},
      {"cancelled delete all changes nothing",
       "",
       &CMenuTreeView::OnDeleteAllItems,
       {IDCANCEL},
       "A[a1 a2] B C",
       "",
       0},
      {"move up carries the children", "B", &CMenuTreeView::OnMoveUp, {}, "B A[a1 a2] C", "B", 1},
      {"move down carries the children", "A", &CMenuTreeView::OnMoveDown, {}, "B A[a1 a2] C", "A", 1},
      {"move the first up does nothing", "A", &CMenuTreeView::OnMoveUp, {}, "A[a1 a2] B C", "A", 0},
      {"move the last down does nothing", "C", &CMenuTreeView::OnMoveDown, {}, "A[a1 a2] B C", "C", 0},
      {"move inside a submenu", "A/a2", &CMenuTreeView::OnMoveUp, {}, "A[a2 a1] B C", "A/a2", 1},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    Load({"A", "A/a1", "A/a2", "B", "C"});
    tree.SelectNode(g.select.empty() ? tree.Root() : NodeOf(g.select));
    ui::ScriptedResponder boxes;
    for (int answer : g.answers) boxes.Answer(answer);
    (tree.*g.operation)();
    EXPECT_EQ(boxes.UnscriptedCount(), 0u);
    EXPECT_EQ(boxes.PendingAnswers(), 0u);
    EXPECT_EQ(Data(), g.data);
    EXPECT_EQ(tree.Selected(), g.selectedAfter.empty() ? tree.Root() : NodeOf(g.selectedAfter));
    EXPECT_EQ(editor.History().Count(), 1 + g.entries);
    if (g.entries == 0) {
      EXPECT_TRUE(host.calls.empty());
    }
  }
}

TEST_F(ItemTree, DeletingTheOnlyChildSelectsItsParent) {
  Load({"A", "B", "B/b1"});
  tree.SelectNode(NodeOf("B/b1"));
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  ASSERT_TRUE(tree.OnDeleteItem());
  EXPECT_EQ(Data(), "A B");
  EXPECT_EQ(tree.Selected(), NodeOf("B"));
  EXPECT_EQ(panel.BoxText(InfoBox::Text), "B");
  EXPECT_EQ(tree.NodeCount(), 3u);  // the deleted node is freed at once
}

TEST_F(ItemTree, QuestionsUseTheirStringsWithQuestionIcon) {
  tree.SelectNode(NodeOf("B"));
  ui::ScriptedResponder boxes;
  boxes.Answer(IDCANCEL);
  boxes.Answer(IDCANCEL);
  tree.OnDeleteItem();
  tree.OnDeleteAllItems();
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].text, "Are you sure to delete this menu item?");
  EXPECT_EQ(requests[1].text, "Are you sure to delete all of the items?");
  for (const auto& r : requests) EXPECT_EQ(r.type, MB_OKCANCEL | MB_ICONQUESTION);
}

TEST_F(ItemTree, AfterDeleteAllTheScriptAndPreviewAreRefreshed) {
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  tree.OnDeleteAllItems();
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"modified", "cancel 1", "script", "preview"}));
  ASSERT_NE(host.MenuData().root, nullptr);
  EXPECT_EQ(host.MenuData().root->next, nullptr);
  EXPECT_EQ(Buttons(), "-s----");
}

TEST_F(ItemTree, UndoKeepsTheSelectionOnTheItemItChanged) {
  tree.SelectNode(NodeOf("B"));
  tree.OnMoveUp();
  tree.OnAddSubitem();  // under B
  EXPECT_EQ(Data(), "B[New Item] A[a1 a2] C");
  EXPECT_EQ(tree.Selected(), NodeOf("B/New Item"));
  // The added item is gone again: its parent is selected, as a delete would leave it.
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(Data(), "B A[a1 a2] C");
  EXPECT_EQ(tree.Children(tree.Root()).size(), 3u);
  EXPECT_EQ(tree.Selected(), NodeOf("B"));
  EXPECT_EQ(panel.BoxText(InfoBox::Text), "B");
  // The move taken back: the selection goes along with the item.
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(Data(), "A[a1 a2] B C");
  EXPECT_EQ(tree.Selected(), NodeOf("B"));
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(tree.Text(tree.Children(tree.Root())[0]), "B");
  EXPECT_EQ(tree.Selected(), NodeOf("B"));

  // A renamed item taken back keeps its place; the branch above a selected subitem opens.
  tree.SelectNode(NodeOf("A/a2"));
  ASSERT_TRUE(tree.SetSelectedText("Second"));
  ASSERT_TRUE(tree.OnItemChanged());
  tree.SetExpanded(NodeOf("A"), false);
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(tree.Selected(), NodeOf("A/a2"));
  EXPECT_TRUE(tree.IsExpanded(NodeOf("A")));

  // A deleted item comes back selected.
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  tree.SelectNode(NodeOf("A/a1"));
  ASSERT_TRUE(tree.OnDeleteItem());
  EXPECT_EQ(tree.Selected(), NodeOf("A/a2"));
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(Data(), "B A[a1 a2] C");
  EXPECT_EQ(tree.Selected(), NodeOf("A/a1"));
  // An added item taken back: the item before its place.
  tree.SelectNode(NodeOf("C"));
  ASSERT_TRUE(tree.OnAddItem());
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(tree.Selected(), NodeOf("C"));
}

TEST_F(ItemTree, MovingKeepsLongTextsWhole) {
  const std::string longText(3000, 'w');
  Load({longText, "B"});
  tree.SelectNode(NodeOf("B"));
  tree.OnMoveUp();
  EXPECT_EQ(host.MenuData().root->next->next->text.GetLength(), 3000);
}

TEST_F(ItemTree, DeepAndLongMenusRoundTripWithoutRecursion) {
  // A chain of 200 000 items and a submenu 200 000 levels deep.
  auto data = MakeMenu({});
  CMenuItem* last = data->root.get();
  for (int i = 0; i < 200'000; ++i) {
    last->next = std::make_unique<CMenuItem>();
    last = last->next.get();
  }
  CMenuItem* deep = data->root->next.get();
  for (int i = 0; i < 200'000; ++i) {
    deep->firstChild = std::make_unique<CMenuItem>();
    deep = deep->firstChild.get();
  }
  host.ReplaceMenuData(std::move(data));
  editor.StartHistory();
  ASSERT_TRUE(tree.RebuildTree(host.MenuData()));
  EXPECT_EQ(tree.NodeCount(), 400'001u);
  CMenuData back;
  ASSERT_TRUE(tree.TreeToData(back));
  EXPECT_EQ(back.CountItems(), 200'001);
  EXPECT_TRUE(back.root->IsSameTree(*host.MenuData().root));
}

// Every field of every item, exactly (links and targets with their letter case).
std::string Exact(const CMenuItem* first) {
  std::string out;
  for (const CMenuItem* item = first; item; item = item->next.get()) {
    out += item->text.str() + "|" + item->link.str() + "|" + item->target.str();
    if (item->firstChild) out += "[" + Exact(item->firstChild.get()) + "]";
    out += " ";
  }
  return out;
}

// Whether each top-level item of the data is the very item object that stood at the position the
// pattern gives ('0' to '9') before the operation; '-' positions take new items and are not compared
// (a new item may take a freed item's address).
bool KeptAsBefore(const CMenuData& data, const std::vector<const CMenuItem*>& before,
                  const std::string& pattern) {
  std::size_t at = 0;
  for (const CMenuItem* item = data.root->next.get(); item; item = item->next.get(), ++at) {
    if (at >= pattern.size()) return false;
    if (pattern[at] != '-' && item != before.at(static_cast<std::size_t>(pattern[at] - '0'))) return false;
  }
  return at == pattern.size();
}

// The same for the tree's top-level nodes.
bool KeptAsBefore(const std::vector<NodeId>& nodes, const std::vector<NodeId>& before,
                  const std::string& pattern) {
  if (nodes.size() != pattern.size()) return false;
  for (std::size_t at = 0; at < nodes.size(); ++at)
    if (pattern[at] != '-' && nodes[at] != before.at(static_cast<std::size_t>(pattern[at] - '0')))
      return false;
  return true;
}

// The pattern of the way back: position `before` of the pattern's digit takes the item at the
// digit's position; the others, of `count` positions, are new.
std::string Inverse(const std::string& pattern, std::size_t count) {
  std::string back(count, '-');
  for (std::size_t at = 0; at < pattern.size(); ++at)
    if (pattern[at] != '-')
      back.at(static_cast<std::size_t>(pattern[at] - '0')) = static_cast<char>('0' + at);
  return back;
}

std::vector<const CMenuItem*> TopItems(const CMenuData& data) {
  std::vector<const CMenuItem*> items;
  for (const CMenuItem* item = data.root->next.get(); item; item = item->next.get()) items.push_back(item);
  return items;
}

TEST_F(ItemTree, AnOperationRemakesOnlyTheItemsItChangedAndUndoRestoresExactly) {
  ui::ScriptedResponder boxes;
  const auto commit = [this](const char* node, bool (CMenuTreeView::*set)(const CString&),
                             const char* value) {
    tree.SelectNode(NodeOf(node));
    (tree.*set)(value);
    tree.OnItemChanged();
  };
  // Selects the node, then runs the operation.
  const auto on = [this](const char* node, bool (CMenuTreeView::*operation)()) {
    return [this, node, operation] {
      tree.SelectNode(NodeOf(node));
      (tree.*operation)();
    };
  };
  const struct {
    const char* name;
    std::function<void()> operation;
    const char* kept;  // per top-level item afterwards: its position before, or '-' for a new one
    bool asks;
  } cases[] = {
      {"text", [&] { commit("C", &CMenuTreeView::SetSelectedText, "C2"); }, "01-34", false},
      {"link case of a child", [&] { commit("A/a2", &CMenuTreeView::SetSelectedLink, "HTTP://a2"); }, "-1234",
       false},
      {"target", [&] { commit("E", &CMenuTreeView::SetSelectedTarget, "_top"); }, "0123-", false},
      {"nothing", [this] { tree.OnItemChanged(); }, "01234", false},
      {"move up",
       [this] {
         tree.SelectNode(NodeOf("D"));
         tree.OnMoveUp();
       },
       "01--4", false},
      {"move the first down", on("A", &CMenuTreeView::OnMoveDown), "--234", false},
      {"move a child down", on("A/a1", &CMenuTreeView::OnMoveDown), "-1234", false},
      {"add a subitem to the root",
       [this] {
         tree.SelectNode(tree.Root());
         tree.OnAddSubitem();
       },
       "01234-", false},
      {"add item",
       [this] {
         tree.SelectNode(NodeOf("B"));
         tree.OnAddItem();
       },
       "01234-", false},
      {"add subitem",
       [this] {
         tree.SelectNode(NodeOf("B"));
         tree.OnAddSubitem();
       },
       "0-234", false},
      {"delete",
       [this] {
         tree.SelectNode(NodeOf("B"));
         tree.OnDeleteItem();
       },
       "0234", true},
      {"delete a child",
       [this] {
         tree.SelectNode(NodeOf("A/a1"));
         tree.OnDeleteItem();
       },
       "-1234", true},
      {"delete the last", on("E", &CMenuTreeView::OnDeleteItem), "0123", true},
      {"delete all", [this] { tree.OnDeleteAllItems(); }, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load({"A", "A/a1", "A/a2", "B", "C", "D", "E"});
    const std::vector<const CMenuItem*> before = TopItems(host.MenuData());
    const std::string loaded = Exact(host.MenuData().root->next.get());
    if (c.asks) boxes.Answer(IDOK);
    c.operation();
    EXPECT_EQ(editor.History().Count(), 2);
    EXPECT_TRUE(KeptAsBefore(host.MenuData(), before, c.kept)) << c.kept;
    // The same items as the whole tree makes, field by field.
    CMenuData whole;
    tree.TreeToData(whole);
    const std::string edited = Exact(whole.root->next.get());
    EXPECT_EQ(Exact(host.MenuData().root->next.get()), edited);
    // Undo and Redo keep the items and the nodes that the operation kept (the other way round).
    const std::vector<const CMenuItem*> afterEdit = TopItems(host.MenuData());
    const std::vector<NodeId> nodesAfterEdit = tree.Children(tree.Root());
    const std::string back = Inverse(c.kept, before.size());
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Exact(host.MenuData().root->next.get()), loaded);
    EXPECT_TRUE(KeptAsBefore(host.MenuData(), afterEdit, back)) << back;
    EXPECT_TRUE(KeptAsBefore(tree.Children(tree.Root()), nodesAfterEdit, back)) << back;
    const std::vector<const CMenuItem*> afterUndo = TopItems(host.MenuData());
    const std::vector<NodeId> nodesAfterUndo = tree.Children(tree.Root());
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(Exact(host.MenuData().root->next.get()), edited);
    EXPECT_TRUE(KeptAsBefore(host.MenuData(), afterUndo, c.kept)) << c.kept;
    EXPECT_TRUE(KeptAsBefore(tree.Children(tree.Root()), nodesAfterUndo, c.kept)) << c.kept;
  }
  EXPECT_EQ(boxes.PendingAnswers(), 0u);
}

}  // namespace
}  // namespace zentrix::editor
