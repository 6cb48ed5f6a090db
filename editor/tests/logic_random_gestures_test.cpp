// Long random runs of gestures (tree operations, link panel commits, undo, redo) with a fixed seed:
// after each one the tree, the menu data and the current undo snapshot agree, and undoing back to
// the start gives the loaded menu again.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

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

// Runs 3000 steps; each step selects a random node and then does one of eleven gestures. After
// every step, the tree turned back into data must match the menu data, the current undo snapshot's
// tree must match the data's root, and the history must stay within its cap.
TEST(RandomGestures, TreeDataAndSnapshotsStayInStep) {
  RegisterEditorLogicStrings();
  RecordingHost host;
  CMenuEditor editor(host);
  CInfoView panel;
  CMenuTreeView tree(editor, &panel);
  host.ReplaceMenuData(MakeMenu({"A", "A/a1", "B", "C", "C/c1", "C/c2"}));
  // Taken before any gesture, so that undoing everything at the end can be compared with the menu
  // as loaded.
  const std::string loaded = Outline(host.MenuData());
  tree.RebuildTree(host.MenuData());
  editor.StartHistory();

  // The fixed seed replays the same run each time, so the step number from SCOPED_TRACE points at
  // a repeatable failure.
  std::mt19937 random(20261214);
  ui::ScriptedResponder boxes;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    // Values 0 to 7 are edits, 8 and 9 undo, and 10 falls to the default and redoes, so undo comes
    // up twice as often as redo.
    const int gesture = static_cast<int>(random() % 11);
    // Select a random node first, as a user clicking in the tree would.
    std::vector<NodeId> nodes{tree.Root()};
    // The vector grows while this loop reads it, which gathers every node breadth first; an index
    // is used because push_back can invalidate iterators.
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
        // The answer is scripted only when the delete button is enabled, so each question asked
        // has an answer; one time in four it is a cancel.
        if (tree.IsButtonEnabled(kIdDeleteItem)) {
          boxes.Answer(random() % 4 == 0 ? IDCANCEL : IDOK);
          tree.OnDeleteItem();
        }
        break;
      case 3:
        // Deleting everything is tried on one in eight of its turns only, so the tree is not
        // emptied too often.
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
        // Focus, edit and kill focus in this order make one commit of the link panel; the text
        // cycles through T0 to T6, so some commits repeat a text already there.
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
    ASSERT_TRUE(editor.History().Current()->ToData()->root->IsSameTree(*host.MenuData().root));
    ASSERT_LE(editor.History().Count(), static_cast<int>(CUndoHistory::kMaxUndoSnapshots));
  }
  // Every question asked had its answer, and every answer was used.
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
  EXPECT_EQ(boxes.PendingAnswers(), 0u);
  // Undo returns false once there is nothing left to take back.
  while (editor.Undo()) {
  }
  // Once the history has reached its cap, the earliest state may no longer be held, so the menu is
  // compared with the loaded one only below the cap.
  if (editor.History().Count() < static_cast<int>(CUndoHistory::kMaxUndoSnapshots)) {
    EXPECT_EQ(Outline(host.MenuData()), loaded);
  }
}

// Every value line of the grid shows what the menu data holds: in the set's values and in its
// descriptor list.
void ExpectGridMatchesData(CPropertyView& view, const CMenuData& data) {
  // Indexed by descriptor.set minus one: set 1 is general, 2 the root menu, 3 the submenu.
  const CPropertySet* sets[] = {data.general.get(), data.rootMenu.get(), data.subMenu.get()};
  for (const auto& group : view.Grid().Groups()) {
    std::vector<const PropertyLine*> pending{group.get()};
    while (!pending.empty()) {
      const PropertyLine* line = pending.back();
      pending.pop_back();
      for (const auto& child : line->children) pending.push_back(child.get());
      // Children are pushed before this skip, so lines inside groups and sub-groups are still
      // reached even though those holders are not checked.
      if (line->kind != PropertyLine::Kind::Value) continue;
      const CPropertySet* set = sets[line->descriptor.set - 1];
      const CString& key = line->descriptor.key;
      ASSERT_EQ(set->Descriptor(line->descriptor.index)->value, line->descriptor.value) << key.GetString();
      ASSERT_EQ(set->GetValue(key.GetString()), line->descriptor.value) << key.GetString();
    }
  }
}

