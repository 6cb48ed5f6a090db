/*
 * Checks the general, root-item and submenu property sets against fixed tables. Each descriptor
 * that CreateDescriptors(1) builds must match its row in key, group, editor kind, choices, range,
 * default value and dependency strings, and its description and caption must resolve through the
 * UI string table. Root and submenu rows share one table, and ItemSet expands it into full
 * expectations. Other tests cover the value store that a set shares with its descriptor list, the
 * style check in CreateDescriptors, deep cloning and the value comparison rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/properties/property_sets.h"
#include "menu/properties/property_table.h"
#include "menu/strings/menu_strings.h"
#include "platform/ui/string_table.h"

namespace {

using zentrix::menu::PropertyCaptionId;

// One expected descriptor: what CreateDescriptors(1) must produce.
struct Expected {
  // Set number: 1 for the general table; ItemSet is called with 2 for root and 3 for submenu.
  int set;
  // Position in the descriptor list, which matches the row's position in its table.
  int index;
  const char* key;
  int group;
  int captionId;
  const char* caption;
  int descriptionId;
  // Compared verbatim with the descriptor's editorKind.
  int kind;
  const char* choices;
  // Rows with 0 here have an empty range; the others give "min,max".
  int rangeType;
  const char* range;
  const char* value;  // the set's default
  // These three strings are compared verbatim, separators included.
  const char* triggers;
  const char* dependentKeys;
  const char* dependentValues;
};

// Choice lists are '|'-separated and shared by many rows; kOff is the "min,max" range used by
// every offset, margin and spacing row.
constexpr const char* B = "true|false";
constexpr const char* H = "left|center|right";
constexpr const char* V = "top|center|bottom";
constexpr const char* S = "click|roll over";
constexpr const char* D = "down|right";
constexpr const char* kOff = "-3276.7,3276.7";

// clang-format off
const std::vector<Expected> kGeneral = {
  {1, 0,  "stageWidth",  0, 89,  "Stage Width",      48,  0, "", 2, "1,2880",    "0",        "",      "", ""},
  {1, 1,  "stageHeight", 0, 90,  "Stage Height",     49,  0, "", 2, "1,2880",    "0",        "",      "", ""},
  {1, 2,  "leftMargin",  0, 91,  "Left Margin",      50,  0, "", 3, kOff,        "0",        "",      "", ""},
  {1, 3,  "topMargin",   0, 92,  "Top Margin",       51,  0, "", 3, kOff,        "0",        "",      "", ""},
  {1, 4,  "bkColor",     0, 93,  "Background Color", 52,  4, "", 0, "",          "0xFFFFFF", "",      "", ""},
  {1, 5,  "transparent", 0, 101, "Transparent",      69,  1, B,  0, "",          "false",    "",      "", ""},
  {1, 6,  "imgName",     1, 94,  "Image Name",       53,  9, "", 0, "",          "",         "",      "imgStretchX,imgStretchY,imgAlignX,imgAlignY", "true,true,left,top"},
  {1, 7,  "imgStretchX", 1, 97,  "Image Stretch(X)", 56,  1, B,  0, "",          "false",    "true",  "imgAlignX", "left"},
  {1, 8,  "imgStretchY", 1, 98,  "Image Stretch(Y)", 57,  1, B,  0, "",          "false",    "true",  "imgAlignY", "top"},
  {1, 9,  "imgAlignX",   1, 95,  "Image Align(X)",   54,  1, H,  0, "",          "center",   "",      "", ""},
  {1, 10, "imgAlignY",   1, 96,  "Image Align(Y)",   55,  1, V,  0, "",          "center",   "",      "", ""},
  {1, 11, "showType",    0, 100, "Show Type",        59,  1, S,  0, "",          "click",    "click", "fadeSpeed", "300"},
  {1, 12, "fadeSpeed",   0, 154, "Timer of fade",    155, 0, "", 3, "0,32767",   "300",      "",      "", ""},
};

// The item sets: root description, submenu description.
struct ItemRow {
  // rootDesc is 0 on the last four rows, but ItemSet(2, 25) never reads them: the root set has
  // only the first 25 of the 29 rows, so the four offset rows exist only in the submenu set.
  const char* key; int group; int captionId; const char* caption; int rootDesc; int subDesc; int kind;
  const char* choices; int rangeType; const char* range; const char* value;
};
const std::vector<ItemRow> kItems = {
  {"horizontal",    0, 102, "Horizontal",          60,  202, 1, B,  0, "",            "false"},
  {"subshowPos",    0, 125, "Sub Showed Position", 61,  203, 1, D,  0, "",            "down"},
  {"alpha",         0, 99,  "Alpha",               152, 153, 0, "", 2, "0,100",       "100"},
  {"width",         0, 103, "Width",               62,  204, 0, "", 3, "0.05,3276.7", "0"},
  {"height",        0, 104, "Height",              63,  205, 0, "", 3, "0.05,3276.7", "0"},
  {"font",          2, 105, "Font",                64,  206, 5, "", 0, "",            "Arial"},
  {"fontSize",      2, 106, "Font Size",           65,  207, 0, "", 2, "8,96",        "15"},
  {"fontColor_n",   2, 107, "Font Color Normal",   66,  208, 4, "", 0, "",            "0xFFFFFF"},
  {"fontColor_o",   2, 108, "Font Color Over",     67,  209, 4, "", 0, "",            "0xFFFFFF"},
  {"fontColor_p",   2, 109, "Font Color Press",    186, 210, 4, "", 0, "",            "0xFFFFFF"},
  {"alignX",        2, 116, "Text Align(X)",       193, 217, 1, H,  0, "",            "center"},
  {"alignY",        2, 117, "Text Align(Y)",       194, 218, 1, V,  0, "",            "center"},
  {"fontBold_n",    2, 110, "Font Bold Normal",    187, 211, 1, B,  0, "",            "false"},
  {"fontBold_o",    2, 111, "Font Bold Over",      188, 212, 1, B,  0, "",            "false"},
  {"fontBold_p",    2, 112, "Font Bold Press",     189, 213, 1, B,  0, "",            "false"},
  {"fontItalic_n",  2, 113, "Font Italic Normal",  190, 214, 1, B,  0, "",            "false"},
  {"fontItalic_o",  2, 114, "Font Italic Over",    191, 215, 1, B,  0, "",            "false"},
  {"fontItalic_p",  2, 115, "Font Italic Press",   192, 216, 1, B,  0, "",            "false"},
  {"underline_n",   2, 118, "Under Line Normal",   195, 219, 1, B,  0, "",            "false"},
  {"underline_o",   2, 119, "Under Line Over",     196, 220, 1, B,  0, "",            "false"},
  {"underline_p",   2, 120, "Under Line Press",    197, 221, 1, B,  0, "",            "false"},
  {"textXoff",      2, 123, "Text Offset(X)",      198, 222, 0, "", 3, kOff,          "0"},
  {"textYoff",      2, 124, "Text Offset(Y)",      199, 223, 0, "", 3, kOff,          "0"},
  {"spacingX",      0, 121, "Item Spacing(X)",     200, 224, 0, "", 3, kOff,          "0"},
  {"spacingY",      0, 122, "Item Spacing(Y)",     201, 225, 0, "", 3, kOff,          "0"},
  {"offsetItems_x", 0, 126, "Offset Items(X)",     0,   226, 0, "", 3, kOff,          "0"},
  {"offsetItems_y", 0, 127, "Offset Items(Y)",     0,   227, 0, "", 3, kOff,          "0"},
  {"offsetRoot_x",  0, 135, "Offset Root Item(X)", 0,   228, 0, "", 3, kOff,          "0"},
  {"offsetRoot_y",  0, 136, "Offset Root Item(Y)", 0,   229, 0, "", 3, kOff,          "0"},
};
// clang-format on

std::vector<Expected> ItemSet(int set, std::size_t count) {
  // Set 2 takes the root description id and any other set number takes the submenu one, e.g.
  // "alpha" gives 152 for root and 153 for submenu.
  std::vector<Expected> rows;
  for (std::size_t i = 0; i < count; ++i) {
    const ItemRow& r = kItems[i];
    // Copying into std::string makes this compare by content rather than by pointer; only the
    // "horizontal" row gets trigger and dependency strings.
    const bool horizontal = std::string(r.key) == "horizontal";
    rows.push_back({set, static_cast<int>(i), r.key, r.group, r.captionId, r.caption,
                    set == 2 ? r.rootDesc : r.subDesc, r.kind, r.choices, r.rangeType, r.range, r.value,
                    horizontal ? "true|false" : "", horizontal ? "subshowPos,spacingY|spacingX" : "",
                    horizontal ? "down,0|0" : ""});
  }
  return rows;
}

void ExpectDescriptors(const CPropertySet& set, const std::vector<Expected>& expected) {
  // ASSERT stops the test on a size mismatch, so list[i] below never indexes past the end.
  ASSERT_EQ(set.DescriptorCount(), static_cast<int>(expected.size()));
  const CPropertySet::DescriptorList list = set.Descriptors();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const CPropertyInf& d = *list[i];
    // Tags every failure in this iteration with its set and key.
    SCOPED_TRACE(std::string("set ") + std::to_string(e.set) + " key " + e.key);
    EXPECT_EQ(d.index, e.index);
    EXPECT_EQ(d.set, e.set);
    EXPECT_EQ(d.key, e.key);
    EXPECT_EQ(d.group, e.group);
    EXPECT_EQ(d.editorKind, e.kind);
    EXPECT_EQ(d.choices, e.choices);
    EXPECT_EQ(d.rangeType, e.rangeType);
    EXPECT_EQ(d.range, e.range);
    EXPECT_EQ(d.value, e.value);
    EXPECT_EQ(d.triggerValues, e.triggers);
    EXPECT_EQ(d.dependentKeys, e.dependentKeys);
    EXPECT_EQ(d.dependentValues, e.dependentValues);
    // Requires the id to exist before comparing texts, so a missing string cannot pass as an empty
    // description matching an empty load.
    ASSERT_TRUE(zentrix::ui::HasString(e.descriptionId));
    EXPECT_FALSE(d.description.IsEmpty());
    EXPECT_EQ(d.description.str(), zentrix::ui::LoadString(e.descriptionId));
    // The caption is not read from the descriptor; it is looked up by key and then loaded by id.
    EXPECT_EQ(PropertyCaptionId(e.key), e.captionId);
    EXPECT_EQ(zentrix::ui::LoadString(e.captionId), e.caption);
  }
}

// 13 general + 25 root + 29 submenu = 67; after creation, NextDescriptorIndex equals the number of
// descriptors built.
TEST(PropertySets, AllSixtySevenDescriptorsMatchTheTable) {
  CGeneralProperties general;
  CRootProperties root;
  CSubProperties sub;
  // Style 1 is the only style that builds descriptors (see the style-2 call below).
  general.CreateDescriptors(1);
  root.CreateDescriptors(1);
  sub.CreateDescriptors(1);
  ExpectDescriptors(general, kGeneral);
  ExpectDescriptors(root, ItemSet(2, 25));
  ExpectDescriptors(sub, ItemSet(3, 29));
  EXPECT_EQ(general.DescriptorCount() + root.DescriptorCount() + sub.DescriptorCount(), 67);
  EXPECT_EQ(general.NextDescriptorIndex(), 13);
  EXPECT_EQ(sub.NextDescriptorIndex(), 29);
}

TEST(PropertySets, DescriptionTextsAsWritten) {
  // Registers the menu strings before LoadString is called.
  zentrix::menu::RegisterMenuStrings();
  const std::vector<std::pair<UINT, std::string>> texts = {
      {155,
       "This property allows you to set the timer of items to fade when the \"Show Type\" is \"roll over\"."},
      {188, "This property enables you to set the bold font or not when mouse is over."},
      {216, "This property enables you to set the Italic font or not when mouse is down."},
      {219, "This property enables you to add under line or not when mouse is up."},
      {69,
       "This property allows you to set transparent of the flash background(this property is valid when "
       "Zentrix is "
       "published)."},
      {152, "This property enables you to set the root items' transparency."},
      {229, "This property enables you to set the vertical offset between subitem and root."},
  };
  // Streams the id so a failing comparison names the string.
  for (const auto& [id, text] : texts) EXPECT_EQ(zentrix::ui::LoadString(id), text) << id;
  // Caption lookup ignores case, so the upper-case key still finds fontColor_n's caption; an
  // unknown key gives 0.
  EXPECT_EQ(PropertyCaptionId("FONTCOLOR_N"), 107);
  EXPECT_EQ(PropertyCaptionId("nothing"), 0);
}

// SetValue rejects a key that differs only in case, and a key that belongs to another set
// ("horizontal" is an item property).
TEST(PropertySets, DescriptorsCarryTheCurrentValuesAndOnlyStyleOneHasThem) {
  CGeneralProperties general;
  ASSERT_TRUE(general.SetValue("stageWidth", "640"));
  EXPECT_FALSE(general.SetValue("StageWidth", "1"));  // keys compare with case
  EXPECT_FALSE(general.SetValue("horizontal", "true"));
  // Any style other than 1 leaves the list empty and the next index at 0.
  general.CreateDescriptors(2);
  EXPECT_EQ(general.DescriptorCount(), 0);
  EXPECT_EQ(general.NextDescriptorIndex(), 0);
  general.CreateDescriptors(1);
  // A value written before the list was built shows up in its descriptor.
  EXPECT_EQ(general.Descriptor(0)->value, "640");
  EXPECT_EQ(general.GetValue("stageWidth"), "640");
  // 13 is one past the last general descriptor; that index and -1 both give nullptr.
  EXPECT_EQ(general.Descriptor(13), nullptr);
  EXPECT_EQ(general.Descriptor(-1), nullptr);
  general.DeleteDescriptors();
  EXPECT_EQ(general.DescriptorCount(), 0);
}

// The set and its descriptor list share one value per property, so a write made either way is read
// back by the other.
TEST(PropertySets, AValueIsStoredOnceWhicheverWayItIsWritten) {
  CSubProperties sub;
  sub.CreateDescriptors(1);
  // Written by key after the list was made: the list shows it.
  ASSERT_TRUE(sub.SetValue("font", "Verdana"));
  // Index 5 is "font" in kItems order.
  EXPECT_EQ(sub.Descriptor(5)->value, "Verdana");
  EXPECT_EQ(sub.Descriptors()[5]->value, "Verdana");
  // Written through the list: the set holds it.
  EXPECT_TRUE(sub.SetDescriptorValue(28, "-2"));
  EXPECT_EQ(sub.GetValue("offsetRoot_y"), "-2");
  EXPECT_FALSE(sub.SetDescriptorValue(29, "x"));
  EXPECT_FALSE(sub.SetDescriptorValue(-1, "x"));
  // Without a list there is nothing to write through.
  CSubProperties bare;
  EXPECT_FALSE(bare.SetDescriptorValue(0, "true"));
  // The failed write leaves the default untouched.
  EXPECT_EQ(bare.GetValue("horizontal"), "false");
}

// After the submenu copy takes the root's set number and description, the two must be fully equal,
// so every other field of the first 25 rows is the same in both sets.
TEST(PropertySets, RootAndSubDescriptorsDifferOnlyInSetAndDescription) {
  CRootProperties root;
  CSubProperties sub;
  root.CreateDescriptors(1);
  sub.CreateDescriptors(1);
  // Loops over the root's 25 descriptors, which all have counterparts among the submenu's 29.
  for (int i = 0; i < root.DescriptorCount(); ++i) {
    CPropertyInf a = *root.Descriptor(i);
    CPropertyInf b = *sub.Descriptor(i);
    b.set = a.set;
    b.description = a.description;
    EXPECT_EQ(a, b) << a.key;
  }
}

// A clone has its own values and descriptors: the descriptor objects are distinct but have equal
// contents, and writes to the copy never reach the source.
TEST(PropertySets, ClonesAreIndependentDeepCopies) {
  CSubProperties sub;
  sub.SetValue("font", "Verdana");
  sub.CreateDescriptors(1);
  auto copy = sub.Clone();
  // The clone has 29 descriptors but reports 0 as its next index, while the source reports 29.
  EXPECT_EQ(copy->NextDescriptorIndex(), 0);
  ASSERT_EQ(copy->DescriptorCount(), 29);
  EXPECT_TRUE(copy->IsSameValues(sub));
  for (int i = 0; i < 29; ++i) {
    EXPECT_NE(copy->Descriptor(i), sub.Descriptor(i));
    EXPECT_EQ(*copy->Descriptor(i), *sub.Descriptor(i));
  }
  // Writing through the copy's list changes only the copy's store, so IsSameValues turns false.
  EXPECT_TRUE(copy->SetDescriptorValue(5, "Tahoma"));
  EXPECT_EQ(copy->GetValue("font"), "Tahoma");
  EXPECT_EQ(sub.Descriptor(5)->value, "Verdana");
  EXPECT_EQ(sub.GetValue("font"), "Verdana");
  EXPECT_FALSE(copy->IsSameValues(sub));

  // A single descriptor can be cloned as well and compares equal to its source.
  auto descriptorCopy = sub.Descriptor(0)->Clone();
  EXPECT_EQ(*descriptorCopy, *sub.Descriptor(0));
}

TEST(PropertySets, GeneralValueComparisonRules) {
  CGeneralProperties a;
  auto b = a.Clone();
  b->SetValue("bkColor", "0xffffff");
  b->SetValue("imgName", "");
  b->SetValue("transparent", "true");
  EXPECT_TRUE(a.IsSameValues(*b));  // colour and picture ignore case, transparent is not compared
  // showType compares with case, so "Click" differs from "click".
  b->SetValue("showType", "Click");
  EXPECT_FALSE(a.IsSameValues(*b));

  CRootProperties r1;
  CRootProperties r2;
  // Item fonts compare with case too: "arial" differs from the default "Arial".
  r2.SetValue("font", "arial");
  EXPECT_FALSE(r1.IsSameValues(r2));
}

}  // namespace
