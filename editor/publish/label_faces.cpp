#include "editor/publish/label_faces.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace zentrix::editor {
namespace {

// The menu classes' font when the script passes none.
constexpr char kLabelFontDefault[] = "Arial";

// A flag of the set as the menu classes read it: "true" in any case is set (a value they take
// for false costs a face at most).
bool IsSetFlag(const CString& value) {
  std::string text = value.str();
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text == "true";
}

// The script takes the set's values by key, ignoring case.
bool IsKey(const CString& key, const std::string& name) {
  return strcasecmp(key.GetString(), name.c_str()) == 0;
}

// A set that is missing passes nothing: the menu classes' defaults, the font in regular.
void AddSetFaces(const CPropertySet* set, std::vector<flashplayer::WantedFace>& faces) {
  std::string font = kLabelFontDefault;
  bool bold[3] = {}, italic[3] = {};
  constexpr std::string_view kStates = "nop";
  for (const auto& descriptor : set ? set->Descriptors() : CPropertySet::DescriptorList()) {
    if (IsKey(descriptor->key, "font")) font = descriptor->value.str();
    for (std::size_t state = 0; state < kStates.size(); ++state) {
      if (IsKey(descriptor->key, std::string("fontBold_") + kStates[state]))
        bold[state] = IsSetFlag(descriptor->value);
      if (IsKey(descriptor->key, std::string("fontItalic_") + kStates[state]))
        italic[state] = IsSetFlag(descriptor->value);
    }
  }
  for (std::size_t state = 0; state < kStates.size(); ++state) {
    const flashplayer::WantedFace face{font, bold[state], italic[state]};
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
  }
}

}  // namespace

std::vector<flashplayer::WantedFace> MenuLabelFaces(const CMenuData& data) {
  std::vector<flashplayer::WantedFace> faces;
  const CMenuItem* first = data.root ? data.root->next.get() : nullptr;
  if (!first) return faces;
  AddSetFaces(data.rootMenu.get(), faces);
  bool submenus = false;
  for (const CMenuItem* item = first; item && !submenus; item = item->next.get())
    submenus = item->firstChild != nullptr;
  if (submenus) AddSetFaces(data.subMenu.get(), faces);
  return faces;
}

}  // namespace zentrix::editor
