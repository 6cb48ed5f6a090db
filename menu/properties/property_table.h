#pragma once
// The complete table of menu properties: keys, panel groups, string-table ids, editors, choices,
// range checks, defaults, the dependencies between properties, and how every user of a value
// treats it: how the generated menu script passes it, which builder setting it feeds, how two
// values compare. A property is added by adding its row here.
#include <cstddef>
#include <span>
#include <string_view>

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

// How the generated menu script passes a property's value to the menu's classes.
enum class ScriptForm : unsigned char {
  kNotPassed,  // the script leaves it out
  kQuoted,     // as an escaped string literal
  kUnquoted,   // as it stands when it is one harmless token, else as a string (UnquotedScriptValue)
};

// How IsSameValues compares two values of a property.
enum class ValueCompare : unsigned char {
  kWithCase,
  kIgnoringCase,
  kNotCompared,
};

// The stage and background setting of the menu builder that a general property feeds
// (CMenuBuilderSettings::ApplyGeneralValue, CMenuBuilder::SetGeneralValue).
enum class BuilderSetting : unsigned char {
  kNone,
  kStageWidth,
  kStageHeight,
  kLeftMargin,
  kTopMargin,
  kBackgroundColor,
  kBackgroundImage,
  kImageAlignX,
  kImageAlignY,
  kImageStretchX,
  kImageStretchY,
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
  ScriptForm script;
  ValueCompare compare;
  BuilderSetting builder;  // general rows only
  bool subOnly;            // item rows only: the submenu set has it, the root-menu set does not
};

// The general set's rows in descriptor order (index 0 to 12).
std::span<const PropertyRow> GeneralPropertyRows();
// The item sets' rows in descriptor order: the submenu set has all (29), the root-menu set those
// that are not sub-only, which come first (25).
std::span<const PropertyRow> ItemPropertyRows();
std::span<const PropertyRow> RootPropertyRows();
std::span<const PropertyRow> SubPropertyRows();

// The row of a key in rows, compared with case or ignoring case; null when there is none.
const PropertyRow* FindPropertyRow(std::span<const PropertyRow> rows, std::string_view key, bool ignoreCase);

// The order in which the general values are stored in a project file, as positions in
// GeneralPropertyRows(): the alignments come before the stretch flags there.
std::span<const std::size_t> GeneralSerializationOrder();

// The string-table id of a property's caption, the key compared ignoring case; 0 for an unknown key.
int PropertyCaptionId(const char* key);

}  // namespace zentrix::menu
