#include "menu/config/config_numbers.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "menu/config/builder_settings.h"
#include "menu/config/config_strings.h"
#include "menu/data/menu_data.h"
#include "menu/properties/property_sets.h"
#include "menu/properties/property_table.h"
#include "menu/properties/script_number.h"
#include "platform/ui/string_table.h"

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

constexpr char kColourRule[] = "a colour 0xRRGGBB";

// Whether a choice row's value is one of its choices as the menu compares it: a flag the script
// passes bare is read ignoring case (CCurItems.Flag), a quoted choice as it is (the menu compares
// "click", "right", "top" with case).
bool IsChoiceOfRow(const PropertyRow& row, const CString& value) {
  const std::string_view choices(row.choices ? row.choices : "");
  std::size_t at = 0;
  for (;;) {
    const std::size_t bar = choices.find('|', at);
    const std::string_view choice = choices.substr(at, bar == std::string_view::npos ? bar : bar - at);
    const bool same = row.script == ScriptForm::kUnquoted
                          ? value.CompareNoCase(std::string(choice).c_str()) == 0
                          : value.view() == choice;
    if (same) return true;
    if (bar == std::string_view::npos) return false;
    at = bar + 1;
  }
}

// The choices of a row as a rule: "one of click, roll over".
std::string ChoiceRule(const PropertyRow& row) {
  std::string rule = "one of ";
  for (const char* c = row.choices; c && *c; ++c) rule += *c == '|' ? std::string(", ") : std::string(1, *c);
  return rule;
}

// Whether a row's value has a rule beyond its range: a value the script passes is at most
// kMaxScriptValueBytes long, and a choice the script passes is one of the row's choices.
bool ScriptTextFits(const PropertyRow& row, const CString& value) {
  if (row.script == ScriptForm::kNotPassed) return true;
  if (value.str().size() > kMaxScriptValueBytes) return false;
  return row.editorKind != kEditorChoice || IsChoiceOfRow(row, value);
}

// The rule a refused value of the row breaks. A number or a colour written longer than the script
// takes (`tooLong`) may still be one the row takes ("150.000..." for 150): its length is what is
// refused, and the rule says so first. The rules of texts and font names name their length; a
// choice that long is none of the row's.
std::string Rule(const PropertyRow& row, bool tooLong) {
  if (row.script != ScriptForm::kNotPassed && row.editorKind == kEditorChoice) return ChoiceRule(row);
  const std::string bytes = std::to_string(kMaxScriptValueBytes) + " bytes";
  if (row.editorKind == kEditorFont) return "a font name of at most " + bytes;
  const std::string length = tooLong ? "at most " + bytes + " long and " : std::string();
  if (row.editorKind == kEditorColor) return length + kColourRule;
  if (row.rangeType != kRangeInteger && row.rangeType != kRangeNumber) return "a text of at most " + bytes;
  const std::string_view range(row.range);
  const std::size_t comma = range.find(',');
  const std::string low(range.substr(0, comma)), high(range.substr(comma + 1));
  return length + (row.rangeType == kRangeInteger ? "a whole number from " : "a number from ") + low +
         " to " + high;
}

// The value the menu works with when the file's cannot be used: the builder's initial stage size,
// the size the menu's item class gives an item without one (the table's default size, 0, is no
// size an item can show with), the table's default for the others.
CString FallbackValue(const PropertyRow& row) {
  const CMenuBuilderSettings initial;
  const std::string_view key(row.key);
  CString text;
  if (key == "stageWidth")
    text.Format("%d", initial.stageWidth);
  else if (key == "stageHeight")
    text.Format("%d", initial.stageHeight);
  else if (key == "width")
    text = "120";
  else if (key == "height")
    text = "24";
  else
    text = row.defaultValue;
  return text;
}

// The element name of an item set in a configuration; empty for the general set.
std::string SetName(int setNumber) {
  RegisterTemplateConfigStrings();
  if (setNumber == kRootSet) return zentrix::ui::LoadString(kIdsConfigRootMenu);
  if (setNumber == kSubSet) return zentrix::ui::LoadString(kIdsConfigSubMenu);
  return {};
}

}  // namespace

