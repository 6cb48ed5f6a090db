/*
 * Builds the property grid's tree of lines from three descriptor lists and keeps it in step with
 * the menu data. Each non-empty list becomes a set group; descriptors of the background-image and
 * text groups go under a sub-group found through subGroups_, and the others become direct value
 * lines. After a load, the dependency rules run over every group: they force sibling lines' values
 * and enabled states, and write forced values into the open menu data. A refresh after undo or
 * redo matches lines to descriptors by index, then re-runs the rules without storing. Writes reach
 * the menu through ApplyProperty, which routes a key to the general set and builder or to the root
 * and submenu sets.
 */
#include "editor/logic/property_view.h"

#include <algorithm>

#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "menu/data/menu_data.h"
#include "menu/properties/property_table.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {
namespace {

using zentrix::menu::PropertyRow;

// A null set gives an empty list, and LoadProperties makes no group for an empty list.
CPropertySet::DescriptorList ListOf(const CPropertySet* set) {
  return set != nullptr ? set->Descriptors() : CPropertySet::DescriptorList();
}

// The row of a key in a table, compared ignoring case; null when the table has none.
const PropertyRow* RowOf(std::span<const PropertyRow> rows, const CString& key) {
  return zentrix::menu::FindPropertyRow(rows, key.view(), /*ignoreCase=*/true);
}

// Sub-group map keys go through this, so set and sub-group names that differ only in case or
// surrounding spaces share one key.
CString Upper(CString text) {
  text.Trim();
  text.MakeUpper();
  return text;
}

}  // namespace

CString GetSetGroupName(int set) {
  switch (set) {
    case menu::kGeneralSet:
      return ui::LoadString(kIdsGroupGeneral).c_str();
    case menu::kRootSet:
      return ui::LoadString(kIdsGroupRootMenu).c_str();
    case menu::kSubSet:
      return ui::LoadString(kIdsGroupSubmenu).c_str();
    default:
      return CString();
  }
}

CString GetSubGroupName(int group) {
  switch (group) {
    case menu::kGroupBackgroundImage:
      return ui::LoadString(kIdsSubGroupBackgroundImage).c_str();
    case menu::kGroupText:
      return ui::LoadString(kIdsSubGroupText).c_str();
    default:
      return CString();
  }
}

// An id of 0 means the key has no caption; the result is then empty, and string 0 is never loaded.
CString PropertyCaption(const CString& key) {
  const int id = zentrix::menu::PropertyCaptionId(key.GetString());
  return id == 0 ? CString() : CString(ui::LoadString(static_cast<UINT>(id)).c_str());
}

// The view registers with the editor so that OnMenuDataReplaced reaches it; the destructor
// unregisters it, so the editor does not keep calling a destroyed view.
CPropertyView::CPropertyView(CMenuEditor& editor) : editor_(editor), pictureLoader_(CanLoadPicture) {
  RegisterEditorLogicStrings();
  editor_.AddListener(this);
}

CPropertyView::~CPropertyView() {
  editor_.RemoveListener(this);
}

bool CPropertyView::LoadProperties(const CMenuData& data) {
  return LoadProperties(ListOf(data.general.get()), ListOf(data.rootMenu.get()), ListOf(data.subMenu.get()));
}

bool CPropertyView::LoadProperties(const DescriptorList& general, const DescriptorList& rootMenu,
                                   const DescriptorList& subMenu) {
  // The listener is not told here; it hears once, after the new lines are in place. This call also
  // clears subGroups_, whose pointers would otherwise name freed lines.
  FreeDescriptorCopies(false);
  const DescriptorList* lists[] = {&general, &rootMenu, &subMenu};
  // The set numbers must be consecutive from kGeneralSet to kSubSet, because each set indexes
  // `lists` by its distance from kGeneralSet.
  for (int set = menu::kGeneralSet; set <= menu::kSubSet; ++set) {
    const DescriptorList& list = *lists[set - menu::kGeneralSet];
    if (list.empty()) continue;
    auto group = std::make_unique<PropertyLine>();
    group->kind = PropertyLine::Kind::SetGroup;
    group->name = GetSetGroupName(set);
    // Group lines carry index -1 and a marker editor kind, so they never pass for a value line of
    // a descriptor.
    group->descriptor.set = set;
    group->descriptor.index = -1;
    group->descriptor.editorKind = zentrix::menu::kEditorSetGroupMarker;
    AddSetProperties(*group, list);
    grid_.AddGroup(std::move(group));
  }
  // The open menu data is passed, so values forced by the rules are stored into it and the
  // builder, not just shown.
  CMenuData& data = editor_.Host().MenuData();
  for (auto& group : grid_.Groups()) ApplyAllDependencies(*group, &data);
  if (listener_ != nullptr) listener_->OnGridReloaded();
  return true;
}

