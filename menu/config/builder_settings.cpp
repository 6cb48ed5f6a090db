#include "menu/config/builder_settings.h"

#include <cmath>
#include <string>

#include "platform/mfc/number_parse.h"

namespace zentrix::menu {
namespace {

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool IsSpace(char ch) {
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
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (IsDigit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, digits = true;
  }
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (IsDigit(*exponent)) {
      p = exponent;
      while (IsDigit(*p)) ++p;
    }
  }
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
  return (colour & 0xFF000000u) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

DWORD ParseColour(const char* text) {
  return ColourToBgr(static_cast<DWORD>(mfc::ParseLong(text, nullptr, 16)));
}

bool CMenuBuilderSettings::ApplyGeneralValue(std::string_view key, const CString& text) {
  const auto setIf = [](int& field, std::optional<int> value) {
    if (value) field = *value;
  };
  if (key == "stageWidth") {
    stageWidth = ParseStageSize(text);
  } else if (key == "stageHeight") {
    stageHeight = ParseStageSize(text);
  } else if (key == "leftMargin") {
    leftMargin = ParseMargin(text);
  } else if (key == "topMargin") {
    topMargin = ParseMargin(text);
  } else if (key == "bkColor") {
    backgroundColor = ParseColour(text);
  } else if (key == "imgName") {
    imagePath = text;
  } else if (key == "imgAlignX") {
    setIf(imageAlignX, ParseImageAlignX(text));
  } else if (key == "imgAlignY") {
    setIf(imageAlignY, ParseImageAlignY(text));
  } else if (key == "imgStretchX") {
    setIf(imageStretchX, ParseImageStretch(text));
  } else if (key == "imgStretchY") {
    setIf(imageStretchY, ParseImageStretch(text));
  } else {
    return false;
  }
  return true;
}

}  // namespace zentrix::menu
