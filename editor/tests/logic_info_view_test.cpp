// The link and target panel: what the tree shows in it, commits of the text, link and target,
// the keys it keeps from the main frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/tests/logic_fixture.h"
#include "menu/data/menu_snapshot.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::RecordingHost;

class LinkPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(MakeMenu({"Home", "News"}));
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    tree.SelectNode(tree.Children(tree.Root())[0]);
    host.TakeCalls();
  }
  const CMenuItem& First() { return *host.MenuData().root->next; }
  int Entries() { return editor.History().Count(); }
  // The user focuses a box, types, and leaves it.
  bool Type(InfoBox box, const char* typed) {
    panel.OnSetFocus(box);
    panel.OnBoxEdited(box, typed);
    switch (box) {
      case InfoBox::Text:
        return panel.OnKillFocusText();
      case InfoBox::Link:
        return panel.OnKillFocusLink();
      default:
        return panel.OnKillFocusTarget();
    }
  }

  RecordingHost host;
  CMenuEditor editor{host};
  CInfoView panel;
  CMenuTreeView tree{editor, &panel};
};

TEST_F(LinkPanel, SelectingShowsTheItemAndTheRootShowsNothing) {
  EXPECT_TRUE(panel.BoxesEnabled());
  EXPECT_EQ(panel.BoxText(InfoBox::Text), "Home");
  EXPECT_EQ(panel.BoxText(InfoBox::Link), "http://Home");
  EXPECT_EQ(panel.BoxText(InfoBox::Target), "_self");
  EXPECT_EQ(panel.Remembered(InfoBox::Link), "http://Home");
  EXPECT_EQ(panel.Tooltip(InfoBox::Text), "Home");
  panel.OnSetFocus(InfoBox::Target);
  EXPECT_EQ(panel.Description(), "Specifies the frame or window in which the linked page should load.");
  tree.SelectNode(tree.Root());
  EXPECT_FALSE(panel.BoxesEnabled());
  for (InfoBox box : {InfoBox::Text, InfoBox::Link, InfoBox::Target}) {
    EXPECT_TRUE(panel.BoxText(box).IsEmpty());
    EXPECT_TRUE(panel.Remembered(box).IsEmpty());
  }
  EXPECT_TRUE(panel.Tooltip(InfoBox::Link).IsEmpty());
  EXPECT_TRUE(panel.Description().IsEmpty());
}

// Typed into a box and left: what the item holds, what the box shows, and whether an undo entry
// was recorded.
struct Commit {
  InfoBox box;
  const char* typed;
  const char* stored;
  const char* shown;
  bool recorded;
};

TEST_F(LinkPanel, CommitTable) {
  const Commit commits[] = {
      {InfoBox::Text, "  Start  ", "Start", "Start", true},  // blanks around it disappear
      {InfoBox::Text, "", "Home", "Home", false},            // an empty text restores the previous
      {InfoBox::Text, "   ", "Home", "Home", false},         // blanks only: as empty
      {InfoBox::Text, "Home", "Home", "Home", false},        // unchanged: nothing runs
      {InfoBox::Text, " Home ", "Home", "Home", false},      // unchanged after trimming
      {InfoBox::Link, "", "", "", true},                     // an empty link is stored
      {InfoBox::Link, " http://x ", "http://x", "http://x", true},
      {InfoBox::Link, "http://Home", "http://Home", "http://Home", false},
      {InfoBox::Target, "_blank", "_blank", "_blank", true},
      {InfoBox::Target, "contentFrame", "contentFrame", "contentFrame", true},  // any typed frame name
      {InfoBox::Target, " _top", " _top", " _top", true},                       // targets are not trimmed
      {InfoBox::Target, "_self", "_self", "_self", false},
  };
  for (const Commit& c : commits) {
    SCOPED_TRACE(c.typed);
    SetUp();
    host.ReplaceMenuData(MakeMenu({"Home", "News"}));
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    tree.SelectNode(tree.Children(tree.Root())[0]);
    host.TakeCalls();
    EXPECT_EQ(Type(c.box, c.typed), c.recorded);
    const CString& stored = c.box == InfoBox::Text   ? First().text
                            : c.box == InfoBox::Link ? First().link
                                                     : First().target;
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(panel.BoxText(c.box), c.shown);
    EXPECT_EQ(Entries(), c.recorded ? 2 : 1);
    if (!c.recorded) {
      EXPECT_TRUE(host.calls.empty());
    }
  }
}

TEST_F(LinkPanel, ATextCommitRelabelsTheNodeAndUndoBringsItBack) {
  Type(InfoBox::Text, "Start");
  const NodeId first = tree.Children(tree.Root())[0];
  EXPECT_EQ(tree.Text(first), "Start");
  EXPECT_EQ(panel.Tooltip(InfoBox::Text), "Start");
  editor.Undo();
  EXPECT_EQ(First().text, "Home");
  EXPECT_EQ(tree.Text(tree.Children(tree.Root())[0]), "Home");
}

