#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/layout/menu_layout.h"
#include "menu/tests/menu_test_support.h"

namespace zentrix::menu {
namespace {

using testing::AddChild;
using testing::AppendItem;

struct Expected {
  const char* text;
  const char* opener;  // "" at the top level
  int level;
  double x, y, width, height;
};

std::unique_ptr<CMenuData> ThreeLevels() {
  auto data = testing::EmptyMenuData();
  data->general->SetValue("leftMargin", "10");
  data->general->SetValue("topMargin", "5");
  CRootProperties& root = *data->rootMenu;
  root.SetValue("width", "100");
  root.SetValue("height", "20");
  root.SetValue("spacingY", "2");
  root.SetValue("subshowPos", "right");
  CSubProperties& sub = *data->subMenu;
  sub.SetValue("width", "80");
  sub.SetValue("height", "18");
  sub.SetValue("spacingY", "1");
  sub.SetValue("offsetRoot_x", "3");
  sub.SetValue("offsetItems_y", "5");
  CMenuItem* a = AppendItem(data->root.get(), "A");
  AddChild(a, "A1");
  AddChild(AddChild(a, "A2"), "A2x");
  AppendItem(a, "B");
  return data;
}

void ExpectBoxes(const CMenuData& data, const std::vector<Expected>& expected) {
  const std::vector<ItemBox> boxes = LayOutMenu(data);
  ASSERT_EQ(boxes.size(), expected.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const ItemBox& box = boxes[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.text);
    EXPECT_EQ(box.item->text, e.text);
    EXPECT_EQ(box.opener ? box.opener->text : CString(), e.opener);
    EXPECT_EQ(box.level, e.level);
    EXPECT_EQ(box.x, e.x);
    EXPECT_EQ(box.y, e.y);
    EXPECT_EQ(box.width, e.width);
    EXPECT_EQ(box.height, e.height);
  }
}

TEST(MenuLayout, LevelsFollowTheirSetsAndSubmenusOpenBesideOrBelowTheirItem) {
  auto data = ThreeLevels();
  // The top level in a column from the margins; A's submenu to its right, moved by the submenu's
  // root offset; A2's below A2 (the submenu set opens down), moved by the items offset.
  ExpectBoxes(*data, {{"A", "", 1, 10, 5, 100, 20},
                      {"B", "", 1, 10, 27, 100, 20},
                      {"A1", "A", 2, 113, 5, 80, 18},
                      {"A2", "A", 2, 113, 24, 80, 18},
                      {"A2x", "A2", 3, 113, 47, 80, 18}});

  // A horizontal top level: a row, spaced by spacingX; its submenus open below.
  data->rootMenu->SetValue("horizontal", "true");
  data->rootMenu->SetValue("subshowPos", "down");
  data->rootMenu->SetValue("spacingX", "4");
  ExpectBoxes(*data, {{"A", "", 1, 10, 5, 100, 20},
                      {"B", "", 1, 114, 5, 100, 20},
                      {"A1", "A", 2, 13, 25, 80, 18},
                      {"A2", "A", 2, 13, 44, 80, 18},
                      {"A2x", "A2", 3, 13, 67, 80, 18}});
}

TEST(MenuLayout, FlagsAndDirectionsAreReadAsTheMovieReadsThem) {
  // The script passes "True" as a name the item class does not take for yes, and the base class
  // opens a submenu to the right only for "right" itself.
  auto data = ThreeLevels();
  data->rootMenu->SetValue("horizontal", "True");
  data->rootMenu->SetValue("subshowPos", "Right");
  const std::vector<ItemBox> boxes = LayOutMenu(*data);
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[1].x, 10);  // B under A
  EXPECT_EQ(boxes[1].y, 27);
  EXPECT_EQ(boxes[2].x, 13);  // A1 below A
  EXPECT_EQ(boxes[2].y, 25);

  data->rootMenu->SetValue("horizontal", " true ");
  EXPECT_EQ(LayOutMenu(*data)[1].x, 110);
}

TEST(MenuLayout, NoItemsOrNoSetsGiveNoBoxes) {
  auto data = ThreeLevels();
  data->subMenu.reset();
  EXPECT_TRUE(LayOutMenu(*data).empty());
  EXPECT_TRUE(LayOutMenu(CMenuData()).empty());
}

}  // namespace
}  // namespace zentrix::menu
