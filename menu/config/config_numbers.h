#pragma once
// The numbers a template configuration gives its general properties, checked against the
// property table's ranges as the builder reads them (the text's leading number): a value that does
// not begin with a number, or whose number is outside its range (a stage of 0 or 100000 pixels, a
// margin of 1e9), is replaced by the value the menu works with by default, and reported with the
// key and the value the configuration gave. Only values a configuration gives are checked.
#include <optional>
#include <string>
#include <string_view>

#include "platform/mfc/cstring.h"

namespace zentrix::menu {

struct RefusedConfigNumber {
  std::string key;
  std::string value;  // as the configuration gave it
  std::string rule;   // "a whole number from 1 to 2880", "a number from -3276.7 to 3276.7"
  std::string used;   // the value used instead
};

// Whether a value text passes its row's range: its leading integer or number exists and lies within
// the bounds (included); rows without a range always pass.
bool ConfigNumberFits(int rangeType, const char* range, const CString& text);

// The refusal of a general property's value from a configuration (the key compared with case),
// with the value to use instead (for the stage size, the builder's own initial values; the table's
// default for the others); nothing when the value passes or the key has no range.
std::optional<RefusedConfigNumber> CheckConfigNumber(std::string_view key, const CString& value);

}  // namespace zentrix::menu
