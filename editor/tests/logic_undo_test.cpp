// The one edit road and the undo history: entries per gesture, the calls of an edit, undo and
// redo, abandoned and failing edits, and the bound on the history.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/logic/menu_editor.h"
#include "editor/tests/logic_fixture.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::Outline;
using testing::RecordingHost;

// Renames the first top-level item: one gesture.
CMenuEditor::Change Rename(const char* text) {
  return [text](CMenuData& data) {
    data.root->next->text = text;
    return true;
  };
}

struct ViewRecorder : IMenuDataListener {
  void OnMenuDataReplaced(const CMenuData& data, const CKeptItems&) override {
    seen.push_back(Outline(data));
  }
  std::vector<std::string> seen;
};

class UndoRedo : public ::testing::Test {
 protected:
  void SetUp() override {
    host.ReplaceMenuData(MakeMenu({"A", "B"}));
    editor.StartHistory();
    host.TakeCalls();
    host.modified = false;
  }
  std::string First() { return host.MenuData().root->next->text.GetString(); }

  RecordingHost host;
  CMenuEditor editor{host};
};

TEST_F(UndoRedo, AfterLoadingOneSnapshotAndNeitherUndoNorRedo) {
  EXPECT_EQ(editor.History().Count(), 1);
  EXPECT_EQ(editor.History().Index(), 0);
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_FALSE(editor.CanRedo());
  EXPECT_FALSE(editor.Undo());
  EXPECT_FALSE(editor.Redo());
  EXPECT_TRUE(host.calls.empty());
}

TEST(UndoRedoEmpty, EditsAndUndoAreRefusedBeforeAMenuIsLoaded) {
  RecordingHost host;
  host.ReplaceMenuData(MakeMenu({"A"}));
  host.TakeCalls();
  CMenuEditor editor(host);
  bool ran = false;
  EXPECT_FALSE(editor.Edit([&](CMenuData&) { return ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(editor.HasMenu());
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_FALSE(editor.CanRedo());
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(UndoRedo, AnEditRunsTheWholeRoadOnceAndPushesOneEntry) {
  ASSERT_TRUE(editor.Edit(Rename("A1")));
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"modified", "cancel 1", "script", "preview"}));
  EXPECT_EQ(editor.History().Count(), 2);
  EXPECT_EQ(editor.History().Index(), 1);
  EXPECT_EQ(Outline(*editor.History().At(1).ToData()), "A1 B");
  // The snapshot is a copy, not the live data, and the script's source is that snapshot.
  EXPECT_EQ(host.scriptSource.get(), &editor.History().At(1));
  host.MenuData().root->next->text = "changed later";
  EXPECT_EQ(Outline(*editor.History().At(1).ToData()), "A1 B");
}

// A table of gestures: 'e<text>' edits the first item's text, 'u' undoes, 'r' redoes; after each,
// the first item's text, the index, the count and whether Undo and Redo are enabled.
struct Step {
  std::string gesture;
  std::string first;
  int index;
  int count;
  bool canUndo;
  bool canRedo;
};

TEST_F(UndoRedo, GestureTable) {
  const std::vector<Step> steps = {
      {"eA1", "A1", 1, 2, true, false}, {"eA2", "A2", 2, 3, true, false}, {"u", "A1", 1, 3, true, true},
      {"u", "A", 0, 3, false, true},    {"u", "A", 0, 3, false, true},    {"r", "A1", 1, 3, true, true},
      {"eC", "C", 2, 3, true, false},   {"r", "C", 2, 3, true, false},    {"u", "A1", 1, 3, true, true},
      {"r", "C", 2, 3, true, false},
  };
  std::vector<std::string> keep;  // the texts the edits point to
  keep.reserve(steps.size());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.gesture);
    if (step.gesture[0] == 'e') {
      keep.push_back(step.gesture.substr(1));
      editor.Edit(Rename(keep.back().c_str()));
    } else if (step.gesture == "u") {
      editor.Undo();
    } else {
      editor.Redo();
    }
    EXPECT_EQ(First(), step.first);
    EXPECT_EQ(editor.History().Index(), step.index);
    EXPECT_EQ(editor.History().Count(), step.count);
    EXPECT_EQ(editor.CanUndo(), step.canUndo);
    EXPECT_EQ(editor.CanRedo(), step.canRedo);
  }
}

TEST_F(UndoRedo, UndoReplacesTheDataRebuildsAndMarksTheDocument) {
  ViewRecorder views;
  editor.AddListener(&views);
  editor.Edit(Rename("A1"));
  host.TakeCalls();
  host.modified = false;
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(host.TakeCalls(),
            (std::vector<std::string>{"replace", "modified", "general", "script", "preview"}));
  EXPECT_EQ(views.seen, (std::vector<std::string>{"A B"}));
  // No builds are cancelled by the undo itself: the preview build it starts cancels the older ones.
  EXPECT_TRUE(host.modified);
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(views.seen.back(), "A1 B");
  editor.RemoveListener(&views);
}

