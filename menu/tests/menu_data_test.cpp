/*
 * Tests of CMenuData and CMenuItem on small trees built in memory. Each item owns its following
 * item through next and its submenu through firstChild, and the data's root is a blank item whose
 * next chain is the top level. SampleMenu builds the tree most tests start from. The tests check
 * defaults and counts, that Clone copies items and property sets instead of sharing them, which
 * edits IsSameTree notices, that IsSameItem looks at one item only, and that an item must be
 * unlinked before it is destroyed.
 */
#include <gtest/gtest.h>

#include "menu/data/menu_data.h"
#include "menu/properties/property_table.h"
#include "menu/tests/menu_test_support.h"

namespace {

using zentrix::menu::GeneralPropertyRows;
using zentrix::menu::RootPropertyRows;
using zentrix::menu::SubPropertyRows;
using zentrix::menu::testing::AddChild;
using zentrix::menu::testing::AppendItem;

// Root, then "Home" (with "News", "Archive" (with "2024")), "About", "Contact".
std::unique_ptr<CMenuData> SampleMenu() {
  auto data = std::make_unique<CMenuData>();
  data->templateName = "Blue\\Glass";
  data->orientation = 1;
  data->root = std::make_unique<CMenuItem>();
  // Appended after the blank root, Home is the first top-level item; AddChild then puts News and
  // Archive, in that order, into Home's submenu.
  CMenuItem* home = AppendItem(data->root.get(), "Home", "http://example.com/", "_self");
  AddChild(home, "News", "news.html", "_blank");
  CMenuItem* archive = AddChild(home, "Archive", "archive.html", "_blank");
  AddChild(archive, "2024", "2024.html", "main");
  // About follows Home, not Archive, so the top level is Home, About, Contact.
  CMenuItem* about = AppendItem(home, "About", "about.html", "_top");
  AppendItem(about, "Contact", "mailto:me@example.com", "_parent");
  data->general = std::make_unique<CGeneralProperties>();
  data->rootMenu = std::make_unique<CRootProperties>();
  data->subMenu = std::make_unique<CSubProperties>();
  // Called once the three property sets exist; the descriptor counts then equal the sizes of the
  // row tables.
  data->CreateDescriptors();
  return data;
}

TEST(MenuData, FreshDataHasItsDefaults) {
  CMenuData data;
  EXPECT_EQ(data.style, 1);
  EXPECT_EQ(data.orientation, 0);
  EXPECT_TRUE(data.templateName.IsEmpty());
  EXPECT_EQ(data.root, nullptr);
  EXPECT_EQ(data.general, nullptr);
  EXPECT_EQ(data.CountItems(), 0);
  EXPECT_EQ(data.GeneralDescriptorCount(), 0);
}

TEST(MenuData, CountsItemsAndChildren) {
  auto data = SampleMenu();
  // CountItems walks only the root's next chain: root, Home, About and Contact give 4, and News,
  // Archive and 2024 are not counted.
  EXPECT_EQ(data->CountItems(), 4);  // the root and three top-level items
  EXPECT_EQ(data->root->CountChildren(), 0);
  // Home's direct children are News and Archive; 2024 sits one level below and is not included.
  EXPECT_EQ(data->root->next->CountChildren(), 2);
  EXPECT_EQ(data->GeneralDescriptorCount(), static_cast<int>(GeneralPropertyRows().size()));
  EXPECT_EQ(data->RootDescriptorCount(), static_cast<int>(RootPropertyRows().size()));
  EXPECT_EQ(data->SubDescriptorCount(), static_cast<int>(SubPropertyRows().size()));
}

TEST(MenuData, CloneIsDeepAndEqual) {
  auto data = SampleMenu();
  data->style = 1;
  data->general->SetValue("stageWidth", "500");
  auto copy = data->Clone();
  EXPECT_EQ(copy->templateName, "Blue\\Glass");
  EXPECT_EQ(copy->orientation, 1);
  EXPECT_EQ(copy->CountItems(), 4);
  EXPECT_TRUE(copy->root->IsSameTree(*data->root));
  EXPECT_NE(copy->root->next.get(), data->root->next.get());
  // Each property set of the copy is a new object, while data compared with itself shares them, so
  // the check does look at identity.
  EXPECT_FALSE(copy->SharesPropertySets(*data));
  EXPECT_TRUE(data->SharesPropertySets(*data));
  EXPECT_EQ(copy->general->GetValue("stageWidth"), "500");
  EXPECT_EQ(copy->SubDescriptorCount(), static_cast<int>(SubPropertyRows().size()));

  // Changing the copy leaves the original alone.
  copy->root->next->firstChild->next->firstChild->text = "2025";
  // The path Home, Archive, 2024 in the original is untouched because the copy's items are
  // separate objects.
  EXPECT_EQ(data->root->next->firstChild->next->firstChild->text, "2024");
  EXPECT_FALSE(copy->root->IsSameTree(*data->root));
}

TEST(MenuData, CloneOfAMenuWithoutItemsIsTheRootAlone) {
  auto data = std::make_unique<CMenuData>();
  data->root = std::make_unique<CMenuItem>();
  data->general = std::make_unique<CGeneralProperties>();
  data->rootMenu = std::make_unique<CRootProperties>();
  data->subMenu = std::make_unique<CSubProperties>();
  // With only the blank root and defaults, the copy still counts that root and gets property sets
  // of its own.
  auto copy = data->Clone();
  EXPECT_EQ(copy->CountItems(), 1);
  EXPECT_NE(copy->general, nullptr);
  EXPECT_NE(copy->subMenu, nullptr);
}

TEST(MenuItem, CloneCopiesTheSubmenuButNotTheFollowingItems) {
  auto data = SampleMenu();
  const CMenuItem& home = *data->root->next;
  // Home's copy brings its whole submenu down to 2024 but stops before About.
  auto copy = home.Clone();
  EXPECT_EQ(copy->next, nullptr);
  EXPECT_EQ(copy->CountChildren(), 2);
  EXPECT_EQ(copy->firstChild->next->firstChild->text, "2024");
  EXPECT_EQ(copy->link, "http://example.com/");
}

// (change to make in the copy, whether the trees are still the same)
TEST(MenuItem, SameTreeRules) {
  struct Case {
    const char* name;
    void (*change)(CMenuItem& root);
    bool same;
  };
  // Letter case in link and target is ignored, while text and structure (submenus or items added
  // or removed) must match exactly.
  const Case cases[] = {
      {"unchanged", [](CMenuItem&) {}, true},
      {"link case", [](CMenuItem& r) { r.next->link = "HTTP://EXAMPLE.COM/"; }, true},
      {"target case", [](CMenuItem& r) { r.next->firstChild->target = "_BLANK"; }, true},
      {"text case", [](CMenuItem& r) { r.next->text = "home"; }, false},
      {"deep text", [](CMenuItem& r) { r.next->firstChild->next->firstChild->text = "2023"; }, false},
      {"link", [](CMenuItem& r) { r.next->next->link = "other.html"; }, false},
      {"submenu removed", [](CMenuItem& r) { r.next->firstChild->next->firstChild.reset(); }, false},
      {"submenu added", [](CMenuItem& r) { AddChild(r.next->next.get(), "Team"); }, false},
      {"item appended", [](CMenuItem& r) { AppendItem(r.next->next->next.get(), "More"); }, false},
  };
  auto original = SampleMenu();
  for (const Case& c : cases) {
    // A new clone for each case, so the changes never add up, and the comparison is made in both
    // directions.
    auto copy = original->Clone();
    c.change(*copy->root);
    EXPECT_EQ(copy->root->IsSameTree(*original->root), c.same) << c.name;
    EXPECT_EQ(original->root->IsSameTree(*copy->root), c.same) << c.name;
  }
}

TEST(MenuItem, AnItemWithASubmenuIsNeverTheSameAsOneWithout) {
  CMenuItem a;
  CMenuItem b;
  a.text = b.text = "x";
  AddChild(&a, "child");
  // The same text is not enough once only one side has a submenu.
  EXPECT_FALSE(a.IsSameTree(b));
  EXPECT_FALSE(a.IsSameItem(b));
}

TEST(MenuItem, SameItemIsShallow) {
  auto data = SampleMenu();
  auto copy = data->Clone();
  const CMenuItem& home = *data->root->next;
  const CMenuItem& homeCopy = *copy->root->next;
  // Both have a submenu and a next item: the children must be the very same objects.
  EXPECT_FALSE(home.IsSameItem(homeCopy));
  EXPECT_TRUE(home.IsSameItem(home));
  // Leaves without next items compare by text only.
  const CMenuItem& contact = *data->root->next->next->next;
  const CMenuItem& contactCopy = *copy->root->next->next->next;
  EXPECT_TRUE(contact.IsSameItem(contactCopy));
}

TEST(MenuItem, UnlinkedItemIsDestroyedAlone) {
  auto data = SampleMenu();
  // Remove "About": unlink it before it is destroyed.
  CMenuItem* home = data->root->next.get();
  std::unique_ptr<CMenuItem> about = std::move(home->next);
  // About owns Contact through its next pointer, so Contact is handed back to Home first;
  // resetting About before this would destroy Contact with it.
  home->next = std::move(about->next);
  about.reset();
  // Root, Home and Contact remain.
  EXPECT_EQ(data->CountItems(), 3);
  EXPECT_EQ(home->next->text, "Contact");
}

}  // namespace