bool ConfigNumberFits(int rangeType, const char* range, const CString& text) {
  if (rangeType != kRangeInteger && rangeType != kRangeNumber) return true;
  const std::optional<Bounds> bounds = RangeBounds(range);
  if (!bounds) return true;
  const std::optional<double> value = LeadingNumber(text, rangeType == kRangeInteger);
  return value && *value >= bounds->low && *value <= bounds->high;
}

bool ScriptNumberFits(int rangeType, const char* range, const CString& text) {
  if (rangeType != kRangeInteger && rangeType != kRangeNumber) return true;
  const std::optional<Bounds> bounds = RangeBounds(range);
  if (!bounds) return true;
  const std::optional<double> value = ScriptNumberValue(text);
  if (!value || *value < bounds->low || *value > bounds->high) return false;
  return rangeType != kRangeInteger || std::trunc(*value) == *value;
}

bool IsColourText(const CString& text) {
  std::string_view t = text.view();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.remove_prefix(2);
  if (t.empty()) return false;
  unsigned long value = 0;
  const auto [at, error] = std::from_chars(t.data(), t.data() + t.size(), value, 16);
  return error == std::errc() && at == t.data() + t.size() && value <= 0xFFFFFF;
}

std::optional<RefusedValue> CheckPropertyValue(const PropertyRow& row, const CString& value) {
  const bool fits = ScriptTextFits(row, value) && (row.editorKind == kEditorColor ? IsColourText(value)
                                                   : row.script == ScriptForm::kUnquoted
                                                       ? ScriptNumberFits(row.rangeType, row.range, value)
                                                       : ConfigNumberFits(row.rangeType, row.range, value));
  if (fits) return std::nullopt;
  const bool tooLong = row.script != ScriptForm::kNotPassed && value.str().size() > kMaxScriptValueBytes;
  return RefusedValue{{}, row.key, value.str(), Rule(row, tooLong), FallbackValue(row).str()};
}

std::optional<RefusedValue> CheckGeneralValue(std::string_view key, const CString& value) {
  const PropertyRow* row = FindPropertyRow(GeneralPropertyRows(), key, /*ignoreCase=*/false);
  return row ? CheckPropertyValue(*row, value) : std::nullopt;
}

std::vector<RefusedValue> ReplaceUnusableValues(CPropertySet& set) {
  std::vector<RefusedValue> refused;
  const std::span<const PropertyRow> rows = set.Rows();
  for (std::size_t i = 0; i < rows.size() && i < set.ValueCount(); ++i) {
    std::optional<RefusedValue> refusal = CheckPropertyValue(rows[i], set.ValueAt(i));
    if (!refusal) continue;
    refusal->set = SetName(set.SetNumber());
    set.SetValueAt(i, CString(refusal->used.c_str()));
    refused.push_back(std::move(*refusal));
  }
  return refused;
}

std::vector<RefusedValue> ReplaceUnusableValues(CMenuData& data) {
  std::vector<RefusedValue> refused;
  for (CPropertySet* set :
       {static_cast<CPropertySet*>(data.general.get()), static_cast<CPropertySet*>(data.rootMenu.get()),
        static_cast<CPropertySet*>(data.subMenu.get())}) {
    if (!set) continue;
    for (RefusedValue& value : ReplaceUnusableValues(*set)) refused.push_back(std::move(value));
  }
  return refused;
}

std::string RefusedValuesText(std::string opening, const std::vector<RefusedValue>& refused) {
  for (const RefusedValue& value : refused) {
    opening += "\n" + (value.set.empty() ? "" : value.set + " ") + value.key + " = \"" +
               ValueExcerpt(value.value) + "\" (it must be " + value.rule + "): " + value.used;
    // The row as the property panel names it, beside the key the file holds.
    const int captionId = PropertyCaptionId(value.key.c_str());
    const std::string caption = captionId == 0 ? std::string() : zentrix::ui::LoadString(captionId);
    if (!caption.empty()) opening += " (the row \"" + caption + "\")";
  }
  return opening;
}

}  // namespace zentrix::menu
