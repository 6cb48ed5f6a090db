// Snapshots of the menu data: what they share with the snapshot before them, that they give back the
// data exactly, and that nothing done to the data afterwards reaches them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "menu/builder/menu_script.h"
#include "menu/data/menu_snapshot.h"
#include "menu/tests/menu_test_support.h"

namespace zentrix::menu {
namespace {

using testing::AddChild;
using testing::AppendItem;

// Every field of every item, exactly: "text|link|target" with the submenu in brackets.
std::string Describe(const CMenuItem* first) {
  std::string out;
  for (const CMenuItem* item = first; item; item = item->next.get()) {
    out += item->text.str() + "|" + item->link.str() + "|" + item->target.str();
    if (item->firstChild) out += "[" + Describe(item->firstChild.get()) + "]";
    out += " ";
  }
  return out;
}

std::string Describe(const CMenuData& data) {
  return data.root ? Describe(data.root->next.get()) : "no root";
}

// Ten items I0..I9 with links http://i0.., I3 with a submenu c0, c1 and c1 with d0.
std::unique_ptr<CMenuData> TenItems() {
  auto data = std::make_unique<CMenuData>();
  data->templateName = "Ocean";
  data->general = std::make_unique<CGeneralProperties>();
  data->rootMenu = std::make_unique<CRootProperties>();
  data->subMenu = std::make_unique<CSubProperties>();
  data->CreateDescriptors();
  data->root = std::make_unique<CMenuItem>();
  CMenuItem* last = data->root.get();
  for (int n = 0; n < 10; ++n) {
    const std::string text = "I" + std::to_string(n);
    last = AppendItem(last, text.c_str(), ("http://i" + std::to_string(n)).c_str(), "_self");
    if (n == 3) {
      AddChild(last, "c0", "c0.html");
      AddChild(AddChild(last, "c1", "c1.html"), "d0", "d0.html");
    }
  }
  return data;
}

CMenuItem* At(CMenuData& data, int position) {
  CMenuItem* item = data.root->next.get();
  while (position-- > 0) item = item->next.get();
  return item;
}

// For each item of `after`: S when it is the very item object of `before`, C when it is a copy.
std::string Sharing(const CMenuSnapshot& before, const CMenuSnapshot& after) {
  std::set<const CMenuItem*> old;
  for (const CMenuItem* item : before.Items()) old.insert(item);
  std::string out;
  for (const CMenuItem* item : after.Items()) out += old.count(item) ? 'S' : 'C';
  return out;
}

std::set<const CMenuItem*> ItemsOf(const CMenuData& data) {
  std::set<const CMenuItem*> items;
  for (const CMenuItem* item = data.root->next.get(); item; item = item->next.get()) items.insert(item);
  return items;
}

// For each item of `made`: S when it is one of the `old` item objects, C when it is a copy.
std::string Moved(const std::set<const CMenuItem*>& old, const CMenuData& made) {
  std::string out;
  for (const CMenuItem* item = made.root->next.get(); item; item = item->next.get())
    out += old.count(item) ? 'S' : 'C';
  return out;
}

TEST(MenuSnapshot, AnEditCopiesWhatItChangedAndSharesTheRest) {
  const struct {
    const char* name;
    std::function<void(CMenuData&)> change;
    const char* sharing;
  } cases[] = {
      {"nothing", [](CMenuData&) {}, "SSSSSSSSSS"},
      {"a text", [](CMenuData& d) { At(d, 5)->text = "renamed"; }, "SSSSSCSSSS"},
      {"a link's letter case", [](CMenuData& d) { At(d, 2)->link = "HTTP://i2"; }, "SSCSSSSSSS"},
      {"a target", [](CMenuData& d) { At(d, 9)->target = "_blank"; }, "SSSSSSSSSC"},
      {"a text two levels down", [](CMenuData& d) { At(d, 3)->firstChild->next->firstChild->text = "d1"; },
       "SSSCSSSSSS"},
      {"a child added", [](CMenuData& d) { AddChild(At(d, 0), "new"); }, "CSSSSSSSSS"},
      {"a submenu removed", [](CMenuData& d) { At(d, 3)->firstChild.reset(); }, "SSSCSSSSSS"},
      {"an item inserted",
       [](CMenuData& d) {
         auto added = std::make_unique<CMenuItem>();
         added->text = "new";
         added->next = std::move(At(d, 4)->next);
         At(d, 4)->next = std::move(added);
       },
       "SSSSSCSSSSS"},
      {"the first item removed", [](CMenuData& d) { d.root->next = std::move(d.root->next->next); },
       "SSSSSSSSS"},
      {"two items swapped",
       [](CMenuData& d) {
         std::unique_ptr<CMenuItem> six = std::move(At(d, 5)->next);
         std::unique_ptr<CMenuItem> seven = std::move(six->next);
         six->next = std::move(seven->next);
         seven->next = std::move(six);
         At(d, 5)->next = std::move(seven);
       },
       "SSSSSSCCSS"},
      {"every item removed", [](CMenuData& d) { d.root->next.reset(); }, ""},
      {"a property value", [](CMenuData& d) { d.general->SetValue("stageWidth", "640"); }, "SSSSSSSSSS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMenuData> data = TenItems();
    const auto before = CMenuSnapshot::Take(*data);
    const std::string described = Describe(*data);
    c.change(*data);
    const auto after = CMenuSnapshot::Take(*data, before.get());
    EXPECT_EQ(Sharing(*before, *after), c.sharing);
    // The new snapshot gives back the changed data, the old one the data as it was.
    EXPECT_EQ(Describe(*after->ToData()), Describe(*data));
    EXPECT_EQ(Describe(*before->ToData()), described);
    EXPECT_EQ(after->Head().general->GetValue("stageWidth"), data->general->GetValue("stageWidth"));
    EXPECT_EQ(GenerateMenuScriptText(*after).str(), GenerateMenuScriptText(*data).str());
    EXPECT_EQ(after->CountItems(), data->CountItems());
    // The way back from the changed data and forth again, as Undo and Redo take it: the items both
    // snapshots share are moved over from the open data (S), only the others are copied (C).
    const std::string changed = Describe(*data);
    const std::set<const CMenuItem*> edited = ItemsOf(*data);
    const std::unique_ptr<CMenuData> back = before->ToData(*data, CMenuSnapshot::SharedEnds(*after, *before));
    EXPECT_EQ(Describe(*back), described);
    EXPECT_EQ(Moved(edited, *back), Sharing(*after, *before));
    const std::set<const CMenuItem*> undone = ItemsOf(*back);
    const std::unique_ptr<CMenuData> forth = after->ToData(*back, CMenuSnapshot::SharedEnds(*before, *after));
    EXPECT_EQ(Describe(*forth), changed);
    EXPECT_EQ(Moved(undone, *forth), c.sharing);
    EXPECT_EQ(forth->general->GetValue("stageWidth"), after->Head().general->GetValue("stageWidth"));
  }
}

// A menu of `count` items L0, L1, ...: more than two runs of items as a snapshot holds them.
std::unique_ptr<CMenuData> LongMenu(int count) {
  auto data = std::make_unique<CMenuData>();
  data->root = std::make_unique<CMenuItem>();
  CMenuItem* last = data->root.get();
  for (int n = 0; n < count; ++n) last = AppendItem(last, ("L" + std::to_string(n)).c_str(), "l.html");
  return data;
}

void InsertAfter(CMenuData& data, int position, int count) {
  std::unique_ptr<CMenuItem>& slot = position < 0 ? data.root->next : At(data, position)->next;
  for (int n = 0; n < count; ++n) {
    auto added = std::make_unique<CMenuItem>();
    added->text = ("new" + std::to_string(n)).c_str();
    added->next = std::move(slot);
    slot = std::move(added);
  }
}

void RemoveAfter(CMenuData& data, int position, int count) {
  std::unique_ptr<CMenuItem>& slot = position < 0 ? data.root->next : At(data, position)->next;
  for (int n = 0; n < count; ++n) slot = std::move(slot->next);
}

// Edits one after the other, each snapshot taken from the one before, over item positions at the
// edges of the runs a snapshot keeps its items in (runs of 256): each snapshot copies exactly the
// items its edit changed, shares all others, and gives back the data; the older ones stay as they
// were.
TEST(MenuSnapshot, ASeriesOfEditsOfALongMenuCopiesOnlyWhatEachChanged) {
  const struct {
    const char* name;
    std::function<void(CMenuData&)> change;
    std::vector<int> copied;  // positions of the copied items afterwards
  } steps[] = {
      {"the first item", [](CMenuData& d) { At(d, 0)->text = "x"; }, {0}},
      {"the last of a run", [](CMenuData& d) { At(d, 255)->text = "x"; }, {255}},
      {"the first of a run", [](CMenuData& d) { At(d, 256)->link = "x"; }, {256}},
      {"the last item", [](CMenuData& d) { At(d, 699)->target = "x"; }, {699}},
      {"one inserted between two runs", [](CMenuData& d) { InsertAfter(d, 255, 1); }, {256}},
      {"that one removed", [](CMenuData& d) { RemoveAfter(d, 255, 1); }, {}},
      {"one removed at a run's end", [](CMenuData& d) { RemoveAfter(d, 510, 1); }, {}},
      {"two swapped across a run's edge",
       [](CMenuData& d) {
         std::swap(At(d, 255)->text, At(d, 256)->text);
         std::swap(At(d, 255)->link, At(d, 256)->link);
       },
       {255, 256}},
      {"the same item twice, first", [](CMenuData& d) { At(d, 400)->text = "y"; }, {400}},
      {"the same item twice, again", [](CMenuData& d) { At(d, 400)->text = "z"; }, {400}},
      {"more than a run inserted", [](CMenuData& d) { InsertAfter(d, 9, 300); },
       [] {
         std::vector<int> positions;
         for (int n = 10; n < 310; ++n) positions.push_back(n);
         return positions;
       }()},
      {"more than a run removed", [](CMenuData& d) { RemoveAfter(d, 99, 400); }, {}},
      {"a submenu added", [](CMenuData& d) { AddChild(At(d, 200), "child"); }, {200}},
      {"the first items removed", [](CMenuData& d) { RemoveAfter(d, -1, 3); }, {}},
      {"items inserted at the front", [](CMenuData& d) { InsertAfter(d, -1, 2); }, {0, 1}},
      {"nothing", [](CMenuData&) {}, {}},
  };
  std::unique_ptr<CMenuData> data = LongMenu(700);
  std::shared_ptr<const CMenuSnapshot> before = CMenuSnapshot::Take(*data);
  std::vector<std::pair<std::shared_ptr<const CMenuSnapshot>, std::string>> older;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    older.emplace_back(before, Describe(*data));
    step.change(*data);
    const auto after = CMenuSnapshot::Take(*data, before.get());
    std::string expected(static_cast<std::size_t>(data->CountItems() - 1), 'S');
    for (int position : step.copied) expected.at(static_cast<std::size_t>(position)) = 'C';
    EXPECT_EQ(Sharing(*before, *after), expected);
    EXPECT_EQ(Describe(*after->ToData()), Describe(*data));
    EXPECT_EQ(after->CountItems(), data->CountItems());
    EXPECT_EQ(after->Items().size(), after->ItemCount());
    // Back from the changed data: only the changed items are copied.
    const std::unique_ptr<CMenuData> live = data->Clone();
    const std::set<const CMenuItem*> edited = ItemsOf(*live);
    const std::unique_ptr<CMenuData> back = before->ToData(*live, CMenuSnapshot::SharedEnds(*after, *before));
    EXPECT_EQ(Describe(*back), older.back().second);
    EXPECT_EQ(Moved(edited, *back), Sharing(*after, *before));
    before = after;
  }
  for (const auto& [snapshot, described] : older) EXPECT_EQ(Describe(*snapshot->ToData()), described);
}

TEST(MenuSnapshot, NothingDoneToTheDataLaterReachesIt) {
  std::unique_ptr<CMenuData> data = TenItems();
  const auto snapshot = CMenuSnapshot::Take(*data);
  const std::string described = Describe(*data);
  const std::string script = GenerateMenuScriptText(*snapshot).str();
  At(*data, 3)->firstChild->text = "changed";
  At(*data, 0)->text = "changed";
  data->general->SetValue("stageWidth", "999");
  data->templateName = "Other";
  data.reset();
  EXPECT_EQ(Describe(*snapshot->ToData()), described);
  EXPECT_EQ(snapshot->Head().templateName, "Ocean");
  EXPECT_EQ(GenerateMenuScriptText(*snapshot).str(), script);
  for (const CMenuItem* item : snapshot->Items()) EXPECT_EQ(item->next, nullptr);
}

TEST(MenuSnapshot, DataWithoutRootOrItems) {
  CMenuData empty;
  const auto none = CMenuSnapshot::Take(empty);
  EXPECT_EQ(none->CountItems(), 0);
  EXPECT_EQ(none->ToData()->root, nullptr);
  empty.root = std::make_unique<CMenuItem>();
  const auto bare = CMenuSnapshot::Take(empty, none.get());
  EXPECT_EQ(bare->CountItems(), 1);
  EXPECT_TRUE(bare->Items().empty());
  ASSERT_NE(bare->ToData()->root, nullptr);
  EXPECT_EQ(bare->ToData()->root->next, nullptr);
  // Shared items counted past the end of either are none.
  std::unique_ptr<CMenuData> live = TenItems();
  EXPECT_EQ(none->ToData(*live, {5, 5})->root, nullptr);
  EXPECT_EQ(bare->ToData(*live, {5, 5})->root->next, nullptr);
  EXPECT_EQ(Describe(*live), Describe(*TenItems()));
  EXPECT_EQ(Describe(*CMenuSnapshot::Take(*live)->ToData(empty, {5, 5})), Describe(*live));
}

}  // namespace
}  // namespace zentrix::menu