TEST_F(LinkPanel, RefreshPutsTheTreesItemsInTheDataAndBuildsTwiceWithoutAnUndoEntry) {
  Type(InfoBox::Link, "https://example.org/");
  host.TakeCalls();
  const int entries = Entries();
  // Data that went its own way is made the tree's again.
  host.MenuData().root->next->text = "Elsewhere";
  host.MenuData().root->next->next.reset();
  ASSERT_TRUE(panel.RefreshMenu());
  EXPECT_EQ(testing::Outline(host.MenuData()), "Home News");
  EXPECT_EQ(First().link, "https://example.org/");
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"script", "delete preview", "preview", "script",
                                                        "delete preview", "preview"}));
  // The builds make the script from the tree's items.
  ASSERT_NE(host.scriptSource, nullptr);
  EXPECT_EQ(testing::Outline(*host.scriptSource->ToData()), "Home News");
  EXPECT_EQ(Entries(), entries);
  EXPECT_FALSE(editor.CanRedo());

  // No preview build starts when the builder cannot take the script.
  host.scriptWorks = false;
  ASSERT_TRUE(panel.RefreshMenu());
  EXPECT_EQ(host.TakeCalls(),
            (std::vector<std::string>{"script", "delete preview", "script", "delete preview"}));
  // Without a loaded menu there is nothing to refresh.
  editor.ResetHistory();
  EXPECT_FALSE(panel.RefreshMenu());
  EXPECT_TRUE(host.TakeCalls().empty());
}

TEST_F(LinkPanel, EnterCommitsTheEditBoxesAndTheClipboardKeysStayInThem) {
  panel.OnSetFocus(InfoBox::Text);
  panel.OnBoxEdited(InfoBox::Text, "Start");
  EXPECT_EQ(panel.RouteKey(InfoBox::Text, CInfoView::kKeyEnter, false), InfoKeyAction::Commit);
  EXPECT_EQ(First().text, "Start");
  EXPECT_EQ(Entries(), 2);
  // Leaving the box after Enter commits nothing more.
  EXPECT_FALSE(panel.OnKillFocusText());
  EXPECT_EQ(Entries(), 2);
  struct Key {
    InfoBox focus;
    int key;
    bool ctrl;
    InfoKeyAction action;
  };
  const Key keys[] = {
      {InfoBox::Target, CInfoView::kKeyEnter, false, InfoKeyAction::Commit},
      {InfoBox::Link, 'C', true, InfoKeyAction::Copy},
      {InfoBox::Text, 'V', true, InfoKeyAction::Paste},
      {InfoBox::Link, 'X', true, InfoKeyAction::Cut},
      {InfoBox::Target, 'C', true, InfoKeyAction::PassOn},
      {InfoBox::Target, 'V', true, InfoKeyAction::PassOn},
      {InfoBox::Text, 'Z', true, InfoKeyAction::PassOn},
      {InfoBox::Text, 'C', false, InfoKeyAction::PassOn},
  };
  for (const Key& k : keys) EXPECT_EQ(panel.RouteKey(k.focus, k.key, k.ctrl), k.action) << k.key;
  EXPECT_EQ(Entries(), 2);
}

// Enter in the target box commits what was typed, as in the text and link boxes, so the Redo the
// edit ends goes dark at once. Before, Enter was swallowed: Redo stayed lit, and a click on it
// committed the typing first and then had nothing to redo.
TEST_F(LinkPanel, EnterInTheTargetBoxCommitsAndEndsRedo) {
  panel.OnSetFocus(InfoBox::Text);
  panel.OnBoxEdited(InfoBox::Text, "Start");
  ASSERT_TRUE(panel.OnKillFocusText());
  ASSERT_TRUE(editor.Undo());
  ASSERT_TRUE(editor.CanRedo());
  panel.OnSetFocus(InfoBox::Target);
  panel.OnBoxEdited(InfoBox::Target, "_top");
  EXPECT_EQ(panel.RouteKey(InfoBox::Target, CInfoView::kKeyEnter, false), InfoKeyAction::Commit);
  EXPECT_EQ(First().target, "_top");
  EXPECT_FALSE(editor.CanRedo());
  // Leaving the box after Enter commits nothing more.
  const int entries = Entries();
  EXPECT_FALSE(panel.OnKillFocusTarget());
  EXPECT_EQ(Entries(), entries);
}

TEST_F(LinkPanel, NothingIsCommittedWithTheRootSelected) {
  tree.SelectNode(tree.Root());
  panel.OnBoxEdited(InfoBox::Text, "Sneaky");
  EXPECT_FALSE(panel.OnKillFocusText());
  EXPECT_EQ(Entries(), 1);
  EXPECT_TRUE(host.calls.empty());
}

TEST(LinkPanelTargets, StandardTargetsAndTheirSortedOrder) {
  const auto added = CInfoView::TargetList();
  EXPECT_STREQ(added[0], "_self");
  const auto sorted = CInfoView::SortedTargetList();
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                             [](const char* a, const char* b) { return std::string(a) < std::string(b); }));
}

}  // namespace
}  // namespace zentrix::editor
