#pragma once
// The values of the property sets as a template configuration or a project file gives them,
// checked by their rows of the property table: a number row's text must be a number within the
// row's range as its reader reads it (the builder: the text's leading number; the menu script: the
// whole text one number literal, script_number.h) (a stage of 0 or 100000 pixels, a margin of
// 1e9, an item 0 pixels wide, an alpha of 1000, a font size of 1e308 fail), a colour row's text
// must be a hexadecimal colour (no letters past F, nothing after the digits). A value that fails is
// replaced by the value the menu works with by default, and reported with its set, key and value as
// the file gave them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/properties/property_table.h"
#include "platform/mfc/cstring.h"
#include "platform/ui/excerpt.h"

class CPropertySet;
class CMenuData;

namespace zentrix::menu {

// The longest value the menu script takes (a font name, a choice, a number, a colour): a font's
// name in a movie's font record has at most 255 bytes, and no other value needs as many. A longer
// one is refused, so no value multiplies a script by its length.
inline constexpr std::size_t kMaxScriptValueBytes = 255;

struct RefusedValue {
  std::string set;  // the item set's element name ("Root", "Sub"); empty for the general set
  std::string key;
  std::string value;  // as the file gave it
  std::string rule;   // "a whole number from 1 to 2880", "a colour 0xRRGGBB"
  std::string used;   // the value used instead
};

// Whether a value text passes its row's range: its leading integer or number exists and lies within
// the bounds (included); rows without a range always pass.
bool ConfigNumberFits(int rangeType, const char* range, const CString& text);

// The same for a value the menu script takes unquoted: the number the script gets
// (ScriptNumberValue: the whole value one number literal, finite) lies within the bounds, and is
// whole for an integer range. "0x7fffffff", "1e400", "12abc", and "12.5" for an integer, fail.
bool ScriptNumberFits(int rangeType, const char* range, const CString& text);

// Whether a text is a colour: an optional "0x", one or more hexadecimal digits and nothing else
// (blanks around it aside), at most 0xFFFFFF.
bool IsColourText(const CString& text);

// The refusal of a value for its row (a value the script takes longer than kMaxScriptValueBytes, a
// choice the script takes that is not one of the row's, a number out of its range, a colour that
// is none), with the value to use instead (for the stage size, the
// builder's own initial values; for an item's width and height, the size the menu's item class
// gives an item without one; the table's default for the others); nothing when the value passes
// or the row has no rule.
std::optional<RefusedValue> CheckPropertyValue(const PropertyRow& row, const CString& value);

// The same for a general property's key (compared with case); nothing for a key the set lacks.
std::optional<RefusedValue> CheckGeneralValue(std::string_view key, const CString& value);

// Checks every value of a set and replaces those that cannot be used; the refusals in table order,
// named with the set's element name (empty for the general set).
std::vector<RefusedValue> ReplaceUnusableValues(CPropertySet& set);
// The same for the three sets of menu data (those it has), general set first.
std::vector<RefusedValue> ReplaceUnusableValues(CMenuData& data);

// How a message shows a value a file gives (platform/ui/excerpt.h).
using ui::kExcerptCharacters;
using ui::ValueExcerpt;

// The message for values a file gives that cannot be used: the opening sentence, then one line per
// value: [set] key = "value" (it must be rule): used, the value as ValueExcerpt shows it.
std::string RefusedValuesText(std::string opening, const std::vector<RefusedValue>& refused);

}  // namespace zentrix::menu