void CPropertyView::FreeDescriptorCopies(bool tellListener) {
  // Cleared first, because its pointers point into lines that RemoveAll frees.
  subGroups_.clear();
  // The widget lets go of the lines while they still exist.
  grid_.RemoveAll([&] {
    if (tellListener && listener_ != nullptr) listener_->OnGridReloaded();
  });
}

// Walks with an explicit stack, so every group, sub-group and value line is set and reported. The
// listener gets one OnLineChanged per line, group lines included.
void CPropertyView::SetAllEnabled(bool enabled) {
  std::vector<PropertyLine*> pending;
  for (auto& group : grid_.Groups()) pending.push_back(group.get());
  while (!pending.empty()) {
    PropertyLine* line = pending.back();
    pending.pop_back();
    line->enabled = enabled;
    Changed(*line);
    for (auto& child : line->children) pending.push_back(child.get());
  }
}

// The result is the editor's Edit result; the lambda itself always answers true. Only
// ApplyProperty runs here: the property set's descriptor value is not updated, unlike in
// StoreValue.
bool CPropertyView::ApplyAndRegenerate(const CPropertyInf& descriptor) {
  // The edit road stores the value, pushes the undo snapshot and regenerates the script from it.
  return editor_.Edit([&](CMenuData& data) {
    ApplyProperty(data, descriptor);
    return true;
  });
}

void CPropertyView::AddSetProperties(PropertyLine& setGroup, const DescriptorList& list) {
  for (const auto& descriptor : list) {
    // Null descriptors are skipped; lines of the other groups hang directly under the set group.
    if (descriptor == nullptr) continue;
    if (descriptor->group != menu::kGroupBackgroundImage && descriptor->group != menu::kGroupText) {
      AddProperty(setGroup, *descriptor);
      continue;
    }
    const CString subName = GetSubGroupName(descriptor->group);
    // One sub-group per set and group, e.g. "General" and "Text" give the key "GENERAL*TEXT". The
    // sub-group is created at the first descriptor of its group and takes that place among the
    // set's children.
    const std::string mapKey = Upper(setGroup.name + "*" + subName).GetString();
    auto found = subGroups_.find(mapKey);
    if (found == subGroups_.end()) {
      auto sub = std::make_unique<PropertyLine>();
      sub->kind = PropertyLine::Kind::SubGroup;
      sub->name = subName;
      sub->descriptor.set = setGroup.descriptor.set;
      sub->descriptor.group = descriptor->group;
      sub->descriptor.key = subName;
      sub->descriptor.index = -1;
      sub->descriptor.editorKind = zentrix::menu::kEditorSubGroupMarker;
      sub->parent = &setGroup;
      // The map holds a non-owning pointer; the set group's children own the line, which stays
      // valid until FreeDescriptorCopies clears both.
      found = subGroups_.emplace(mapKey, sub.get()).first;
      setGroup.children.push_back(std::move(sub));
    }
    AddProperty(*found->second, *descriptor);
  }
}

void CPropertyView::AddProperty(PropertyLine& parent, const CPropertyInf& descriptor) {
  // The line by its editor kind: font and picture lines have classes of their own.
  std::unique_ptr<PropertyLine> line;
  if (descriptor.editorKind == zentrix::menu::kEditorFont)
    line = std::make_unique<CPropertyFontGridEx>(grid_);
  else if (descriptor.editorKind == zentrix::menu::kEditorPicture)
    line = std::make_unique<CPropertyFileGridEx>(grid_);
  else
    line = std::make_unique<PropertyLine>();
  line->descriptor = descriptor;
  line->name = PropertyCaption(descriptor.key);
  line->parent = &parent;
  // Choices are split on "|" and duplicates are dropped while first-seen order is kept, e.g.
  // "Left|Right|Left" gives Left, Right.
  if (descriptor.editorKind == zentrix::menu::kEditorChoice) {
    std::vector<CString> options;
    SplitText(descriptor.choices, "|", options);
    for (const CString& option : options)
      if (std::find(line->options.begin(), line->options.end(), option) == line->options.end())
        line->options.push_back(option);
  }
  line->SetValue(descriptor.value);
  parent.children.push_back(std::move(line));
}

