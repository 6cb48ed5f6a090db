#include "menu/config/config_numbers.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "menu/config/builder_settings.h"
#include "menu/properties/property_table.h"

namespace zentrix::menu {
namespace {

// The value the builder reads from a text (its leading number, see builder_settings.h); nothing
// when the text does not begin with one.
std::optional<double> LeadingNumber(const CString& text, bool integer) {
  std::string_view t = text.view();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const bool number = !t.empty() && (digit(t[0]) || (!integer && t[0] == '.' && t.size() > 1 && digit(t[1])));
  if (!number) return std::nullopt;
  return integer ? static_cast<double>(ParseStageSize(text.GetString())) : ParseMargin(text.GetString());
}

// The whole text as a decimal number (a range bound of the table).
std::optional<double> WholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

struct Bounds {
  double low = 0, high = 0;
};

// "low,high" of a range text.
std::optional<Bounds> RangeBounds(const char* range) {
  const std::string_view text(range ? range : "");
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> low = WholeNumber(text.substr(0, comma));
  const std::optional<double> high = WholeNumber(text.substr(comma + 1));
  if (!low || !high) return std::nullopt;
  return Bounds{*low, *high};
}

std::string Rule(const PropertyRow& row) {
  const std::string_view range(row.range);
  const std::size_t comma = range.find(',');
  const std::string low(range.substr(0, comma)), high(range.substr(comma + 1));
  return (row.rangeType == kRangeInteger ? "a whole number from " : "a number from ") + low + " to " + high;
}

// The value the menu works with when the configuration's cannot be used: the builder's initial
// stage size and margins, the table's default for the others.
CString FallbackValue(const PropertyRow& row) {
  const CMenuBuilderSettings initial;
  const std::string_view key(row.key);
  CString text;
  if (key == "stageWidth")
    text.Format("%d", initial.stageWidth);
  else if (key == "stageHeight")
    text.Format("%d", initial.stageHeight);
  else
    text = row.defaultValue;
  return text;
}

}  // namespace

bool ConfigNumberFits(int rangeType, const char* range, const CString& text) {
  if (rangeType != kRangeInteger && rangeType != kRangeNumber) return true;
  const std::optional<Bounds> bounds = RangeBounds(range);
  if (!bounds) return true;
  const std::optional<double> value = LeadingNumber(text, rangeType == kRangeInteger);
  return value && *value >= bounds->low && *value <= bounds->high;
}

std::optional<RefusedConfigNumber> CheckConfigNumber(std::string_view key, const CString& value) {
  for (const PropertyRow& row : GeneralPropertyRows()) {
    if (key != row.key) continue;
    if (ConfigNumberFits(row.rangeType, row.range, value)) return std::nullopt;
    return RefusedConfigNumber{row.key, value.str(), Rule(row), FallbackValue(row).str()};
  }
  return std::nullopt;
}

}  // namespace zentrix::menu
