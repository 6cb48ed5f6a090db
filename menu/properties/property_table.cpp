#include "menu/properties/property_table.h"

#include <strings.h>

#include <array>

namespace zentrix::menu {
namespace {

constexpr const char* kBool = "true|false";
constexpr const char* kHorizontalAlign = "left|center|right";
constexpr const char* kVerticalAlign = "top|center|bottom";
constexpr const char* kShowType = "click|roll over";
constexpr const char* kDirection = "down|right";

constexpr const char* kOffsetRange = "-3276.7,3276.7";

// clang-format off
constexpr std::array<PropertyRow, kGeneralPropertyCount> kGeneralRows{{
  // key            group                  cap  desc sub kind            choices           range          range text         default      triggers  dependent keys                                dependent values
  {"stageWidth",   kGroupDirect,          89,  48,  0,  kEditorText,    "",               kRangeInteger, "1,2880",          "0",         "",       "",                                           ""},
  {"stageHeight",  kGroupDirect,          90,  49,  0,  kEditorText,    "",               kRangeInteger, "1,2880",          "0",         "",       "",                                           ""},
  {"leftMargin",   kGroupDirect,          91,  50,  0,  kEditorText,    "",               kRangeNumber,  kOffsetRange,      "0",         "",       "",                                           ""},
  {"topMargin",    kGroupDirect,          92,  51,  0,  kEditorText,    "",               kRangeNumber,  kOffsetRange,      "0",         "",       "",                                           ""},
  {"bkColor",      kGroupDirect,          93,  52,  0,  kEditorColor,   "",               kRangeNone,    "",                "0xFFFFFF",  "",       "",                                           ""},
  {"transparent",  kGroupDirect,          101, 69,  0,  kEditorChoice,  kBool,            kRangeNone,    "",                "false",     "",       "",                                           ""},
  {"imgName",      kGroupBackgroundImage, 94,  53,  0,  kEditorPicture, "",               kRangeNone,    "",                "",          "",       "imgStretchX,imgStretchY,imgAlignX,imgAlignY", "true,true,left,top"},
  {"imgStretchX",  kGroupBackgroundImage, 97,  56,  0,  kEditorChoice,  kBool,            kRangeNone,    "",                "false",     "true",   "imgAlignX",                                  "left"},
  {"imgStretchY",  kGroupBackgroundImage, 98,  57,  0,  kEditorChoice,  kBool,            kRangeNone,    "",                "false",     "true",   "imgAlignY",                                  "top"},
  {"imgAlignX",    kGroupBackgroundImage, 95,  54,  0,  kEditorChoice,  kHorizontalAlign, kRangeNone,    "",                "center",    "",       "",                                           ""},
  {"imgAlignY",    kGroupBackgroundImage, 96,  55,  0,  kEditorChoice,  kVerticalAlign,   kRangeNone,    "",                "center",    "",       "",                                           ""},
  {"showType",     kGroupDirect,          100, 59,  0,  kEditorChoice,  kShowType,        kRangeNone,    "",                "click",     "click",  "fadeSpeed",                                  "300"},
  {"fadeSpeed",    kGroupDirect,          154, 155, 0,  kEditorText,    "",               kRangeNumber,  "0,32767",         "300",       "",       "",                                           ""},
}};

constexpr std::array<PropertyRow, kSubPropertyCount> kItemRows{{
  // key             group         cap  root sub  kind           choices           range          range text     default     triggers      dependent keys               dependent values
  {"horizontal",    kGroupDirect, 102, 60,  202, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "true|false", "subshowPos,spacingY|spacingX", "down,0|0"},
  {"subshowPos",    kGroupDirect, 125, 61,  203, kEditorChoice, kDirection,       kRangeNone,    "",            "down",     "",           "",                          ""},
  {"alpha",         kGroupDirect, 99,  152, 153, kEditorText,   "",               kRangeInteger, "0,100",       "100",      "",           "",                          ""},
  {"width",         kGroupDirect, 103, 62,  204, kEditorText,   "",               kRangeNumber,  "0.05,3276.7", "0",        "",           "",                          ""},
  {"height",        kGroupDirect, 104, 63,  205, kEditorText,   "",               kRangeNumber,  "0.05,3276.7", "0",        "",           "",                          ""},
  {"font",          kGroupText,   105, 64,  206, kEditorFont,   "",               kRangeNone,    "",            "Arial",    "",           "",                          ""},
  {"fontSize",      kGroupText,   106, 65,  207, kEditorText,   "",               kRangeInteger, "8,96",        "15",       "",           "",                          ""},
  {"fontColor_n",   kGroupText,   107, 66,  208, kEditorColor,  "",               kRangeNone,    "",            "0xFFFFFF", "",           "",                          ""},
  {"fontColor_o",   kGroupText,   108, 67,  209, kEditorColor,  "",               kRangeNone,    "",            "0xFFFFFF", "",           "",                          ""},
  {"fontColor_p",   kGroupText,   109, 186, 210, kEditorColor,  "",               kRangeNone,    "",            "0xFFFFFF", "",           "",                          ""},
  {"alignX",        kGroupText,   116, 193, 217, kEditorChoice, kHorizontalAlign, kRangeNone,    "",            "center",   "",           "",                          ""},
  {"alignY",        kGroupText,   117, 194, 218, kEditorChoice, kVerticalAlign,   kRangeNone,    "",            "center",   "",           "",                          ""},
  {"fontBold_n",    kGroupText,   110, 187, 211, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"fontBold_o",    kGroupText,   111, 188, 212, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"fontBold_p",    kGroupText,   112, 189, 213, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"fontItalic_n",  kGroupText,   113, 190, 214, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"fontItalic_o",  kGroupText,   114, 191, 215, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"fontItalic_p",  kGroupText,   115, 192, 216, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"underline_n",   kGroupText,   118, 195, 219, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"underline_o",   kGroupText,   119, 196, 220, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"underline_p",   kGroupText,   120, 197, 221, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                          ""},
  {"textXoff",      kGroupText,   123, 198, 222, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
  {"textYoff",      kGroupText,   124, 199, 223, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
  {"spacingX",      kGroupDirect, 121, 200, 224, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
  {"spacingY",      kGroupDirect, 122, 201, 225, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
  {"offsetItems_x", kGroupDirect, 126, 0,   226, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
  {"offsetItems_y", kGroupDirect, 127, 0,   227, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
  {"offsetRoot_x",  kGroupDirect, 135, 0,   228, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
  {"offsetRoot_y",  kGroupDirect, 136, 0,   229, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                          ""},
}};
// clang-format on

// stageWidth, stageHeight, leftMargin, topMargin, bkColor, transparent, imgName, imgAlignX,
// imgAlignY, imgStretchX, imgStretchY, showType, fadeSpeed.
constexpr std::array<std::size_t, kGeneralPropertyCount> kGeneralFileOrder{0, 1,  2, 3, 4,  5, 6,
                                                                           9, 10, 7, 8, 11, 12};

}  // namespace

std::span<const PropertyRow> GeneralPropertyRows() {
  return kGeneralRows;
}

std::span<const PropertyRow> ItemPropertyRows() {
  return kItemRows;
}

std::span<const std::size_t> GeneralSerializationOrder() {
  return kGeneralFileOrder;
}

int PropertyCaptionId(const char* key) {
  if (key == nullptr) return 0;
  for (const PropertyRow& row : kGeneralRows) {
    if (strcasecmp(row.key, key) == 0) return row.captionId;
  }
  for (const PropertyRow& row : kItemRows) {
    if (strcasecmp(row.key, key) == 0) return row.captionId;
  }
  return 0;
}

}  // namespace zentrix::menu