bool CPropertyView::RefreshProperties(const DescriptorList& general, const DescriptorList& rootMenu,
                                      const DescriptorList& subMenu) {
  const DescriptorList* lists[] = {&general, &rootMenu, &subMenu};
  for (auto& group : grid_.Groups()) {
    const int set = group->descriptor.set;
    // Groups are matched to lists by set number 1 to 3; a group with another number is left as it
    // is.
    if (set >= 1 && set <= 3) RefreshGroup(*lists[set - 1], *group);
  }
  return true;
}

void CPropertyView::OnMenuDataReplaced(const CMenuData& data, const CKeptItems&) {
  // The kept items are not used; lines are matched to the restored lists by descriptor index.
  RefreshProperties(ListOf(data.general.get()), ListOf(data.rootMenu.get()), ListOf(data.subMenu.get()));
  // The restored values carry their forced values already; the enabled states follow them.
  for (auto& group : grid_.Groups()) ApplyAllDependencies(*group, nullptr);
}

void CPropertyView::RefreshGroup(const DescriptorList& list, PropertyLine& group) {
  for (auto& child : group.children) {
    PropertyLine& line = *child;
    if (line.kind != PropertyLine::Kind::Value) {
      RefreshGroup(list, line);
      continue;
    }
    // A line whose descriptor the list does not have keeps what it shows.
    const int index = line.descriptor.index;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() ||
        list[static_cast<std::size_t>(index)] == nullptr)
      continue;
    const CPropertyInf& d = *list[static_cast<std::size_t>(index)];
    // Colour lines compare their colour text, and a colour descriptor is compared ignoring case,
    // so "ff0000" against "FF0000" is no difference. Only a real difference scrolls the line into
    // view, but every matched line is rewritten and reported.
    const CString shown = line.IsColour() ? ColourText(line.ValueText()) : line.text;
    const bool differs = d.editorKind == zentrix::menu::kEditorColor
                             ? shown.CompareNoCase(d.value.GetString()) != 0
                             : shown != d.value;
    if (differs && listener_ != nullptr) listener_->OnEnsureVisible(line);
    line.descriptor.value = d.value;
    line.SetValue(d.value);
    Changed(line);
  }
}

bool CPropertyView::SetLineText(PropertyLine& line, const CString& text) {
  line.text = text;
  // The grid's change road decides the result.
  return grid_.OnPropertyChanged(line);
}

bool CPropertyView::SetLineColour(PropertyLine& line, unsigned colour) {
  // Only the low 24 bits are kept, e.g. 0x12FF0000 becomes 0xFF0000.
  line.colour = colour & 0xFFFFFFu;
  return grid_.OnPropertyChanged(line);
}

// Alternatives are separated by "|" in the triggers, keys and values, and keys and values within
// one alternative by ",". With triggers "true|false", keys "A,B|C", values "1,2|3" and a value of
// "true", A and B are disabled and forced to 1 and 2, while C is enabled because "true" is not
// "false".
void CPropertyView::ApplyDependencies(PropertyLine& line, CMenuData* data) {
  const CPropertyInf& d = line.descriptor;
  const CString v = line.ValueText();
  std::vector<CString> triggers;
  std::vector<CString> keys;
  std::vector<CString> values;
  SplitText(d.triggerValues, "|", triggers);
  SplitText(d.dependentKeys, "|", keys);
  SplitText(d.dependentValues, "|", values);
  // Alternatives missing from the key or value lists have nothing to force.
  const std::size_t alternatives = std::min({triggers.size(), keys.size(), values.size()});
  for (std::size_t i = 0; i < alternatives; ++i) {
    std::vector<CString> altKeys;
    std::vector<CString> altValues;
    SplitText(keys[i], ",", altKeys);
    SplitText(values[i], ",", altValues);
    for (std::size_t n = 0; n < altKeys.size() && n < altValues.size(); ++n) {
      PropertyLine* target = nullptr;
      if (line.parent != nullptr) {
        for (auto& sibling : line.parent->children) {
          // A target is looked up only among value lines that share this line's parent.
          if (sibling->kind == PropertyLine::Kind::Value && sibling->descriptor.key == altKeys[n]) {
            target = sibling.get();
            break;
          }
        }
      }
      // The first key with no matching sibling ends the rest of that alternative, not just that
      // key.
      if (target == nullptr) break;
      // The trigger must match exactly, while the forced value below is compared ignoring case.
      if (v != triggers[i]) {
        target->enabled = true;
        Changed(*target);
        continue;
      }
      target->enabled = false;
      // A value already equal (ignoring case) is neither rewritten nor stored.
      if (target->ValueText().CompareNoCase(altValues[n].GetString()) != 0) {
        target->SetValue(altValues[n]);
        target->descriptor.value = altValues[n];
        if (data != nullptr) StoreValue(*data, target->descriptor);
      }
      Changed(*target);
    }
  }
}

