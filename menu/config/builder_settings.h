#pragma once
// The menu builder's stage and background settings: the fields that the template configuration
// and the general properties set, with the text rules that turn a property's value text into a
// field. The builder owns one of these; its setters apply the same rules and then update the
// template movie.
#include <optional>
#include <string_view>

#include "menu/properties/property_table.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

namespace zentrix::menu {

struct CMenuBuilderSettings {
  int imageStretchX = 0;  // 1: the background picture is stretched to the stage width
  int imageStretchY = 0;  // 1: stretched to the stage height
  int stageWidth = 300;   // pixels
  int stageHeight = 400;
  int imageAlignX = 0;      // 0 left, 1 centre, 2 right
  int imageAlignY = 0;      // 0 top, 1 centre, 2 bottom
  double leftMargin = 0.0;  // position of the base clip on the stage, pixels
  double topMargin = 0.0;
  DWORD backgroundColor = 0xFFFFFF;  // red in the lowest byte, then green, then blue
  CString imagePath;                 // the background picture; empty: none

  bool operator==(const CMenuBuilderSettings&) const = default;

  // Sets the field that a general property feeds (its row's builder setting) from the property's
  // value text: stageWidth, stageHeight, leftMargin, topMargin, bkColor, imgName, imgAlignX,
  // imgAlignY, imgStretchX, imgStretchY (keys compared with case). A text the rule cannot read (an
  // alignment or stretch text it does not know) leaves the field as it was. False for a key that
  // feeds no field.
  bool ApplyGeneralValue(std::string_view key, const CString& text);
  // The same for a setting; false for kNone.
  bool Apply(BuilderSetting setting, const CString& text);
};

// A stage size: the text's leading decimal integer (white space, sign, digits; 0 when none;
// saturating at the int range).
int ParseStageSize(const char* text);

// A margin: the text's leading decimal number (sign, digits, decimal point, exponent; 0 when
// none). Only the decimal form is read (no hexadecimal, "inf" or "nan"); a magnitude too large for
// a double gives 0, so a margin is always finite.
double ParseMargin(const char* text);

// "left" 0, "center" 1, "right" 2, ignoring case; nullopt for any other text.
std::optional<int> ParseImageAlignX(const char* text);
// "top" 0, "center" 1, "bottom" 2, ignoring case; nullopt for any other text.
std::optional<int> ParseImageAlignY(const char* text);
// "true" 1, "false" 0, ignoring case; nullopt for any other text.
std::optional<int> ParseImageStretch(const char* text);

// A colour text: a hexadecimal red-green-blue number (white space, sign, optional "0x", digits up
// to the first other character; 0 when none; above 0x7FFFFFFF taken as 0x7FFFFFFF), turned into a
// colour with red in the lowest byte; the top byte is kept. "0xFF0000" gives 0x0000FF.
DWORD ParseColour(const char* text);
// The same exchange of the lowest and third bytes on a number.
DWORD ColourToBgr(DWORD colour);

}  // namespace zentrix::menu
