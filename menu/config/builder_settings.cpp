/*
 * Turns a general property's value text into a field of CMenuBuilderSettings. ApplyGeneralValue
 * finds the key's row with a case-sensitive lookup and hands the row's setting to Apply, which
 * picks the parser for that field. Numbers and colours always overwrite their field, while
 * alignment and stretch words change it only when recognised.
 */
#include "menu/config/builder_settings.h"

#include <cmath>
#include <string>

#include "platform/mfc/number_parse.h"

namespace zentrix::menu {
namespace {

bool IsDecimalDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool IsSpace(char ch) {
  // Space plus the characters tab through carriage return, the same set the C locale treats as
  // white space.
  return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

}  // namespace

int ParseStageSize(const char* text) {
  return mfc::ParseInt(text);
}

double ParseMargin(const char* text) {
  if (!text) return 0.0;
  // Take the decimal prefix: sign, digits, point, digits, and an exponent only when it has digits.
  const char* p = text;
  while (IsSpace(*p)) ++p;
  // start is taken after the blanks but before the sign, so the sign goes into the copy handed to
  // ParseDouble.
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (IsDecimalDigit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (IsDecimalDigit(*p)) ++p, digits = true;
  }
  // A sign or point with no digit, such as "-" or ".", reads as 0.
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    // An 'e' without digits after it ends the number: "12e" reads 12, while "1.5e3" reads 1500.
    if (IsDecimalDigit(*exponent)) {
      p = exponent;
      while (IsDecimalDigit(*p)) ++p;
    }
  }
  // The prefix is copied so the parser sees nothing past it; a result that is not finite becomes
  // 0.
  const double value = mfc::ParseDouble(std::string(start, p).c_str());
  return std::isfinite(value) ? value : 0.0;
}

std::optional<int> ParseImageAlignX(const char* text) {
  const CString value(text);
  if (value.CompareNoCase("left") == 0) return 0;
  if (value.CompareNoCase("center") == 0) return 1;
  if (value.CompareNoCase("right") == 0) return 2;
  return std::nullopt;
}

std::optional<int> ParseImageAlignY(const char* text) {
  const CString value(text);
  if (value.CompareNoCase("top") == 0) return 0;
  if (value.CompareNoCase("center") == 0) return 1;
  if (value.CompareNoCase("bottom") == 0) return 2;
  return std::nullopt;
}

std::optional<int> ParseImageStretch(const char* text) {
  const CString value(text);
  if (value.CompareNoCase("true") == 0) return 1;
  if (value.CompareNoCase("false") == 0) return 0;
  return std::nullopt;
}

DWORD ColourToBgr(DWORD colour) {
  // Swaps the lowest and third bytes, keeping the top and second: 0x80112233 becomes 0x80332211.
  return (colour & 0xFF000000u) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

DWORD ParseColour(const char* text) {
  return ColourToBgr(static_cast<DWORD>(mfc::ParseLong(text, nullptr, 16)));
}

bool CMenuBuilderSettings::ApplyGeneralValue(std::string_view key, const CString& text) {
  const PropertyRow* row = FindPropertyRow(GeneralPropertyRows(), key, /*ignoreCase=*/false);
  return row != nullptr && Apply(row->builder, text);
}

bool CMenuBuilderSettings::Apply(BuilderSetting setting, const CString& text) {
  // setIf leaves the field untouched when the parser returned nullopt.
  const auto setIf = [](int& field, std::optional<int> value) {
    if (value) field = *value;
  };
  switch (setting) {
    case BuilderSetting::kStageWidth:
      stageWidth = ParseStageSize(text);
      return true;
    case BuilderSetting::kStageHeight:
      stageHeight = ParseStageSize(text);
      return true;
    case BuilderSetting::kLeftMargin:
      leftMargin = ParseMargin(text);
      return true;
    case BuilderSetting::kTopMargin:
      topMargin = ParseMargin(text);
      return true;
    case BuilderSetting::kBackgroundColor:
      backgroundColor = ParseColour(text);
      return true;
    case BuilderSetting::kBackgroundImage:
      imagePath = text;
      return true;
    case BuilderSetting::kImageAlignX:
      setIf(imageAlignX, ParseImageAlignX(text));
      return true;
    case BuilderSetting::kImageAlignY:
      setIf(imageAlignY, ParseImageAlignY(text));
      return true;
    case BuilderSetting::kImageStretchX:
      setIf(imageStretchX, ParseImageStretch(text));
      return true;
    case BuilderSetting::kImageStretchY:
      setIf(imageStretchY, ParseImageStretch(text));
      return true;
    case BuilderSetting::kNone:
      break;
  }
  return false;
}

}  // namespace zentrix::menu