// Only value lines with dependent keys run the rules; group and sub-group lines are only walked
// through.
void CPropertyView::ApplyAllDependencies(PropertyLine& group, CMenuData* data) {
  // Groups nest one level below a set's group; walk them with a list rather than recursion.
  std::vector<PropertyLine*> pending{&group};
  while (!pending.empty()) {
    PropertyLine* current = pending.back();
    pending.pop_back();
    for (auto& child : current->children) {
      if (child->kind != PropertyLine::Kind::Value)
        pending.push_back(child.get());
      else if (!child->descriptor.dependentKeys.IsEmpty())
        ApplyDependencies(*child, data);
    }
  }
}

void CPropertyView::StoreValue(CMenuData& data, const CPropertyInf& descriptor) {
  CPropertySet* set = descriptor.set == menu::kGeneralSet ? static_cast<CPropertySet*>(data.general.get())
                      : descriptor.set == menu::kRootSet  ? static_cast<CPropertySet*>(data.rootMenu.get())
                      : descriptor.set == menu::kSubSet   ? static_cast<CPropertySet*>(data.subMenu.get())
                                                          : nullptr;
  // An unknown set number, or a value the property set refuses, stops before the menu data and
  // builder are touched.
  if (set == nullptr || !set->SetDescriptorValue(descriptor.index, descriptor.value)) return;
  ApplyProperty(data, descriptor);
}

void CPropertyView::ApplyProperty(CMenuData& data, const CPropertyInf& descriptor) {
  const CString& key = descriptor.key;
  // The general table is checked first, so a key found there goes to the general set and, when its
  // row names a builder setting, to the builder, whatever set the descriptor belongs to. The row's
  // key is stored, not the descriptor's, since the lookup ignores case.
  if (const PropertyRow* row = RowOf(zentrix::menu::GeneralPropertyRows(), key)) {
    if (data.general) data.general->SetValue(row->key, descriptor.value);
    if (row->builder != zentrix::menu::BuilderSetting::kNone)
      editor_.Host().ApplyBuilderSetting(row->key, descriptor.value);
    return;
  }
  const PropertyRow* row = RowOf(zentrix::menu::ItemPropertyRows(), key);
  if (row == nullptr) return;
  // Item keys reach the root set only when the row is not subOnly; the submenu set takes any item
  // key.
  if (descriptor.set == menu::kRootSet && !row->subOnly && data.rootMenu)
    data.rootMenu->SetValue(row->key, descriptor.value);
  if (descriptor.set == menu::kSubSet && data.subMenu) data.subMenu->SetValue(row->key, descriptor.value);
}

PropertyLine* CPropertyView::FindLine(int set, const char* key) {
  for (auto& group : grid_.Groups()) {
    // Only groups of the asked set are searched, and the first matching value line is answered. A
    // group's direct lines are checked before those of its sub-groups.
    if (group->descriptor.set != set) continue;
    std::vector<PropertyLine*> pending{group.get()};
    while (!pending.empty()) {
      PropertyLine* current = pending.back();
      pending.pop_back();
      for (auto& child : current->children) {
        if (child->kind != PropertyLine::Kind::Value)
          pending.push_back(child.get());
        else if (child->descriptor.key == key)
          return child.get();
      }
    }
  }
  return nullptr;
}

// Every line is counted, groups and sub-groups included: one set group with a sub-group of two
// lines plus one direct line gives 5.
std::size_t CPropertyView::DescriptorCopyCount() const {
  std::size_t count = 0;
  std::vector<const PropertyLine*> pending;
  for (const auto& group : grid_.Groups()) pending.push_back(group.get());
  while (!pending.empty()) {
    const PropertyLine* current = pending.back();
    pending.pop_back();
    ++count;
    for (const auto& child : current->children) pending.push_back(child.get());
  }
  return count;
}

void CPropertyView::Changed(const PropertyLine& line) {
  if (listener_ != nullptr) listener_->OnLineChanged(line);
}

}  // namespace zentrix::editor
