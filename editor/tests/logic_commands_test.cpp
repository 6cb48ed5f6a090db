// The Edit commands through a headless window: their enabled rules before and after a menu has
// loaded, and a run of gestures by command id with the menu data and undo state after each.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/logic/edit_commands.h"
#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/property_view.h"
#include "editor/tests/logic_fixture.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::Outline;
using testing::RecordingHost;

// The window as the commands see it.
class HeadlessWindow : public IEditCommandContext {
 public:
  HeadlessWindow() { RegisterEditorLogicStrings(); }
  CMenuEditor& Editor() override { return editor; }
  CMenuTreeView& TreeView() override { return tree; }
  CPropertyView& PropertyView() override { return properties; }
  void Load(const std::vector<std::string>& items) {
    host.ReplaceMenuData(MakeMenu(items));
    tree.RebuildTree(host.MenuData());
    properties.LoadProperties(host.MenuData());
    editor.StartHistory();
  }
  // The ids of the enabled commands.
  std::vector<unsigned> Enabled() {
    std::vector<unsigned> ids;
    for (const EditCommand& command : EditCommands())
      if (command.enabled(*this)) ids.push_back(command.id);
    return ids;
  }

  RecordingHost host;
  CMenuEditor editor{host};
  CInfoView panel;
  CMenuTreeView tree{editor, &panel};
  CPropertyView properties{editor};
};

TEST(EditCommands, NothingIsEnabledBeforeAMenuHasLoaded) {
  HeadlessWindow window;
  EXPECT_TRUE(window.Enabled().empty());
  EXPECT_FALSE(RunEditCommand(window, kIdCmdUndo));
  EXPECT_FALSE(RunEditCommand(window, kIdCmdAddSubitem));
  EXPECT_EQ(FindEditCommand(12345), nullptr);
  EXPECT_STREQ(FindEditCommand(kIdCmdMoveDown)->prompt, "Move the seleted item down.");
}

