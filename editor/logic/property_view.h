#pragma once
// The property panel without its grid widget: it fills its grid (CPropertyGridCtrlEx) with the
// groups of the three property sets, their sub-groups and lines, each line carrying a copy of its
// descriptor, its shown value and its enabled state; it holds the value operations that the grid's
// road of a changed value runs (storing, the builder's setters, the dependency rules, one edit
// through the editor's edit path); and it refreshes the shown values after undo and redo. The
// widget mirrors the lines and reports the user's changes through SetLineText / SetLineColour and
// the font and picture lines' OnClickButton.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/logic/edit_host.h"
#include "editor/logic/property_grid.h"
#include "editor/logic/property_text.h"
#include "editor/logic/typing_commit.h"
#include "menu/properties/property_inf.h"
#include "menu/properties/property_sets.h"
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

class CMenuEditor;

// Told when lines change, so the widget can follow.
class IPropertyViewListener {
 public:
  virtual ~IPropertyViewListener() = default;
  virtual void OnGridReloaded() = 0;
  virtual void OnLineChanged(const PropertyLine& line) = 0;
  // A refresh found a changed value: the grid scrolls to the line.
  virtual void OnEnsureVisible(const PropertyLine& line) = 0;
};

// The group names of the sets (1 "General", 2 "Root Menu", 3 "Submenu") and sub-groups
// (1 "Background Image", 2 "Text"); "" for other numbers.
CString GetSetGroupName(int set);
CString GetSubGroupName(int group);
// The caption of a property key (ignoring case); "" for an unknown key.
CString PropertyCaption(const CString& key);
// The key of the grid's picture filter.
inline constexpr const char* kPictureFilter =
    "Picture Files(*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|All Files(*.*)|*.*||";

class CPropertyView : public IMenuDataListener {
 public:
  using DescriptorList = CPropertySet::DescriptorList;

  explicit CPropertyView(CMenuEditor& editor);
  ~CPropertyView() override;
  CPropertyView(const CPropertyView&) = delete;
  CPropertyView& operator=(const CPropertyView&) = delete;

  void SetListener(IPropertyViewListener* listener) { listener_ = listener; }
  // The program folder for ".\" and "..\" picture paths, and the picture test (the image layer's
  // decoder by default).
  void SetProgramFolder(const CString& folder) { programFolder_ = folder; }
  void SetPictureLoader(PictureLoader loader) { pictureLoader_ = std::move(loader); }

  // Rebuilds the grid from the three descriptor lists (copied), then runs the dependency rules,
  // which set forced values in the open menu data and the builder. Run it before the first undo
  // snapshot of a loaded menu. Always true.
  bool LoadProperties(const DescriptorList& general, const DescriptorList& rootMenu,
                      const DescriptorList& subMenu);
  // The lists of the open menu data.
  bool LoadProperties(const CMenuData& data);
  // Shows the values of the lists in the existing lines (matched by descriptor index). Always true.
  bool RefreshProperties(const DescriptorList& general, const DescriptorList& rootMenu,
                         const DescriptorList& subMenu);
  void OnMenuDataReplaced(const CMenuData& data, const CKeptItems& kept) override;
  // Deletes every line and group with its descriptor copy; the grid is empty.
  void FreeDescriptorCopies() { FreeDescriptorCopies(true); }
  // Enable or disable every line and group of the grid, sub-groups included.
  void EnableAllProperties() { SetAllEnabled(true); }
  void DisableAllProperties() { SetAllEnabled(false); }
  // Writes a descriptor's value into its property set of the open menu and the builder, and
  // regenerates the script from it, as one edit through the editor (one undo entry, a preview
  // build); false when no menu is loaded.
  bool ApplyAndRegenerate(const CPropertyInf& descriptor);

  // ---- the user's changes (the widget) ----
  // The user typed or chose a value; the grid's change road runs. True when a change was
  // recorded. (The font and picture browse buttons are the lines' own: OnClickButton.)
  bool SetLineText(PropertyLine& line, const CString& text);
  // The user picked a colour (red in the high byte).
  bool SetLineColour(PropertyLine& line, unsigned colour);
  // A widget that keeps what is typed into a text line to itself until Enter or leaving the line
  // commits it (a keystroke then costs nothing here, however long the value) commits it through
  // SetLineText when this is called: before Undo and Redo (CommitTyping). Null: nothing is kept.
  void SetTypingHandOver(std::function<void()> handOver) { handOver_ = std::move(handOver); }
  // Commits what was typed into a text line and not yet committed, as leaving the line would
  // (before Undo and Redo). The grid's change road decides a refusal, reached through the widget.
  TypingCommit CommitTyping() {
    const unsigned refusals = grid_.Refusals();
    if (handOver_) handOver_();
    return grid_.Refusals() == refusals ? TypingCommit::kTaken : TypingCommit::kRefused;
  }

  // ---- what the widget shows ----
  // The grid: its groups and lines, the road of a changed line, the keys it swallows.
  CPropertyGridCtrlEx& Grid() { return grid_; }
  const CPropertyGridCtrlEx& Grid() const { return grid_; }
  // The value line of a key in a set; null when there is none.
  PropertyLine* FindLine(int set, const char* key);
  std::size_t DescriptorCopyCount() const;

 private:
  void AddSetProperties(PropertyLine& setGroup, const DescriptorList& list);
  void AddProperty(PropertyLine& parent, const CPropertyInf& descriptor);
  void RefreshGroup(const DescriptorList& list, PropertyLine& group);
  // Writes a descriptor's value into a menu data and, for the builder's keys, the builder.
  void StoreValue(CMenuData& data, const CPropertyInf& descriptor);
  void ApplyProperty(CMenuData& data, const CPropertyInf& descriptor);
  // The dependency rules, storing forced values into `data` when given.
  void ApplyDependencies(PropertyLine& line, CMenuData* data);
  void ApplyAllDependencies(PropertyLine& group, CMenuData* data);
  void Changed(const PropertyLine& line);
  void SetAllEnabled(bool enabled);
  // `tellListener`: the widget hears of the empty grid before the lines go (a load tells it once
  // the new lines are in place instead).
  void FreeDescriptorCopies(bool tellListener);

  // The grid's road runs the value operations.
  friend class CPropertyGridCtrlEx;

  CMenuEditor& editor_;
  IPropertyViewListener* listener_ = nullptr;
  CPropertyGridCtrlEx grid_{*this};
  std::unordered_map<std::string, PropertyLine*> subGroups_;
  CString programFolder_;
  PictureLoader pictureLoader_;
  std::function<void()> handOver_;
};

}  // namespace zentrix::editor
