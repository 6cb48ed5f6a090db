/*
 * Defines the property table as two constexpr arrays of PropertyRow, the general rows and the item
 * rows, and hands them out as spans over static storage. The root-menu and submenu sets share the
 * item rows: the submenu set sees all 29, and the root-menu set sees only the prefix before the
 * first sub-only row. CountRootRows finds that prefix at compile time, and a static_assert guards
 * it. Only the general set has a file order, which maps stored positions to table positions. Key
 * lookups scan a span linearly, with or without case.
 */
#include "menu/properties/property_table.h"

#include <strings.h>

#include <iterator>

namespace zentrix::menu {
namespace {

// Texts in the table use "|" between alternatives and "," inside one alternative. A dependency
// lines these up by alternative: horizontal's triggers "true|false", keys
// "subshowPos,spacingY|spacingX" and values "down,0|0" pair trigger true with subshowPos down and
// spacingY 0, and trigger false with spacingX 0.
constexpr const char* kBool = "true|false";
constexpr const char* kHorizontalAlign = "left|center|right";
constexpr const char* kVerticalAlign = "top|center|bottom";
// showType is passed as kQuote, so a choice holding a space, such as "roll over", reaches the
// script as a string.
constexpr const char* kShowType = "click|roll over";
// The values subshowPos offers; horizontal's dependency names down, one of them.
constexpr const char* kDirection = "down|right";

// One "low,high" text shared by every offset-like row: the margins, the text offsets, the spacings
// and the four sub-only offsets. Its bounds are symmetric around 0.
constexpr const char* kOffsetRange = "-3276.7,3276.7";

// Short names for the last columns.
constexpr ScriptForm kOut = ScriptForm::kNotPassed;
// kQuote and kBare mark what the script passes. In the general table only showType and fadeSpeed
// are passed, and every other general row except transparent names a BuilderSetting instead.
constexpr ScriptForm kQuote = ScriptForm::kQuoted;
constexpr ScriptForm kBare = ScriptForm::kUnquoted;
// Every item row compares with case. kAnyCase is on bkColor and imgName only, so "0xffffff" equals
// the default "0xFFFFFF"; kSkip is on transparent only.
constexpr ValueCompare kCase = ValueCompare::kWithCase;
constexpr ValueCompare kAnyCase = ValueCompare::kIgnoringCase;
constexpr ValueCompare kSkip = ValueCompare::kNotCompared;
// Used by every item row and by the general rows transparent, showType and fadeSpeed, which feed
// no builder setting.
constexpr BuilderSetting kNoSet = BuilderSetting::kNone;
// Values of the subOnly column. The general rows carry kBoth because the column is read for item
// rows only. The four sub-only item rows have 0 in the root description column, since the
// root-menu set never shows them.
constexpr bool kBoth = false;
constexpr bool kSubOnly = true;

// clang-format off
constexpr PropertyRow kGeneralRows[] = {
  // key            group                  cap  desc sub kind            choices           range          range text         default      triggers  dependent keys                                dependent values      script  compare   builder setting                    sets
  {"stageWidth",   kGroupDirect,          89,  48,  0,  kEditorText,    "",               kRangeInteger, "1,2880",          "0",         "",       "",                                           "",                   kOut,   kCase,    BuilderSetting::kStageWidth,       kBoth},
  {"stageHeight",  kGroupDirect,          90,  49,  0,  kEditorText,    "",               kRangeInteger, "1,2880",          "0",         "",       "",                                           "",                   kOut,   kCase,    BuilderSetting::kStageHeight,      kBoth},
  {"leftMargin",   kGroupDirect,          91,  50,  0,  kEditorText,    "",               kRangeNumber,  kOffsetRange,      "0",         "",       "",                                           "",                   kOut,   kCase,    BuilderSetting::kLeftMargin,       kBoth},
  {"topMargin",    kGroupDirect,          92,  51,  0,  kEditorText,    "",               kRangeNumber,  kOffsetRange,      "0",         "",       "",                                           "",                   kOut,   kCase,    BuilderSetting::kTopMargin,        kBoth},
  {"bkColor",      kGroupDirect,          93,  52,  0,  kEditorColor,   "",               kRangeNone,    "",                "0xFFFFFF",  "",       "",                                           "",                   kOut,   kAnyCase, BuilderSetting::kBackgroundColor,  kBoth},
  {"transparent",  kGroupDirect,          101, 69,  0,  kEditorChoice,  kBool,            kRangeNone,    "",                "false",     "",       "",                                           "",                   kOut,   kSkip,    kNoSet,                            kBoth},
  {"imgName",      kGroupBackgroundImage, 94,  53,  0,  kEditorPicture, "",               kRangeNone,    "",                "",          "",       "imgStretchX,imgStretchY,imgAlignX,imgAlignY", "true,true,left,top", kOut,   kAnyCase, BuilderSetting::kBackgroundImage,  kBoth},
  {"imgStretchX",  kGroupBackgroundImage, 97,  56,  0,  kEditorChoice,  kBool,            kRangeNone,    "",                "false",     "true",   "imgAlignX",                                  "left",               kOut,   kCase,    BuilderSetting::kImageStretchX,    kBoth},
  {"imgStretchY",  kGroupBackgroundImage, 98,  57,  0,  kEditorChoice,  kBool,            kRangeNone,    "",                "false",     "true",   "imgAlignY",                                  "top",                kOut,   kCase,    BuilderSetting::kImageStretchY,    kBoth},
  {"imgAlignX",    kGroupBackgroundImage, 95,  54,  0,  kEditorChoice,  kHorizontalAlign, kRangeNone,    "",                "center",    "",       "",                                           "",                   kOut,   kCase,    BuilderSetting::kImageAlignX,      kBoth},
  {"imgAlignY",    kGroupBackgroundImage, 96,  55,  0,  kEditorChoice,  kVerticalAlign,   kRangeNone,    "",                "center",    "",       "",                                           "",                   kOut,   kCase,    BuilderSetting::kImageAlignY,      kBoth},
  {"showType",     kGroupDirect,          100, 59,  0,  kEditorChoice,  kShowType,        kRangeNone,    "",                "click",     "click",  "fadeSpeed",                                  "300",                kQuote, kCase,    kNoSet,                            kBoth},
  {"fadeSpeed",    kGroupDirect,          154, 155, 0,  kEditorText,    "",               kRangeNumber,  "0,32767",         "300",       "",       "",                                           "",                   kBare,  kCase,    kNoSet,                            kBoth},
};

// The script passes the item values in this order, after showType and fadeSpeed: the menu's item
// class (CCurItems.ReadLook) reads them by position.
constexpr PropertyRow kItemRows[] = {
  // key             group         cap  root sub  kind           choices           range          range text     default     triggers      dependent keys                 dependent values  script  compare builder  sets
  {"horizontal",    kGroupDirect, 102, 60,  202, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "true|false", "subshowPos,spacingY|spacingX", "down,0|0",       kBare,  kCase,  kNoSet,  kBoth},
  {"subshowPos",    kGroupDirect, 125, 61,  203, kEditorChoice, kDirection,       kRangeNone,    "",            "down",     "",           "",                            "",               kQuote, kCase,  kNoSet,  kBoth},
  {"alpha",         kGroupDirect, 99,  152, 153, kEditorText,   "",               kRangeInteger, "0,100",       "100",      "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"width",         kGroupDirect, 103, 62,  204, kEditorText,   "",               kRangeNumber,  "0.05,3276.7", "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"height",        kGroupDirect, 104, 63,  205, kEditorText,   "",               kRangeNumber,  "0.05,3276.7", "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"font",          kGroupText,   105, 64,  206, kEditorFont,   "",               kRangeNone,    "",            "Arial",    "",           "",                            "",               kQuote, kCase,  kNoSet,  kBoth},
  {"fontSize",      kGroupText,   106, 65,  207, kEditorText,   "",               kRangeInteger, "8,96",        "15",       "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"fontColor_n",   kGroupText,   107, 66,  208, kEditorColor,  "",               kRangeNone,    "",            "0xFFFFFF", "",           "",                            "",               kQuote, kCase,  kNoSet,  kBoth},
  {"fontColor_o",   kGroupText,   108, 67,  209, kEditorColor,  "",               kRangeNone,    "",            "0xFFFFFF", "",           "",                            "",               kQuote, kCase,  kNoSet,  kBoth},
  {"fontColor_p",   kGroupText,   109, 186, 210, kEditorColor,  "",               kRangeNone,    "",            "0xFFFFFF", "",           "",                            "",               kQuote, kCase,  kNoSet,  kBoth},
  {"alignX",        kGroupText,   116, 193, 217, kEditorChoice, kHorizontalAlign, kRangeNone,    "",            "center",   "",           "",                            "",               kQuote, kCase,  kNoSet,  kBoth},
  {"alignY",        kGroupText,   117, 194, 218, kEditorChoice, kVerticalAlign,   kRangeNone,    "",            "center",   "",           "",                            "",               kQuote, kCase,  kNoSet,  kBoth},
  {"fontBold_n",    kGroupText,   110, 187, 211, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"fontBold_o",    kGroupText,   111, 188, 212, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"fontBold_p",    kGroupText,   112, 189, 213, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"fontItalic_n",  kGroupText,   113, 190, 214, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"fontItalic_o",  kGroupText,   114, 191, 215, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"fontItalic_p",  kGroupText,   115, 192, 216, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"underline_n",   kGroupText,   118, 195, 219, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"underline_o",   kGroupText,   119, 196, 220, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"underline_p",   kGroupText,   120, 197, 221, kEditorChoice, kBool,            kRangeNone,    "",            "false",    "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"textXoff",      kGroupText,   123, 198, 222, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"textYoff",      kGroupText,   124, 199, 223, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"spacingX",      kGroupDirect, 121, 200, 224, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"spacingY",      kGroupDirect, 122, 201, 225, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kBoth},
  {"offsetItems_x", kGroupDirect, 126, 0,   226, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kSubOnly},
  {"offsetItems_y", kGroupDirect, 127, 0,   227, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kSubOnly},
  {"offsetRoot_x",  kGroupDirect, 135, 0,   228, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kSubOnly},
  {"offsetRoot_y",  kGroupDirect, 136, 0,   229, kEditorText,   "",               kRangeNumber,  kOffsetRange,  "0",        "",           "",                            "",               kBare,  kCase,  kNoSet,  kSubOnly},
};
// clang-format on

constexpr std::size_t kGeneralCount = std::size(kGeneralRows);
// kItemCount is 29, of which the last four, the offsets, are sub-only.
constexpr std::size_t kItemCount = std::size(kItemRows);

// The rows the root-menu set has: those before the first sub-only row; no other row may follow it.
constexpr std::size_t CountRootRows() {
  // The first loop counts the leading shared rows; with this table it stops at offsetItems_x,
  // giving 25.
  std::size_t count = 0;
  while (count < kItemCount && !kItemRows[count].subOnly) ++count;
  // A shared row after a sub-only one makes the result kItemCount + 1, which fails the
  // static_assert below at compile time. Without that, RootPropertyRows would either drop a shared
  // row or hand the root-menu set a sub-only one.
  for (std::size_t i = count; i < kItemCount; ++i)
    if (!kItemRows[i].subOnly) return kItemCount + 1;
  return count;
}
// Evaluated at compile time, so the root-menu row count cannot drift from the table.
constexpr std::size_t kRootCount = CountRootRows();
static_assert(kRootCount <= kItemCount, "the sub-only item rows come last");

// stageWidth, stageHeight, leftMargin, topMargin, bkColor, transparent, imgName, imgAlignX,
// imgAlignY, imgStretchX, imgStretchY, showType, fadeSpeed.
constexpr std::size_t kGeneralFileOrder[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12};
// File slot n holds table row kGeneralFileOrder[n]: slots 7 and 8 hold rows 9 and 10 (imgAlignX,
// imgAlignY), and slots 9 and 10 hold rows 7 and 8 (the stretch flags). The assert checks the
// length only, so a new general row also needs its index placed here by hand, where the file
// format expects it.
static_assert(std::size(kGeneralFileOrder) == kGeneralCount, "every general value has its place in a file");

}  // namespace

// The spans view static arrays, so callers such as CPropertySet may keep them for the program's
// lifetime.
std::span<const PropertyRow> GeneralPropertyRows() {
  return kGeneralRows;
}

// All 29 item rows, the superset that both item sets index into.
std::span<const PropertyRow> ItemPropertyRows() {
  return kItemRows;
}

// first(kRootCount) drops the trailing sub-only rows, so a position below 25 names the same
// property in the root-menu and submenu sets.
std::span<const PropertyRow> RootPropertyRows() {
  return std::span<const PropertyRow>(kItemRows).first(kRootCount);
}

// The submenu set takes every item row, the same span that ItemPropertyRows returns.
std::span<const PropertyRow> SubPropertyRows() {
  return kItemRows;
}

// Linear scan, and the first match wins. When ignoring case, the lengths are compared first so
// that strncasecmp, bounded by key.size(), cannot accept a longer row key that merely starts with
// key, such as "fontSize" for "font". The bound also means key need not be null-terminated.
const PropertyRow* FindPropertyRow(std::span<const PropertyRow> rows, std::string_view key, bool ignoreCase) {
  for (const PropertyRow& row : rows) {
    const std::string_view rowKey(row.key);
    if (ignoreCase ? rowKey.size() == key.size() && strncasecmp(row.key, key.data(), key.size()) == 0
                   : rowKey == key)
      return &row;
  }
  return nullptr;
}

// Positions into GeneralPropertyRows(), one per general value; CGeneralProperties hands this to
// the base as its file order.
std::span<const std::size_t> GeneralSerializationOrder() {
  return kGeneralFileOrder;
}

int PropertyCaptionId(const char* key) {
  // A null key returns 0 before a string_view is built from it, which would be undefined for null.
  if (key == nullptr) return 0;
  // General rows come first, then item rows; no key occurs in both, even ignoring case, so the
  // order does not change the result. Caption ids start at 89, so 0 is never a real caption.
  const PropertyRow* row = FindPropertyRow(kGeneralRows, key, true);
  if (row == nullptr) row = FindPropertyRow(kItemRows, key, true);
  return row != nullptr ? row->captionId : 0;
}

}  // namespace zentrix::menu
