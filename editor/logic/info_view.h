#pragma once
// The link and target panel under the item tree, without its widget: the three boxes (text, link,
// target) with their contents and enabled state, the remembered values a commit is compared with,
// the tooltip texts and the description of the focused box. A commit that changes a value writes it
// into the selected node's item copy and runs the tree's item-changed road (one undo entry).
#include <array>
#include <functional>
#include <utility>

#include "editor/logic/typing_commit.h"
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

class CMenuTreeView;

enum class InfoBox { Text, Link, Target };

// What a key press in the panel does.
enum class InfoKeyAction { PassOn, Commit, Copy, Paste, Cut };

class CInfoView {
 public:
  explicit CInfoView(CMenuTreeView* tree = nullptr) : tree_(tree) {}
  void SetTreeView(CMenuTreeView* tree) { tree_ = tree; }

  // The four standard targets, in the order they are added, and as the sorted list shows them.
  static std::array<const char*, 4> TargetList();
  static std::array<const char*, 4> SortedTargetList();

  // ---- what the tree view sets (CMenuTreeView::UpdateControls) ----
  void ShowItem(const CString& text, const CString& link, const CString& target);
  void ShowNothing();
  // Empties the description text (the root node has been selected).
  void ClearDescription() { description_.Empty(); }

  // ---- notifications of the widget ----
  // The user changed a box's contents (typing); the text and link boxes keep their tooltips current.
  void OnBoxEdited(InfoBox box, const CString& contents);
  // A widget that keeps what is typed into the text and link boxes to itself (a keystroke then costs
  // nothing here, however long the value) hands it over through OnBoxEdited when it is called:
  // before any commit. Null: every change is handed over as it happens.
  void SetTypingHandOver(std::function<void()> handOver) { handOver_ = std::move(handOver); }
  // A box gains the focus: its contents become its remembered value; its description is shown.
  void OnSetFocus(InfoBox box);
  // A widget that shows the boxes is told of a box whose typed value a commit refused, before the
  // user is told: it shows BoxText for it again.
  void SetPutBackShown(std::function<void(InfoBox)> shown) { putBackShown_ = std::move(shown); }
  // Commits (focus loss, or Enter); true when a change was recorded. A value holding a zero
  // character (NUL) is refused whole and told: the box takes back what the item holds.
  bool OnKillFocusText() { return Commit(InfoBox::Text) == Committed::kChanged; }
  bool OnKillFocusLink() { return Commit(InfoBox::Link) == Committed::kChanged; }
  bool OnKillFocusTarget() { return Commit(InfoBox::Target) == Committed::kChanged; }
  // Commits what was typed into any box, as leaving it would (before Undo and Redo).
  TypingCommit CommitTyping();
  // Rebuilds the open menu's items from the tree (CMenuTreeView::TreeToData), then twice in a row
  // regenerates the script from them, deletes the preview file on show and starts a preview build.
  // Marks nothing modified and pushes no undo entry; false, doing nothing, without a tree or a
  // loaded menu.
  bool RefreshMenu();
  // Key presses while a box has the focus: Enter commits the box; Ctrl+C, Ctrl+V and Ctrl+X stay
  // with the edit boxes and the target box, away from the main frame's accelerators.
  InfoKeyAction RouteKey(InfoBox focus, int key, bool ctrl);
  static constexpr int kKeyEnter = 0x0D;

  // ---- what the widget shows ----
  const CString& BoxText(InfoBox box) const { return boxes_[Slot(box)]; }
  bool BoxesEnabled() const { return enabled_; }
  const CString& Remembered(InfoBox box) const { return remembered_[Slot(box)]; }
  // The tooltip of the text or link box; empty for the target box.
  const CString& Tooltip(InfoBox box) const;
  const CString& Description() const { return description_; }

 private:
  enum class Committed { kUnchanged, kChanged, kRefused };
  // Takes the widget's typing, refuses a value holding a NUL (RefusesNul), then commits the box.
  Committed Commit(InfoBox box);
  // Each box's commit of the value it holds (the typing taken).
  Committed CommitText();
  Committed CommitLink();
  Committed CommitTarget();
  static std::size_t Slot(InfoBox box) { return static_cast<std::size_t>(box); }
  void TakeTyping() {
    if (handOver_) handOver_();
  }
  // Refuses the box's typed value when it holds a NUL (see OnKillFocusText); true when it did.
  bool RefusesNul(InfoBox box);

  CMenuTreeView* tree_ = nullptr;
  std::array<CString, 3> boxes_;
  std::array<CString, 3> remembered_;
  CString textTooltip_;
  CString linkTooltip_;
  CString noTooltip_;
  CString description_;
  bool enabled_ = false;
  std::function<void()> handOver_;
  std::function<void(InfoBox)> putBackShown_;
};

}  // namespace zentrix::editor
