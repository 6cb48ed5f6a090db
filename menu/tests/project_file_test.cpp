#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menu/project/project_file.h"
#include "menu/project/project_values.h"
#include "menu/strings/menu_strings.h"
#include "menu/tests/menu_test_support.h"
#include "platform/mfc/file.h"
#include "platform/testing/largest_allocation.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace {

using namespace zentrix::menu;
using namespace zentrix::menu::testing;

const std::string kLong300 = [] {
  std::string text;
  for (int i = 0; text.size() < 300; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}();
const char* const kNonAscii =
    "\xC3\x9C"
    "ber uns \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC";  // "Über uns — 日本"

// A style-1 menu whose values differ where the file order and the descriptor order differ.
std::unique_ptr<CMenuData> StyleOneMenu() {
  auto data = std::make_unique<CMenuData>();
  data->style = 1;
  data->orientation = 2;
  data->templateName = "Business\\Blue Glass";
  data->general = std::make_unique<CGeneralProperties>();
  data->rootMenu = std::make_unique<CRootProperties>();
  data->subMenu = std::make_unique<CSubProperties>();
  data->general->SetValue("stageWidth", "640");
  data->general->SetValue("imgName", kLong300.c_str());
  data->general->SetValue("imgStretchX", "true");
  data->general->SetValue("imgAlignX", "left");
  data->general->SetValue("imgAlignY", "bottom");
  data->rootMenu->SetValue("horizontal", "true");
  data->rootMenu->SetValue("spacingY", "4.5");
  data->subMenu->SetValue("offsetRoot_y", "-2");
  data->CreateDescriptors();
  data->root = std::make_unique<CMenuItem>();
  CMenuItem* home = AppendItem(data->root.get(), "Home", "index.html", "_self");
  AddChild(home, kNonAscii, kLong300.c_str(), "_blank");
  AppendItem(home, "Contact", "", "");
  return data;
}

// The same file, field by field from the format.
Bytes StyleOneBytes() {
  ByteBuilder b;
  b.Header().Str("Business\\Blue Glass").Int(1).Int(2);
  // General values in file order: the alignments before the stretch flags.
  b.Int(13);
  for (const std::string& v : std::vector<std::string>{"640", "0", "0", "0", "0xFFFFFF", "false", kLong300,
                                                       "left", "bottom", "true", "false", "click", "300"})
    b.Str(v);
  const std::vector<std::string> items = {
      "true",     "down",   "100",    "0",     "0",     "Arial", "15",    "0xFFFFFF", "0xFFFFFF",
      "0xFFFFFF", "center", "center", "false", "false", "false", "false", "false",    "false",
      "false",    "false",  "false",  "0",     "0",     "0",     "4.5"};
  b.Int(25);
  for (const std::string& v : items) b.Str(v);
  b.Int(29);
  for (std::size_t i = 0; i < items.size(); ++i) b.Str(i == 0 ? "false" : i == 24 ? "0" : items[i]);
  b.Str("0").Str("0").Str("0").Str("-2");
  b.Int(3);
  b.Item("", "", "", 0);
  b.Item("Home", "index.html", "_self", 1);
  b.Item(kNonAscii, kLong300, "_blank", 0);
  b.Item("Contact", "", "", 0);
  return b.bytes();
}

// Style 2: no values in the file, descriptor lengths 0.
std::unique_ptr<CMenuData> StyleTwoMenu() {
  auto data = std::make_unique<CMenuData>();
  data->style = 2;
  data->orientation = 1;
  data->templateName = kLong300.c_str();
  data->general = std::make_unique<CGeneralProperties>();
  data->rootMenu = std::make_unique<CRootProperties>();
  data->subMenu = std::make_unique<CSubProperties>();
  data->CreateDescriptors();
  data->root = std::make_unique<CMenuItem>();
  CMenuItem* first = AppendItem(data->root.get(), kNonAscii, "a.html", "_top");
  CMenuItem* child = AddChild(first, "Child", "", "frame1");
  AddChild(child, "Grandchild", "g.html", "");
  AddChild(first, "Second child", "", "");
  return data;
}

Bytes StyleTwoBytes() {
  ByteBuilder b;
  b.Header().Str(kLong300).Int(2).Int(1).Int(0).Int(0).Int(0).Int(2);
  b.Item("", "", "", 0);
  b.Item(kNonAscii, "a.html", "_top", 2);
  b.Item("Child", "", "frame1", 1);
  b.Item("Grandchild", "g.html", "", 0);
  b.Item("Second child", "", "", 0);
  return b.bytes();
}

Bytes Write(const CMenuData& data) {
  return WriteToBytes([&](CArchive& ar) { WriteProjectFile(ar, data); });
}

std::unique_ptr<CMenuData> Read(const Bytes& bytes) {
  std::unique_ptr<CMenuData> data;
  ReadFromBytes(bytes, [&](CArchive& ar) { data = ReadProjectFile(ar); });
  return data;
}

void ExpectSameData(const CMenuData& a, const CMenuData& b) {
  EXPECT_EQ(a.style, b.style);
  EXPECT_EQ(a.orientation, b.orientation);
  EXPECT_EQ(a.templateName, b.templateName);
  ASSERT_NE(a.root, nullptr);
  ASSERT_NE(b.root, nullptr);
  EXPECT_TRUE(a.root->IsSameTree(*b.root));
  EXPECT_TRUE(a.general->IsSameValues(*b.general));
  EXPECT_EQ(a.general->GetValue("transparent"), b.general->GetValue("transparent"));
  EXPECT_TRUE(a.rootMenu->IsSameValues(*b.rootMenu));
  EXPECT_TRUE(a.subMenu->IsSameValues(*b.subMenu));
}

TEST(ProjectFile, GoldenBytesRoundTrip) {
  struct Case {
    const char* name;
    std::unique_ptr<CMenuData> (*make)();
    Bytes (*bytes)();
  };
  const Case cases[] = {{"style1.vqz", StyleOneMenu, StyleOneBytes},
                        {"style2.vqz", StyleTwoMenu, StyleTwoBytes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = c.make();
    const Bytes golden = c.bytes();
    const Bytes written = Write(*data);
    zentrix::testing::WriteFile(zentrix::testing::OutputDir() / c.name, written);
    EXPECT_EQ(written, golden);

    const auto read = Read(golden);
    ExpectSameData(*read, *data);
    // The descriptor lists are built by the caller after reading; their lengths are stored.
    EXPECT_EQ(read->GeneralDescriptorCount(), 0);
    read->CreateDescriptors();
    EXPECT_EQ(Write(*read), golden);
  }
}

TEST(ProjectFile, ReadsTheLongTextAndTheNonAsciiText) {
  const auto data = Read(StyleOneBytes());
  EXPECT_EQ(data->general->GetValue("imgName").GetLength(), 300);
  EXPECT_EQ(data->root->next->firstChild->text, kNonAscii);
  EXPECT_EQ(data->root->next->firstChild->link.str(), kLong300);
  const auto two = Read(StyleTwoBytes());
  EXPECT_EQ(two->templateName.str(), kLong300);
  // Style 2 stores no values: the sets read back with their defaults.
  EXPECT_EQ(two->general->GetValue("fadeSpeed"), "300");
  EXPECT_EQ(two->rootMenu->GetValue("font"), "Arial");
}

TEST(ProjectFile, HeaderBytes) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  const Bytes bytes = Write(data);
  const Bytes header(bytes.begin(), bytes.begin() + 16);
  EXPECT_EQ(header, (Bytes{'V', 'Q', 'Z', 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // A menu without top-level items: N = 1 and the root's record.
  const Bytes tail(bytes.end() - 11, bytes.end());
  EXPECT_EQ(tail, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// (major, minor, build) → accepted, or the exception's cause and the message shown.
TEST(ProjectFile, VersionTable) {
  struct Case {
    BYTE major, minor, build;
    int cause;  // -1: accepted
    const char* message;
  };
  const char* tooNew =
      "Zentrix version is too low to open this file that was created by Zentrix %s. Please install the last "
      "version and try again.";
  const char* tooOld = "This file is too old to open. Please try to open it by Zentrix %s.";
  const Case cases[] = {
      {1, 0, 8, -1, nullptr},
      {1, 0, 0, -1, nullptr},
      {0, 0, 1, -1, nullptr},
      {0, 9, 255, -1, nullptr},
      {1, 0, 9, CArchiveException::badSchema, tooNew},
      {1, 1, 0, CArchiveException::badSchema, tooNew},
      {2, 0, 0, CArchiveException::badSchema, tooNew},
      {255, 255, 255, CArchiveException::badSchema, tooNew},
      {0, 0, 0, CArchiveException::badSchema, tooOld},
  };
  for (const Case& c : cases) {
    const std::string version =
        std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.build);
    SCOPED_TRACE(version);
    Bytes bytes = StyleTwoBytes();
    bytes[3] = c.major;
    bytes[4] = c.minor;
    bytes[5] = c.build;
    zentrix::ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    std::unique_ptr<CMenuData> data;
    EXPECT_EQ(ArchiveCause([&] { data = Read(bytes); }), c.cause);
    if (c.message == nullptr) {
      EXPECT_NE(data, nullptr);
      EXPECT_TRUE(boxes.Requests().empty());
      continue;
    }
    ASSERT_EQ(boxes.Requests().size(), 1u);
    std::string expected = c.message;
    expected.replace(expected.find("%s"), 2, version);
    EXPECT_EQ(boxes.Requests()[0].text, expected);
    EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, MB_ICONERROR);
  }
}

TEST(ProjectFile, BadMagicIsBadIndexWithoutAMessage) {
  for (const char* magic : {"vqz", "VQX", "KQZ", "\0\0\0"}) {
    Bytes bytes = StyleTwoBytes();
    std::copy(magic, magic + 3, bytes.begin());
    zentrix::ui::ScriptedResponder boxes;
    EXPECT_EQ(ArchiveCause([&] { Read(bytes); }), CArchiveException::badIndex) << magic;
    EXPECT_TRUE(boxes.Requests().empty());
  }
  EXPECT_TRUE(CheckProjectHeader("VQZ", 1, 0, 8));
}

TEST(ProjectFile, IsVersionAtMost) {
  EXPECT_TRUE(IsVersionAtMost(1, 0, 8, 1, 0, 8));
  EXPECT_TRUE(IsVersionAtMost(0, 65535, 65535, 1, 0, 0));
  EXPECT_FALSE(IsVersionAtMost(1, 0, 9, 1, 0, 8));
  EXPECT_FALSE(IsVersionAtMost(1, 1, 0, 1, 0, 8));
  EXPECT_TRUE(IsVersionAtMost(0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(IsVersionAtMost(0, 0, 1, 0, 0, 0));
}

TEST(ProjectFile, EveryTruncationIsEndOfFile) {
  for (const Bytes& full : {StyleOneBytes(), StyleTwoBytes()}) {
    for (std::size_t length = 0; length < full.size(); ++length) {
      const Bytes prefix(full.begin(), full.begin() + length);
      ASSERT_EQ(ArchiveCause([&] { Read(prefix); }), CArchiveException::endOfFile) << "length " << length;
    }
  }
}

TEST(ProjectFile, ReservedBytesAndStoredListLengthsAreNotUsed) {
  Bytes bytes = StyleOneBytes();
  for (std::size_t i = 6; i < 16; ++i) bytes[i] = static_cast<unsigned char>(0xA0 + i);
  // The general list length sits after the header, the name (20 bytes) and two ints.
  const std::size_t lengthAt = 16 + 20 + 8;
  ASSERT_EQ(bytes[lengthAt], 13);
  bytes[lengthAt] = 0;
  bytes[lengthAt + 3] = 0x80;  // negative
  const auto data = Read(bytes);
  ExpectSameData(*data, *StyleOneMenu());

  Bytes two = StyleTwoBytes();
  const std::size_t twoLengthAt = 16 + 3 + 300 + 8;
  two[twoLengthAt] = 13;  // disagrees with style 2: still no values
  ExpectSameData(*Read(two), *StyleTwoMenu());
}

// Files whose counts or template name are out of bounds: (name, bytes) → a generic archive error.
TEST(ProjectFile, DamagedFilesAreRejected) {
  auto file = [](const std::string& name, std::int32_t n, std::int32_t rootChildren, bool withItems = true) {
    ByteBuilder b;
    b.Header().Str(name).Int(2).Int(1).Int(0).Int(0).Int(0).Int(n);
    if (withItems) b.Item("", "", "", rootChildren).Item("a", "", "", 0);
    return b.bytes();
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int cause = CArchiveException::genericException;
  };
  const Case cases[] = {
      {"no root item", file("T", 0, 0, false)},
      {"negative item count", file("T", -1, 0, false)},
      {"item count above the limit", file("T", 1'000'001, 0, false), CArchiveException::tooManyItems},
      {"negative child count", file("T", 1, -5)},
      {"child count above the limit", file("T", 1, 1'000'000), CArchiveException::tooManyItems},
      {"parent folder", file("..", 1, 0)},
      {"parent folder inside", file("Blue\\..\\..\\x", 1, 0)},
      {"parent folder with slashes", file("a/../../x", 1, 0)},
      {"absolute path", file("/etc", 1, 0)},
      {"absolute backslash path", file("\\\\server\\share", 1, 0)},
      {"drive", file("C:\\Windows", 1, 0)},
      {"drive-relative", file("C:Windows", 1, 0)},
      {"zero byte", file(std::string("Blue\0..", 7), 1, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveCause([&] { Read(c.bytes); }), c.cause) << c.what;
  }
  // Names that stay inside the Templates folder.
  for (const char* name : {"", "Blue", "Business\\Blue Glass", "..Blue", "Blue..\\x", ".\\Blue"}) {
    EXPECT_EQ(ArchiveCause([&] { Read(file(name, 1, 1)); }), -1) << name;
  }
}

// A text longer than a project may hold is refused from its declared length, before any of it is
// read, through a real file that holds the declared bytes (sparse, up to 20 GB): the read makes
// next to nothing. A text at the bound is read whole. Writing refuses what reading would.
TEST(ProjectFile, ATextLongerThanAProjectHoldsIsRefusedFromItsLength) {
  // The file up to an item's text, whose length prefix (the 32-bit form) says `declared`, then that
  // many bytes (a hole) and the rest of the record.
  const auto fileDeclaring = [](const char* name, std::uint32_t declared, bool utf16) {
    ByteBuilder b;
    b.Header().Str("T").Int(2).Int(1).Int(0).Int(0).Int(0).Int(2);
    b.Item("", "", "", 0);
    if (utf16) b.Raw({0xFF, 0xFE, 0xFF});
    b.Raw({0xFF, 0xFF, 0xFF}).Int(static_cast<std::int32_t>(declared));
    const auto path = zentrix::testing::OutputDir() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.bytes().data()),
               static_cast<std::streamsize>(b.bytes().size()));
    const std::uintmax_t textEnd = b.bytes().size() + std::uintmax_t{declared} * (utf16 ? 2 : 1);
    std::filesystem::resize_file(path, textEnd);
    ByteBuilder tail;
    tail.Str("").Str("").Int(0);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(tail.bytes().data()),
               static_cast<std::streamsize>(tail.bytes().size()));
    return path;
  };
  const auto read = [](const std::filesystem::path& path, std::unique_ptr<CMenuData>& data) {
    return ArchiveCause([&] {
      CFile file(path.string().c_str(), CFile::modeRead);
      CArchive ar(&file, CArchive::load);
      data = ReadProjectFile(ar);
    });
  };
  constexpr auto kBound = static_cast<std::uint32_t>(kMaxProjectTextBytes);
  const struct {
    const char* name;
    std::uint32_t declared;
    bool utf16;
  } refused[] = {
      {"one past the bound.vqz", kBound + 1, false},
      {"2 GB in 20 GB.vqz", 0x7FFFFF00u, false},
      {"UTF-16 one past the bound.vqz", kBound / 2 + 1, true},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto path = fileDeclaring(c.name, c.declared, c.utf16);
    if (c.declared == 0x7FFFFF00u) std::filesystem::resize_file(path, 20ull << 30);
    std::unique_ptr<CMenuData> data;
    int cause = 0;
    const auto made = zentrix::testing::AllocationsDuring([&] { cause = read(path, data); });
    EXPECT_EQ(cause, CArchiveException::textTooLong);
    EXPECT_EQ(data, nullptr);
    if (zentrix::testing::LargestAllocationWatched()) {
      EXPECT_LT(made.total, 1u << 20) << made.total << " bytes";
    }
    std::filesystem::remove(path);
  }
  {
    auto path = fileDeclaring("at the bound.vqz", kBound, false);
    std::unique_ptr<CMenuData> data;
    EXPECT_EQ(read(path, data), -1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->root->next->text.GetLength(), static_cast<int>(kBound));
    std::filesystem::remove(path);
  }
  // Writing: the text at the bound is written, one byte more refuses the file.
  auto data = StyleTwoMenu();
  data->root->next->text = CString(std::string(kBound, 't'));
  EXPECT_EQ(ArchiveCause([&] { Write(*data); }), -1);
  data->root->next->text += "t";
  EXPECT_EQ(ArchiveCause([&] { Write(*data); }), CArchiveException::textTooLong);
}

TEST(ProjectFile, TemplateFolderStaysInsideTemplates) {
  const std::filesystem::path program = "/opt/zentrix";
  EXPECT_EQ(TemplateFolderPath(program, "Business\\Blue Glass"),
            "/opt/zentrix/Templates/Business/Blue Glass");
  EXPECT_EQ(TemplateFolderPath(program, ".\\Blue\\"), "/opt/zentrix/Templates/Blue");
  EXPECT_EQ(TemplateFolderPath(program, ""), "/opt/zentrix/Templates");
  EXPECT_TRUE(TemplateFolderPath(program, "..\\..\\etc").empty());
  EXPECT_TRUE(TemplateFolderPath(program, "/etc").empty());
}

TEST(ProjectFile, AFailedReadLeavesTheDataAsItWas) {
  auto open = StyleOneMenu();
  const auto before = open->Clone();
  Bytes damaged = StyleTwoBytes();
  damaged.resize(damaged.size() - 3);
  const int cause = ArchiveCause([&] {
    ReadFromBytes(damaged, [&](CArchive& ar) {
      LoadProjectHeader(ar);
      SerializeMenuData(ar, *open, kMenuDataVersion);
    });
  });
  EXPECT_EQ(cause, CArchiveException::endOfFile);
  ExpectSameData(*open, *before);
  EXPECT_EQ(open->GeneralDescriptorCount(), 13);
}

}  // namespace

namespace {

TEST(ProjectFile, ItemBudgetAtTheLimitAndOnePast) {
  // The count of the top level: the limit itself is accepted (the file then ends early), one more
  // is refused before anything is read for it.
  auto header = [](std::int32_t n) {
    ByteBuilder b;
    b.Header().Str("T").Int(2).Int(1).Int(0).Int(0).Int(0).Int(n);
    return b.bytes();
  };
  const auto limit = static_cast<std::int32_t>(CMenuItem::kMaxItemsInFile);
  EXPECT_EQ(ArchiveCause([&] { Read(header(limit)); }), CArchiveException::endOfFile);
  EXPECT_EQ(ArchiveCause([&] { Read(header(limit + 1)); }), CArchiveException::tooManyItems);

  // Child counts draw on the same budget.
  ByteBuilder threeChildren;
  threeChildren.Item("p", "", "", 3).Item("a", "", "", 0).Item("b", "", "", 0).Item("c", "", "", 0);
  for (std::int64_t budget : {3, 2}) {
    CMenuItem item;
    std::int64_t left = budget;
    const int cause = ArchiveCause(
        [&] { ReadFromBytes(threeChildren.bytes(), [&](CArchive& ar) { item.LoadRecord(ar, left); }); });
    if (budget == 3) {
      EXPECT_EQ(cause, -1);
      EXPECT_EQ(item.CountChildren(), 3);
      EXPECT_EQ(left, 0);
    } else {
      EXPECT_EQ(cause, CArchiveException::tooManyItems);
    }
  }
}

// The writer counts items as the reader does: a menu the reader would refuse is not written. (A
// whole project one item past the bound is refused by Save in the editor's document tests.)
TEST(ProjectFile, TheWriterKeepsToTheReadersItemBudget) {
  CMenuItem parent;
  parent.text = "p";
  for (const char* text : {"a", "b", "c"}) AddChild(&parent, text);
  for (std::int64_t budget : {3, 2}) {
    std::int64_t left = budget;
    Bytes bytes;
    const int cause =
        ArchiveCause([&] { bytes = WriteToBytes([&](CArchive& ar) { parent.StoreRecord(ar, left); }); });
    if (budget == 3) {
      EXPECT_EQ(cause, -1);
      EXPECT_EQ(left, 0);
      // What was written within a budget reads back within the same budget.
      CMenuItem back;
      std::int64_t again = budget;
      ReadFromBytes(bytes, [&](CArchive& ar) { back.LoadRecord(ar, again); });
      EXPECT_TRUE(back.IsSameSubtree(parent));
    } else {
      EXPECT_EQ(cause, CArchiveException::tooManyItems);
    }
  }
}

TEST(ProjectFile, ItemSerializeRoundTripsOneRecord) {
  CMenuItem item;
  item.text = "p";
  CMenuItem* a = AddChild(&item, "a", "a.html", "_self");
  AddChild(a, "a1");
  AddChild(&item, "b");
  AppendItem(&item, "not written");
  const Bytes bytes = WriteToBytes([&](CArchive& ar) { item.Serialize(ar, 0); });
  ByteBuilder expected;
  expected.Item("p", "", "", 2).Item("a", "a.html", "_self", 1).Item("a1", "", "", 0).Item("b", "", "", 0);
  EXPECT_EQ(bytes, expected.bytes());
  CMenuItem back;
  ReadFromBytes(bytes, [&](CArchive& ar) { back.Serialize(ar, 0); });
  item.next.reset();
  EXPECT_TRUE(back.IsSameTree(item));
}

TEST(ProjectFile, FileNewFindsTheTemplateDefaults) {
  const auto data = StyleTwoMenu();
  const auto defaults = data->Clone();
  EXPECT_TRUE(IsAtTemplateDefaults(1, *data, *defaults->root));
  EXPECT_FALSE(IsAtTemplateDefaults(2, *data, *defaults->root));  // edited, even if back at the defaults
  defaults->root->next->link = "b.html";
  EXPECT_FALSE(IsAtTemplateDefaults(1, *data, *defaults->root));
  zentrix::menu::RegisterMenuStrings();
  EXPECT_EQ(zentrix::ui::LoadString(kIdsAlreadyTemplateDefaults),
            "In this template,all attributes and menu struct are already the initial value.");
}

}  // namespace

namespace {

// Damaged copies of the golden files (fixed seed): each read either succeeds or raises an archive
// exception; nothing else escapes, nothing crashes or hangs.
TEST(ProjectFile, MutatedFilesFailCleanly) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int failures = 0;
  for (const Bytes& golden : {StyleOneBytes(), StyleTwoBytes()}) {
    for (int round = 0; round < 1500; ++round) {
      Bytes bytes = golden;
      const int flips = 1 + static_cast<int>(next() % 4);
      for (int f = 0; f < flips; ++f) {
        // Mostly behind the header, where the counts and lengths are.
        bytes[3 + next() % (bytes.size() - 3)] = static_cast<unsigned char>(next());
      }
      if (next() % 4 == 0) bytes.resize(next() % bytes.size());
      zentrix::ui::ScriptedResponder boxes;
      if (ArchiveCause([&] { Read(bytes); }) != -1) ++failures;
    }
  }
  EXPECT_GT(failures, 0);
}

}  // namespace

namespace {

using namespace zentrix::menu;
using namespace zentrix::menu::testing;

// A shared project with a value no menu can use (a 70,000-character font name, a show type of a
// megabyte) opens with the value replaced and one message naming each by its set and key.
TEST(ProjectFile, StoredValuesNoMenuCanUseAreRefusedByName) {
  std::unique_ptr<CMenuData> data = EmptyMenuData();
  data->style = 1;
  ASSERT_TRUE(data->rootMenu->SetValue("font", std::string(70000, 'f').c_str()));
  ASSERT_TRUE(data->general->SetValue("showType", std::string(1 << 20, 's').c_str()));
  ASSERT_TRUE(data->subMenu->SetValue("font", "Verdana"));
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_TRUE(ReplaceUnusableProjectValues(*data, "shared.vqz"));
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& text = requests[0].text;
  EXPECT_LT(text.size(), 1000u);
  for (const char* line :
       {"\nshowType = \"sssss", " 1048576 characters)\" (it must be one of click, roll over): click",
        "\nRoot font = \"fffff", " 70000 characters)\" (it must be a font name of at most 255 bytes): Arial"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // Compared, not printed: a failure would print the megabyte.
  EXPECT_TRUE(data->rootMenu->GetValue("font") == "Arial");
  EXPECT_TRUE(data->general->GetValue("showType") == "click");
  EXPECT_TRUE(data->subMenu->GetValue("font") == "Verdana");
}

// A project's stored values pass as a template's do: only as the number the menu script reads from
// them, and a refused one is quoted by its start.
TEST(ProjectFile, StoredScriptValuesPassOnlyAsTheNumberTheScriptReads) {
  std::unique_ptr<CMenuData> data = EmptyMenuData();
  data->style = 1;
  const std::string huge(1 << 20, '9');
  ASSERT_TRUE(data->general->SetValue("fadeSpeed", "1e400"));
  ASSERT_TRUE(data->rootMenu->SetValue("textXoff", "0x7fffffff"));
  ASSERT_TRUE(data->rootMenu->SetValue("fontSize", "12abc"));
  ASSERT_TRUE(data->subMenu->SetValue("alpha", huge.c_str()));
  ASSERT_TRUE(data->subMenu->SetValue("textYoff", "-0x10"));
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_TRUE(ReplaceUnusableProjectValues(*data, "menu.vqz"));
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& text = requests[0].text;
  EXPECT_LT(text.size(), 1500u);  // four rows, each with its panel name, and an excerpt
  for (const char* line :
       {"\nfadeSpeed = \"1e400\"", "\nRoot textXoff = \"0x7fffffff\"", "\nRoot fontSize = \"12abc\"",
        " 1048576 characters)\" (it must be at most 255 bytes long and a whole number from 0 to 100): 100"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(data->general->GetValue("fadeSpeed"), "300");
  EXPECT_EQ(data->rootMenu->GetValue("textXoff"), "0");
  EXPECT_EQ(data->rootMenu->GetValue("fontSize"), "15");
  EXPECT_EQ(data->subMenu->GetValue("alpha"), "100");
  EXPECT_EQ(data->subMenu->GetValue("textYoff"), "-0x10");
}

}  // namespace