TEST_F(UndoRedo, UndoStillRefreshesTheViewsWhenTheScriptFails) {
  ViewRecorder views;
  editor.AddListener(&views);
  editor.Edit(Rename("A1"));
  host.scriptWorks = false;
  host.TakeCalls();
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(views.seen, (std::vector<std::string>{"A B"}));
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"replace", "modified", "general", "script"}));
  EXPECT_EQ(editor.History().Index(), 0);
  editor.RemoveListener(&views);
}

TEST_F(UndoRedo, AnEditWhoseScriptFailsIsStillUndoable) {
  host.scriptWorks = false;
  ASSERT_TRUE(editor.Edit(Rename("A1")));
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"modified", "cancel 1", "script"}));
  EXPECT_TRUE(editor.CanUndo());
}

TEST_F(UndoRedo, AnEditThatChangesNothingLeavesNoEntryAndNoTrace) {
  EXPECT_FALSE(editor.Edit([](CMenuData&) { return false; }));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(host.modified);
  EXPECT_EQ(editor.History().Count(), 1);
}

TEST_F(UndoRedo, AFailingEditIsRolledBackAndLeavesNoEntry) {
  auto failing = [](CMenuData& data) -> bool {
    data.root->next->text = "half done";
    throw std::runtime_error("no memory");
  };
  EXPECT_THROW(editor.Edit(failing), std::runtime_error);
  EXPECT_EQ(Outline(host.MenuData()), "A B");
  EXPECT_EQ(editor.History().Count(), 1);
  EXPECT_FALSE(host.modified);
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"replace"}));
}

TEST_F(UndoRedo, ResetEmptiesTheHistory) {
  editor.Edit(Rename("A1"));
  editor.ResetHistory();
  EXPECT_EQ(editor.History().Index(), -1);
  EXPECT_FALSE(editor.HasMenu());
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_FALSE(editor.Edit(Rename("X")));
}

TEST_F(UndoRedo, TheHistoryKeepsAtMostItsBoundAndTheNewestEntries) {
  const int edits = static_cast<int>(CUndoHistory::kMaxUndoSnapshots) + 30;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(edits));
  for (int i = 0; i < edits; ++i) {
    texts.push_back("E" + std::to_string(i));
    editor.Edit(Rename(texts.back().c_str()));
  }
  EXPECT_EQ(editor.History().Count(), static_cast<int>(CUndoHistory::kMaxUndoSnapshots));
  EXPECT_EQ(editor.History().Index(), editor.History().Count() - 1);
  int undone = 0;
  while (editor.Undo()) ++undone;
  EXPECT_EQ(undone, static_cast<int>(CUndoHistory::kMaxUndoSnapshots) - 1);
  // The oldest kept state is the one after edit number edits - bound.
  EXPECT_EQ(First(), "E" + std::to_string(edits - static_cast<int>(CUndoHistory::kMaxUndoSnapshots)));
}

TEST(UndoHistoryBound, ItemBudgetDropsOldCopiesOfLargeMenus) {
  // Menus of 600 000 items: at most three copies fit the item budget together.
  std::vector<std::string> many(600'000, "x");
  auto big = MakeMenu(many);
  CUndoHistory history;
  for (int i = 0; i < 5; ++i) history.Push(*big);
  EXPECT_EQ(history.Count(), 3);
  EXPECT_EQ(history.Index(), 2);
  EXPECT_TRUE(history.CanUndo());
}

// Two menus that the item budget just holds can be undone; one item more cannot, and the host
// hears so once, at the edit, and again only after an edit that could be undone. (Measured on a
// budget of 20 items: the bound's own menus take seconds to build.)
TEST(UndoHistoryBound, AnEditTheBudgetCannotUndoIsToldOnce) {
  constexpr std::size_t kBudget = 20;
  RecordingHost host;
  host.ReplaceMenuData(MakeMenu(std::vector<std::string>(kBudget / 2 - 1, "x")));  // and the root item
  CMenuEditor editor(host, kBudget);
  editor.StartHistory();
  const auto rename = [](const char* text) {
    return [text](CMenuData& data) {
      data.root->next->text = text;
      return true;
    };
  };
  const auto append = [](CMenuData& data) {
    CMenuItem* last = data.root.get();
    while (last->next) last = last->next.get();
    last->next = std::make_unique<CMenuItem>();
    return true;
  };
  const auto toldAfter = [&](const CMenuEditor::Change& change) {
    host.TakeCalls();
    EXPECT_TRUE(editor.Edit(change));
    const auto calls = host.TakeCalls();
    return std::count(calls.begin(), calls.end(), "not undoable");
  };
  EXPECT_EQ(toldAfter(rename("at the budget")), 0);
  EXPECT_TRUE(editor.CanUndo());
  EXPECT_EQ(toldAfter(append), 1);
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_EQ(toldAfter(rename("still too large")), 0);
  EXPECT_FALSE(editor.CanUndo());
  // Back within the budget: undoable again, and the next edit past it is told again.
  EXPECT_EQ(toldAfter([](CMenuData& data) {
              data.root->next = std::move(data.root->next->next);
              return true;
            }),
            0);
  EXPECT_EQ(toldAfter(rename("within")), 0);
  EXPECT_TRUE(editor.CanUndo());
  EXPECT_EQ(toldAfter(append), 1);
}

}  // namespace
}  // namespace zentrix::editor