// Runs 1500 steps: seven in ten edit a random value line, two undo and one redo. After each step
// the grid, the menu data and the current snapshot's values must agree.
TEST(RandomGestures, PropertyGridAndDataStayInStep) {
  RegisterEditorLogicStrings();
  RecordingHost host;
  CMenuEditor editor(host);
  CPropertyView view(editor);
  // The loader answers false for every path.
  view.SetPictureLoader([](const CString&) { return false; });
  host.ReplaceMenuData(MakeMenu({"A"}));
  view.LoadProperties(host.MenuData());
  editor.StartHistory();
  std::vector<PropertyLine*> lines;
  std::vector<const PropertyLine*> pending;
  for (const auto& group : view.Grid().Groups()) pending.push_back(group.get());
  while (!pending.empty()) {
    const PropertyLine* line = pending.back();
    pending.pop_back();
    for (const auto& child : line->children) {
      pending.push_back(child.get());
      // Only children are collected, so the three group lines are left out, while sub-groups still
      // go on pending and their inner lines are reached.
      if (child->kind == PropertyLine::Kind::Value) lines.push_back(child.get());
    }
  }
  // The number of value lines across the three sets; adding or removing a property changes it.
  ASSERT_EQ(lines.size(), 67u);
  // Mixes boundary numbers, a lone sign, text that is not a number, the empty string and option
  // words, so both accepted and refused values occur.
  const char* const typed[] = {"0",         "1",    "-",   "12.34", " 7 ",   "3276.7",
                               "-5.55",     "abc",  "",    "true",  "false", "click",
                               "roll over", "left", "top", "down",  "right", "Verdana"};
  std::mt19937 random(7);
  ui::ScriptedResponder boxes;
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE(step);
    const int gesture = static_cast<int>(random() % 10);
    if (gesture < 7) {
      PropertyLine& line = *lines[random() % lines.size()];
      // Four answers cover the boxes one edit can raise; this test does not check for answers left
      // unused.
      for (int i = 0; i < 4; ++i) boxes.Answer(IDOK);
      const CString pick = typed[random() % std::size(typed)];
      const bool cancel = random() % 4 == 0;
      auto* font = dynamic_cast<CPropertyFontGridEx*>(&line);
      auto* file = dynamic_cast<CPropertyFileGridEx*>(&line);
      if (font != nullptr && random() % 2 == 0) {
        // The browse button, its chooser answering with a face or cancelled.
        font->OnClickButton([&](const LogFont& current) {
          // Keeps the current height, so only the face differs from the offered font.
          return cancel ? std::nullopt
                        : std::optional<LogFont>(LogFont{current.height, 0, false, pick.GetString()});
        });
      } else if (file != nullptr && random() % 2 == 0) {
        file->OnClickButton(
            [&](const CString&) { return cancel ? std::nullopt : std::optional<CString>(pick); });
      } else if (line.IsColour())
        view.SetLineColour(line, static_cast<unsigned>(random()) & 0xFFFFFF);
      else if (!line.options.empty())
        view.SetLineText(line, line.options[random() % line.options.size()]);
      else
        view.SetLineText(line, typed[random() % std::size(typed)]);
    } else if (gesture < 9) {
      editor.Undo();
    } else {
      editor.Redo();
    }
    ExpectGridMatchesData(view, host.MenuData());
    const CMenuData& current = editor.History().Current()->Head();
    ASSERT_TRUE(current.general->IsSameValues(*host.MenuData().general));
    ASSERT_TRUE(current.rootMenu->IsSameValues(*host.MenuData().rootMenu));
    ASSERT_TRUE(current.subMenu->IsSameValues(*host.MenuData().subMenu));
    // A font line shows the face of its font record.
    for (const PropertyLine* line : lines) {
      if (const auto* font = dynamic_cast<const CPropertyFontGridEx*>(line)) {
        ASSERT_EQ(font->FormatProperty(), font->text);
      }
    }
    // A forced line shows its forced value.
    if (!view.FindLine(1, "fadeSpeed")->enabled) {
      ASSERT_EQ(host.MenuData().general->GetValue("fadeSpeed"), "300");
    }
  }
}

}  // namespace
}  // namespace zentrix::editor
