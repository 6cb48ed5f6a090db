// Long chains and deep submenus from a file must load, copy, compare, save and be destroyed
// without exhausting the stack (the sanitizer build's frames are several times larger).
#include <gtest/gtest.h>

#include <string>

#include "menu/project/project_file.h"
#include "menu/tests/menu_test_support.h"
#include "platform/testing/test_output.h"

namespace {

using namespace zentrix::menu;
using namespace zentrix::menu::testing;

constexpr int kChainLength = 100'000;
constexpr int kDepth = 10'000;

// Style 2, the root followed by kChainLength top-level items.
Bytes LongChainFile() {
  ByteBuilder b;
  b.Header().Str("Long").Int(2).Int(1).Int(0).Int(0).Int(0).Int(kChainLength + 1);
  b.Item("", "", "", 0);
  for (int i = 0; i < kChainLength; ++i) b.Item("item " + std::to_string(i), "", "", 0);
  return b.bytes();
}

// Style 2, the root followed by one top-level item whose submenu nests kDepth levels deep, with a
// second item on the deepest level.
Bytes DeepFile() {
  ByteBuilder b;
  b.Header().Str("Deep").Int(2).Int(1).Int(0).Int(0).Int(0).Int(2);
  b.Item("", "", "", 0);
  for (int level = 0; level < kDepth; ++level) b.Item("level " + std::to_string(level), "", "", 1);
  b.Item("deepest", "", "", 0);
  return b.bytes();
}

void LoadCloneCompareSave(const Bytes& bytes, const char* name) {
  std::unique_ptr<CMenuData> data;
  ReadFromBytes(bytes, [&](CArchive& ar) { data = ReadProjectFile(ar); });
  ASSERT_NE(data, nullptr);

  auto copy = data->Clone();
  EXPECT_TRUE(copy->root->IsSameTree(*data->root));
  EXPECT_EQ(copy->CountItems(), data->CountItems());

  const Bytes saved = WriteToBytes([&](CArchive& ar) { WriteProjectFile(ar, *copy); });
  zentrix::testing::WriteFile(zentrix::testing::OutputDir() / name, saved);
  EXPECT_EQ(saved, bytes);

  // A single change at the far end is found.
  CMenuItem* last = copy->root.get();
  while (last->next) last = last->next.get();
  while (last->firstChild) last = last->firstChild.get();
  last->text += "!";
  EXPECT_FALSE(copy->root->IsSameTree(*data->root));
}

TEST(LargeTrees, HundredThousandItemsInOneChain) {
  const Bytes bytes = LongChainFile();
  LoadCloneCompareSave(bytes, "chain.vqz");
  std::unique_ptr<CMenuData> data;
  ReadFromBytes(bytes, [&](CArchive& ar) { data = ReadProjectFile(ar); });
  EXPECT_EQ(data->CountItems(), kChainLength + 1);
}

TEST(LargeTrees, TenThousandLevelsDeep) {
  LoadCloneCompareSave(DeepFile(), "deep.vqz");
}

TEST(LargeTrees, LongSubmenuChainAndDeepTreeBuiltInMemory) {
  // A submenu chain (not the top level) and a deep chain of first children, destroyed directly.
  auto item = std::make_unique<CMenuItem>();
  CMenuItem* child = AddChild(item.get(), "0");
  for (int i = 1; i < kChainLength; ++i) child = AppendItem(child, "x");
  EXPECT_EQ(item->CountChildren(), kChainLength);
  auto deep = std::make_unique<CMenuItem>();
  CMenuItem* level = deep.get();
  for (int i = 0; i < kDepth * 10; ++i) level = AddChild(level, "d");
  auto copy = deep->Clone();
  EXPECT_TRUE(copy->IsSameTree(*deep));
  item.reset();
  deep.reset();
  copy.reset();
}

}  // namespace
