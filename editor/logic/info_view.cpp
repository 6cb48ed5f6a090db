#include "editor/logic/info_view.h"

#include <string>
#include <utility>

#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/nul_values.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {

std::array<const char*, 4> CInfoView::TargetList() {
  return {"_self", "_blank", "_parent", "_top"};
}

std::array<const char*, 4> CInfoView::SortedTargetList() {
  return {"_blank", "_parent", "_self", "_top"};
}

void CInfoView::ShowItem(const CString& text, const CString& link, const CString& target) {
  enabled_ = true;
  boxes_ = {text, link, target};
  remembered_ = {text, link, target};
  textTooltip_ = text;
  linkTooltip_ = link;
}

void CInfoView::ShowNothing() {
  enabled_ = false;
  for (CString& box : boxes_) box.Empty();
  for (CString& value : remembered_) value.Empty();
  textTooltip_.Empty();
  linkTooltip_.Empty();
}

void CInfoView::OnBoxEdited(InfoBox box, const CString& contents) {
  boxes_[Slot(box)] = contents;
  if (box == InfoBox::Text) textTooltip_ = contents;
  if (box == InfoBox::Link) linkTooltip_ = contents;
}

void CInfoView::OnSetFocus(InfoBox box) {
  remembered_[Slot(box)] = boxes_[Slot(box)];
  const UINT id = box == InfoBox::Text   ? kIdsDescribeText
                  : box == InfoBox::Link ? kIdsDescribeLink
                                         : kIdsDescribeTarget;
  description_ = ui::LoadString(id).c_str();
}

bool CInfoView::RefusesNul(InfoBox box) {
  if (!enabled_ || tree_ == nullptr || !HoldsNul(boxes_[Slot(box)])) return false;
  // The box takes back what the item holds before the user is told: the message box takes the
  // focus, and the commit that leaving the box makes finds nothing new then.
  const CString typed = std::exchange(boxes_[Slot(box)], remembered_[Slot(box)]);
  if (box == InfoBox::Text) textTooltip_ = remembered_[Slot(box)];
  if (box == InfoBox::Link) linkTooltip_ = remembered_[Slot(box)];
  if (putBackShown_) putBackShown_(box);
  const UINT label = box == InfoBox::Text   ? kIdsLabelText
                     : box == InfoBox::Link ? kIdsLabelLink
                                            : kIdsLabelTarget;
  std::string name = ui::LoadString(label);
  if (!name.empty() && name.back() == ':') name.pop_back();
  editor::RefusedForNul(name, typed);
  return true;
}

CInfoView::Committed CInfoView::Commit(InfoBox box) {
  TakeTyping();
  if (RefusesNul(box)) return Committed::kRefused;
  switch (box) {
    case InfoBox::Text:
      return CommitText();
    case InfoBox::Link:
      return CommitLink();
    case InfoBox::Target:
      return CommitTarget();
  }
  return Committed::kUnchanged;
}

CInfoView::Committed CInfoView::CommitText() {
  bool changed = false;
  CString typed = boxes_[Slot(InfoBox::Text)];
  typed.Trim();
  CString& remembered = remembered_[Slot(InfoBox::Text)];
  if (enabled_ && tree_ != nullptr && !typed.IsEmpty() && typed != remembered &&
      tree_->SetSelectedText(typed)) {
    remembered = typed;
    changed = tree_->OnItemChanged();
  }
  // An empty entry brings the previous text back; blanks around the text disappear.
  boxes_[Slot(InfoBox::Text)] = remembered;
  textTooltip_ = remembered;
  return changed ? Committed::kChanged : Committed::kUnchanged;
}

CInfoView::Committed CInfoView::CommitLink() {
  bool changed = false;
  CString typed = boxes_[Slot(InfoBox::Link)];
  typed.Trim();
  CString& remembered = remembered_[Slot(InfoBox::Link)];
  if (enabled_ && tree_ != nullptr && typed != remembered && tree_->SetSelectedLink(typed)) {
    remembered = typed;
    changed = tree_->OnItemChanged();
  }
  boxes_[Slot(InfoBox::Link)] = remembered;
  linkTooltip_ = remembered;
  return changed ? Committed::kChanged : Committed::kUnchanged;
}

CInfoView::Committed CInfoView::CommitTarget() {
  const CString typed = boxes_[Slot(InfoBox::Target)];
  CString& remembered = remembered_[Slot(InfoBox::Target)];
  if (!enabled_ || tree_ == nullptr || typed == remembered || !tree_->SetSelectedTarget(typed))
    return Committed::kUnchanged;
  remembered = typed;
  return tree_->OnItemChanged() ? Committed::kChanged : Committed::kUnchanged;
}

bool CInfoView::RefreshMenu() {
  if (tree_ == nullptr || !tree_->Editor().HasMenu()) return false;
  CMenuEditor& editor = tree_->Editor();
  tree_->TreeToData(editor.Host().MenuData());
  for (int pass = 0; pass < 2; ++pass) {
    const bool stored = editor.RegenerateScript();
    editor.Host().DeletePreviewFile();
    if (stored) editor.Host().RefreshPreview();
  }
  return true;
}

TypingCommit CInfoView::CommitTyping() {
  // Only the box that has the focus can hold typing; the others commit nothing.
  bool refused = false;
  for (const InfoBox box : {InfoBox::Text, InfoBox::Link, InfoBox::Target})
    refused = Commit(box) == Committed::kRefused || refused;
  return refused ? TypingCommit::kRefused : TypingCommit::kTaken;
}

InfoKeyAction CInfoView::RouteKey(InfoBox focus, int key, bool ctrl) {
  if (key == kKeyEnter && !ctrl) {
    // The box that has the focus commits, the target box as the others: an edit left uncommitted
    // would leave Redo lit until a click on it committed the edit first, and so did nothing.
    Commit(focus);
    return InfoKeyAction::Commit;
  }
  if (ctrl && (key == 'C' || key == 'V' || key == 'X')) {
    // The target box's line edit is its combo box's: the keys reach the combo, which hands them to
    // the line edit, so they copy, paste and cut there as in the other boxes.
    if (focus == InfoBox::Target) return InfoKeyAction::PassOn;
    return key == 'C' ? InfoKeyAction::Copy : key == 'V' ? InfoKeyAction::Paste : InfoKeyAction::Cut;
  }
  return InfoKeyAction::PassOn;
}

const CString& CInfoView::Tooltip(InfoBox box) const {
  if (box == InfoBox::Text) return textTooltip_;
  if (box == InfoBox::Link) return linkTooltip_;
  return noTooltip_;
}

}  // namespace zentrix::editor
