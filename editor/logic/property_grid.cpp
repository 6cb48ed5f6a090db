#include "editor/logic/property_grid.h"

#include <optional>
#include <string>

#include "editor/logic/menu_editor.h"
#include "editor/logic/message_boxes.h"
#include "editor/logic/nul_values.h"
#include "editor/logic/property_text.h"
#include "editor/logic/property_view.h"
#include "menu/config/config_numbers.h"
#include "menu/data/menu_data.h"
#include "menu/properties/property_table.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {
namespace {

// The virtual keys a choice line refuses: backslash and grave accent.
constexpr int kBackslashKey = 0xDC;
constexpr int kGraveAccentKey = 0xC0;

// Face height of a font line's record as made.
constexpr int kFontLineHeight = 12;

// A value the menu cannot use (a font name longer than any font's, a choice the menu does not
// know) is refused as the numbers out of range are: the box names the line by its caption and
// quotes an excerpt of the value; answers whether it was refused.
bool RefusedByItsRow(const CPropertyInf& d, const CString& value) {
  const auto rows = d.set == zentrix::menu::kGeneralSet ? zentrix::menu::GeneralPropertyRows()
                                                        : zentrix::menu::ItemPropertyRows();
  const zentrix::menu::PropertyRow* row =
      zentrix::menu::FindPropertyRow(rows, d.key.view(), /*ignoreCase=*/true);
  if (row == nullptr) return false;
  const std::optional<zentrix::menu::RefusedValue> refused = zentrix::menu::CheckPropertyValue(*row, value);
  if (!refused) return false;
  const std::string caption = zentrix::ui::LoadString(static_cast<UINT>(row->captionId));
  MessageBoxTextFmt(MB_OK | MB_ICONINFORMATION, "%s: \"%s\" cannot be used: it must be %s.",
                    caption.empty() ? row->key : caption.c_str(),
                    zentrix::menu::ValueExcerpt(value.view()).c_str(), refused->rule.c_str());
  return true;
}

}  // namespace

CString PropertyLine::ValueText() const {
  if (!IsColour()) return text;
  CString decimal;
  decimal.Format("%u", colour);
  return decimal;
}

void PropertyLine::SetValue(const CString& value) {
  text = value;
  if (IsColour()) colour = ColourValue(value) & 0xFFFFFFu;
}

void CPropertyGridCtrlEx::RemoveAll(const std::function<void()>& detached) {
  // Freed as a list, not by recursion: the groups nest a level or two, but nothing bounds them.
  std::vector<std::unique_ptr<PropertyLine>> pending = std::move(groups_);
  groups_.clear();
  if (detached) detached();
  while (!pending.empty()) {
    std::unique_ptr<PropertyLine> line = std::move(pending.back());
    pending.pop_back();
    for (auto& child : line->children) pending.push_back(std::move(child));
  }
}

bool CPropertyGridCtrlEx::OnPropertyChanged(PropertyLine& line) {
  CPropertyInf& d = line.descriptor;
  if (line.kind != PropertyLine::Kind::Value || d.key.IsEmpty() || !line.enabled) return false;
  const CString typed = line.ValueText();
  const auto putBack = [&] {
    ++refusals_;
    line.SetValue(d.value);
    view_.Changed(line);
    return false;
  };
  // A zero character would end the value where the player reads it (and a path where the system
  // opens it): the value is refused whole, before any check reads it.
  if (RefusedForNul(line.name.str(), typed)) return putBack();
  if (d.rangeType != zentrix::menu::kRangeNone && !ValidatePropertyText(d, typed)) return putBack();
  CString value;
  switch (d.editorKind) {
    case zentrix::menu::kEditorColor:
      value = ColourText(typed);
      if (value.CompareNoCase(d.value.GetString()) == 0) return false;
      break;
    case zentrix::menu::kEditorPicture: {
      const PictureCheck check = CheckPicturePath(typed, d.value, view_.programFolder_, view_.pictureLoader_);
      if (check.outcome != PictureCheck::kAccepted) return putBack();
      value = check.path;
      break;
    }
    case zentrix::menu::kEditorFont:
      value = typed;
      if (value.CompareNoCase(d.value.GetString()) == 0) return false;
      break;
    default: {
      const auto normal = NormalisePropertyText(d, typed);
      if (!normal) return putBack();
      value = *normal;
      line.text = value;
      break;
    }
  }
  if (RefusedByItsRow(d, value)) return putBack();
  const CString previous = d.value;
  const bool recorded = view_.editor_.Edit([&](CMenuData& data) {
    d.value = value;
    if (line.parent != nullptr)
      for (auto& sibling : line.parent->children)
        if (sibling->kind == PropertyLine::Kind::Value && !sibling->descriptor.dependentKeys.IsEmpty())
          view_.ApplyDependencies(*sibling, &data);
    view_.StoreValue(data, d);
    return true;
  });
  if (!recorded) {
    d.value = previous;
    return putBack();
  }
  // A picture line keeps showing the path as it was entered.
  if (d.editorKind != zentrix::menu::kEditorPicture) line.SetValue(d.value);
  view_.Changed(line);
  return true;
}

void CPropertyGridCtrlEx::ShowLine(const PropertyLine& line) {
  view_.Changed(line);
}

bool CPropertyGridCtrlEx::SwallowsKey(const PropertyLine* selected, int virtualKey) const {
  if (selected == nullptr) return true;
  return selected->kind == PropertyLine::Kind::Value &&
         selected->descriptor.editorKind == zentrix::menu::kEditorChoice &&
         (virtualKey == kBackslashKey || virtualKey == kGraveAccentKey);
}

CPropertyFontGridEx::CPropertyFontGridEx(CPropertyGridCtrlEx& grid) : grid_(grid) {
  // All zero but the height; the face name is the value.
  font_.height = kFontLineHeight;
  font_.weight = 0;
}

void CPropertyFontGridEx::SetValue(const CString& value) {
  font_.faceName = value.GetString();
  text = FormatProperty();
}

CString CPropertyFontGridEx::FormatProperty() const {
  return CString(font_.faceName.c_str());
}

bool CPropertyFontGridEx::OnClickButton(const FontChooser& choose) {
  // A disabled line's button does nothing.
  if (!enabled) return false;
  const LogFont kept = font_;
  const std::optional<LogFont> chosen = choose(font_);
  // A chooser that names no face chose nothing.
  if (!chosen || chosen->faceName.empty()) return false;
  font_ = *chosen;
  text = FormatProperty();
  grid_.ShowLine(*this);
  if (font_ == kept) return false;
  return grid_.OnPropertyChanged(*this);
}

bool CPropertyFileGridEx::OnClickButton(const PathChooser& choose) {
  if (!enabled) return false;
  const std::optional<CString> chosen = choose(text);
  if (!chosen) return false;
  text = *chosen;
  grid_.ShowLine(*this);
  return grid_.OnPropertyChanged(*this);
}

}  // namespace zentrix::editor