TEST(EditCommands, GesturesByCommandId) {
  HeadlessWindow window;
  window.Load({"A", "B"});
  EXPECT_EQ(window.Enabled(),
            (std::vector<unsigned>{kIdCmdAddSubitem, kIdCmdDeleteAllItems, kIdCmdExportSwf, kIdCmdPublish}));
  struct Step {
    unsigned command;
    std::vector<int> answers;
    bool ran;
    std::string data;
    bool canUndo;
    bool canRedo;
  };
  const Step steps[] = {
      {kIdCmdAddSubitem, {}, true, "A B New Item", true, false},  // root selected: a top-level item
      {kIdCmdMoveUp, {}, true, "A New Item B", true, false},
      {kIdCmdMoveUp, {}, true, "New Item A B", true, false},
      {kIdCmdMoveUp, {}, false, "New Item A B", true, false},  // first item: disabled
      {kIdCmdAddItem, {}, true, "New Item A B New Item", true, false},
      {kIdCmdUndo, {}, true, "New Item A B", true, true},
      {kIdCmdUndo, {}, true, "A New Item B", true, true},
      {kIdCmdRedo, {}, true, "New Item A B", true, true},
      {kIdCmdDeleteItem, {IDCANCEL}, true, "New Item A B", true, true},  // undo kept an item selected
      {kIdCmdDeleteAllItems, {IDCANCEL}, true, "New Item A B", true, true},
      {kIdCmdDeleteAllItems, {IDOK}, true, "", true, false},
      {kIdCmdUndo, {}, true, "New Item A B", true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(FindEditCommand(step.command)->menuText);
    ui::ScriptedResponder boxes;
    for (int answer : step.answers) boxes.Answer(answer);
    EXPECT_EQ(RunEditCommand(window, step.command), step.ran);
    EXPECT_EQ(boxes.PendingAnswers(), 0u);
    EXPECT_EQ(Outline(window.host.MenuData()), step.data);
    EXPECT_EQ(window.editor.CanUndo(), step.canUndo);
    EXPECT_EQ(window.editor.CanRedo(), step.canRedo);
  }
}

// Undo and Redo from the toolbar or the Edit menu take what was typed into a box of the link panel
// first, as leaving the box would: the typing is one edit, which Undo takes back and after which
// nothing is left to redo.
TEST(EditCommands, UndoAndRedoTakeWhatWasTypedInTheLinkPanelFirst) {
  for (const InfoBox box : {InfoBox::Text, InfoBox::Link, InfoBox::Target}) {
    SCOPED_TRACE(static_cast<int>(box));
    HeadlessWindow window;
    window.Load({"A", "B"});
    window.tree.SelectNode(window.tree.Children(window.tree.Root())[0]);
    CInfoView& panel = window.panel;
    const auto commit = [&](const char* value) {
      panel.OnSetFocus(box);
      panel.OnBoxEdited(box, value);
      if (box == InfoBox::Text) panel.OnKillFocusText();
      if (box == InfoBox::Link) panel.OnKillFocusLink();
      if (box == InfoBox::Target) panel.OnKillFocusTarget();
    };
    const auto stored = [&] {
      const CMenuItem& item = *window.host.MenuData().root->next;
      return std::string(box == InfoBox::Text   ? item.text.GetString()
                         : box == InfoBox::Link ? item.link.GetString()
                                                : item.target.GetString());
    };
    commit("x2");
    commit("x3");
    ASSERT_TRUE(RunEditCommand(window, kIdCmdUndo));
    ASSERT_EQ(stored(), "x2");
    ASSERT_TRUE(window.editor.CanRedo());

    // Typed, not committed: Redo keeps the typing (it is the latest edit) and stays unlit.
    panel.OnSetFocus(box);
    panel.OnBoxEdited(box, "y4");
    RunEditCommand(window, kIdCmdRedo);
    EXPECT_EQ(stored(), "y4");
    EXPECT_EQ(std::string(panel.BoxText(box).GetString()), "y4");
    EXPECT_FALSE(window.editor.CanRedo());

    // Typed again: Undo takes that typing back, not an older value over it.
    panel.OnBoxEdited(box, "z5");
    ASSERT_TRUE(RunEditCommand(window, kIdCmdUndo));
    EXPECT_EQ(stored(), "y4");
    EXPECT_EQ(std::string(panel.BoxText(box).GetString()), "y4");
    EXPECT_TRUE(window.editor.CanRedo());
    ASSERT_TRUE(RunEditCommand(window, kIdCmdRedo));
    EXPECT_EQ(stored(), "z5");
  }
}

// Undo and Redo take what was typed into a text line of the property grid first, from the widget
// that keeps it until the line commits: the typing is one edit, which Undo takes back and Redo
// makes again; typed over what Redo would bring back, it is the latest edit and Redo stays unlit.
TEST(EditCommands, UndoAndRedoTakeWhatWasTypedInTheGridFirst) {
  HeadlessWindow window;
  window.Load({"A"});
  CPropertyView& grid = window.properties;
  PropertyLine* width = grid.FindLine(1, "stageWidth");
  ASSERT_NE(width, nullptr);
  // What the widget holds, typed and not yet committed.
  std::optional<CString> typed;
  grid.SetTypingHandOver([&] {
    if (typed) grid.SetLineText(*width, *std::exchange(typed, std::nullopt));
  });
  const auto stored = [&] {
    return std::string(window.host.MenuData().general->GetValue("stageWidth").GetString());
  };
  ASSERT_TRUE(grid.SetLineText(*width, "410"));

  typed = "420";
  ASSERT_TRUE(RunEditCommand(window, kIdCmdUndo));
  EXPECT_EQ(stored(), "410");
  EXPECT_EQ(std::string(width->text.GetString()), "410");
  ASSERT_TRUE(RunEditCommand(window, kIdCmdRedo));
  EXPECT_EQ(stored(), "420");

  ASSERT_TRUE(RunEditCommand(window, kIdCmdUndo));
  typed = "430";
  RunEditCommand(window, kIdCmdRedo);
  EXPECT_EQ(stored(), "430");
  EXPECT_FALSE(window.editor.CanRedo());
  ASSERT_TRUE(RunEditCommand(window, kIdCmdUndo));
  EXPECT_EQ(stored(), "410");
  EXPECT_FALSE(typed.has_value());
}

// Typing that its commit refuses (a zero character; a number out of range) is put back and told
// when Undo or Redo takes it first: the command then goes no further, so the commit before the
// typing, or the edit Redo would make again, stays as it was.
TEST(EditCommands, UndoAndRedoStopAtTypingTheyRefuse) {
  const CString nul("x\0y", 3);
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    ui::ScriptedResponder boxes;
    HeadlessWindow window;
    window.Load({"A"});
    window.tree.SelectNode(window.tree.Children(window.tree.Root())[0]);
    CInfoView& panel = window.panel;
    const auto text = [&] { return std::string(window.host.MenuData().root->next->text.GetString()); };
    const auto commitText = [&](const CString& value) {
      panel.OnSetFocus(InfoBox::Text);
      panel.OnBoxEdited(InfoBox::Text, value);
      panel.OnKillFocusText();
    };
    commitText("t1");
    commitText("t2");
    if (redo) {
      ASSERT_TRUE(RunEditCommand(window, kIdCmdUndo));
    }
    const std::string before = text();
    const unsigned command = redo ? kIdCmdRedo : kIdCmdUndo;

    // The link panel's Text box holding a zero character.
    panel.OnSetFocus(InfoBox::Text);
    panel.OnBoxEdited(InfoBox::Text, nul);
    ASSERT_TRUE(RunEditCommand(window, command));
    EXPECT_EQ(text(), before);
    EXPECT_EQ(std::string(panel.BoxText(InfoBox::Text).GetString()), before);

    // A grid line holding a zero character, and one holding a number out of its range.
    CPropertyView& grid = window.properties;
    PropertyLine* width = grid.FindLine(1, "stageWidth");
    ASSERT_NE(width, nullptr);
    const std::string widthBefore(width->text.GetString());
    for (const CString& typedValue : {nul, CString("99999999")}) {
      std::optional<CString> typed = typedValue;
      grid.SetTypingHandOver([&] {
        if (typed) grid.SetLineText(*width, *std::exchange(typed, std::nullopt));
      });
      ASSERT_TRUE(RunEditCommand(window, command));
      EXPECT_EQ(text(), before);
      EXPECT_EQ(std::string(width->text.GetString()), widthBefore);
    }
    grid.SetTypingHandOver(nullptr);
    EXPECT_EQ(window.editor.CanRedo(), redo);
    EXPECT_EQ(boxes.Requests().size(), 3u);  // each refusal told
  }
}

}  // namespace
}  // namespace zentrix::editor
