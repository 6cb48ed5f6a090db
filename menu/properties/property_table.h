#pragma once
// The complete table of menu properties: keys, panel groups, string-table ids, editors, choices,
// range checks, defaults and the dependencies between properties.
#include <cstddef>
#include <span>

namespace zentrix::menu {

// Editor kinds of a property descriptor (what the property panel edits the value with).
enum EditorKind : int {
  kEditorText = 0,
  kEditorChoice = 1,
  kEditorColor = 4,
  kEditorFont = 5,
  kEditorPicture = 9,
  kEditorSubGroupMarker = 98,
  kEditorSetGroupMarker = 99,
};

// Range check types.
enum RangeType : int {
  kRangeNone = 0,
  kRangeInteger = 2,
  kRangeNumber = 3,
};

// Set numbers.
enum PropertySetNumber : int {
  kGeneralSet = 1,
  kRootSet = 2,
  kSubSet = 3,
};

// Panel groups inside a set's group.
enum PropertyGroup : int {
  kGroupDirect = 0,
  kGroupBackgroundImage = 1,
  kGroupText = 2,
};

// One row of the property table.
struct PropertyRow {
  const char* key;
  int group;
  int captionId;
  int descriptionId;     // general set, or root-menu set
  int subDescriptionId;  // submenu set; 0 for the general set's rows
  int editorKind;
  const char* choices;
  int rangeType;
  const char* range;
  const char* defaultValue;
  const char* triggerValues;
  const char* dependentKeys;
  const char* dependentValues;
};

inline constexpr std::size_t kGeneralPropertyCount = 13;
inline constexpr std::size_t kRootPropertyCount = 25;
inline constexpr std::size_t kSubPropertyCount = 29;

// The general set's rows in descriptor order (index 0 to 12).
std::span<const PropertyRow> GeneralPropertyRows();
// The item sets' rows in descriptor order: the root-menu set uses the first 25, the submenu set all 29.
std::span<const PropertyRow> ItemPropertyRows();

// The order in which the general values are stored in a project file, as positions in
// GeneralPropertyRows(): the alignments come before the stretch flags there.
std::span<const std::size_t> GeneralSerializationOrder();

// The string-table id of a property's caption, the key compared ignoring case; 0 for an unknown key.
int PropertyCaptionId(const char* key);

}  // namespace zentrix::menu
