// Growth and depth checks of the menu's readers and of the edit paths a big menu goes through: each
// pattern a project file or a template configuration can repeat is read at n and at 8n in one run
// (platform/testing/growth_check.h), and the deepest menus the readers take are read, copied,
// snapshotted, scripted and freed on a thread with a small stack.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu/builder/menu_builder.h"
#include "menu/builder/menu_script.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_snapshot.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/export_context.h"
#include "menu/project/project_file.h"
#include "menu/tests/builder_test_support.h"
#include "menu/tests/menu_test_support.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace {

using namespace zentrix::menu;
using namespace zentrix::menu::testing;
using ::testing::ExpectLinearGrowth;
using ::testing::GrowthCase;
using ::testing::RunOnSmallStack;

enum class Shape { kSiblings, kDeep, kWide };

// A style-1 menu of n items: top-level siblings, one chain of submenus, or one item with n children.
std::unique_ptr<CMenuData> MenuOf(std::size_t n, Shape shape, std::size_t textLength = 4) {
  std::unique_ptr<CMenuData> data = EmptyMenuData();
  data->style = 1;
  data->orientation = 1;
  data->templateName = "Blue\\Glass";
  const std::string text(textLength, 'x');
  std::unique_ptr<CMenuItem>* slot = &data->root->next;
  for (std::size_t i = 0; i < n; ++i) {
    *slot = std::make_unique<CMenuItem>();
    (*slot)->text = text.c_str();
    (*slot)->link = "a.html";
    if (shape == Shape::kWide && i == 0) {
      slot = &(*slot)->firstChild;
      continue;
    }
    slot = shape == Shape::kDeep ? &(*slot)->firstChild : &(*slot)->next;
  }
  data->CreateDescriptors();
  return data;
}

std::string ProjectBytes(const CMenuData& data) {
  const Bytes bytes = WriteToBytes([&](CArchive& ar) { WriteProjectFile(ar, data); });
  return std::string(bytes.begin(), bytes.end());
}

void ReadProject(const std::string& bytes) {
  ReadFromBytes(Bytes(bytes.begin(), bytes.end()), [](CArchive& ar) {
    if (!ReadProjectFile(ar)) throw std::runtime_error("not read");
  });
}

// A configuration with n items (flat or nested), or one item set with an attribute of n characters.
std::string ConfigText(std::size_t n, bool nested) {
  std::string text = "<VQZ><Property><General/><Root/><Sub/></Property><Node>";
  for (std::size_t i = 0; i < n; ++i)
    text += nested ? "<item name=\"x\" url=\"a\">" : "<item name=\"x\" url=\"a\"/>";
  if (nested)
    for (std::size_t i = 0; i < n; ++i) text += "</item>";
  return text + "</Node></VQZ>";
}

std::filesystem::path WriteConfig(const std::string& text) {
  const std::filesystem::path folder = zentrix::testing::OutputDir() / "config";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Config_V.xml", std::ios::binary) << text;
  return folder;
}

void ReadConfig(const std::string& text) {
  const std::filesystem::path folder = WriteConfig(text);
  CMenuData data;
  data.orientation = 1;
  CMenuBuilderSettings settings;
  zentrix::ui::ScriptedResponder boxes;
  for (int i = 0; i < 4; ++i) boxes.Answer(IDOK);
  ReadTemplateSettings(CString(folder.string().c_str()), data, settings);
  ReadTemplateItems(CString(folder.string().c_str()), data);
}

TEST(MenuGrowth, ProjectFileReader) {
  const GrowthCase cases[] = {
      {"project: top-level items", 4000,
       [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kSiblings)); }, ReadProject},
      {"project: items of one submenu", 4000,
       [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kWide)); }, ReadProject},
      {"project: deep levels", 4000, [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kDeep)); },
       ReadProject},
      {"project: long texts", 20000,
       [](std::size_t n) { return ProjectBytes(*MenuOf(8, Shape::kSiblings, n * 8)); }, ReadProject},
  };
  for (const GrowthCase& c : cases) ExpectLinearGrowth(c);
}

TEST(MenuGrowth, TemplateConfigurationReader) {
  const GrowthCase cases[] = {
      {"configuration: items", 2000, [](std::size_t n) { return ConfigText(n, false); }, ReadConfig},
      {"configuration: nested items", 2000, [](std::size_t n) { return ConfigText(n, true); }, ReadConfig},
      {"configuration: attributes of one set", 2000,
       [](std::size_t n) {
         std::string root;
         for (std::size_t i = 0; i < n; ++i) root += " a" + std::to_string(i) + "=\"1\"";
         return "<VQZ><Property><General/><Root" + root + "/><Sub/></Property><Node><item/></Node></VQZ>";
       },
       ReadConfig},
  };
  for (const GrowthCase& c : cases) ExpectLinearGrowth(c);
}

TEST(MenuGrowth, EditPathsOfABigMenu) {
  // The input is the project's bytes and each run reads it first: the read grows linearly (the
  // case above), so what passes the limit here is the edit path's own.
  const auto snapshot = [](const std::string& bytes) {
    ReadFromBytes(Bytes(bytes.begin(), bytes.end()), [](CArchive& ar) {
      const std::unique_ptr<CMenuData> data = ReadProjectFile(ar);
      const auto taken = CMenuSnapshot::Take(*data);
      const auto again = CMenuSnapshot::Take(*data, taken.get());
      (void)again->ToData();
    });
  };
  const auto script = [](const std::string& bytes) {
    ReadFromBytes(Bytes(bytes.begin(), bytes.end()), [](CArchive& ar) {
      const std::unique_ptr<CMenuData> data = ReadProjectFile(ar);
      (void)GenerateMenuScriptText(*data);
    });
  };
  const GrowthCase cases[] = {
      {"snapshot: top-level items", 4000,
       [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kSiblings)); }, snapshot},
      {"snapshot: deep levels", 4000, [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kDeep)); },
       snapshot},
      {"script: top-level items", 2000,
       [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kSiblings)); }, script},
      {"script: items of one submenu", 2000,
       [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kWide)); }, script},
      {"script: deep levels", 2000, [](std::size_t n) { return ProjectBytes(*MenuOf(n, Shape::kDeep)); },
       script},
  };
  for (const GrowthCase& c : cases) ExpectLinearGrowth(c);
}

// A menu of n top-level items, each with one sub item, whose value `key` of the set `set` (general,
// root or sub) is `length` characters long, as a project file holds it; the value is made of
// `fill` after `prefix`.
std::string ProjectWithLongValue(std::size_t n, std::size_t length, int set, const char* key,
                                 const char* prefix, char fill) {
  std::unique_ptr<CMenuData> data = MenuOf(n, Shape::kSiblings);
  for (CMenuItem* item = data->root->next.get(); item; item = item->next.get()) {
    item->firstChild = std::make_unique<CMenuItem>();
    item->firstChild->text = "sub";
  }
  std::string value = prefix;
  value.append(length - value.size(), fill);
  CPropertySet* target = set == kGeneralSet ? static_cast<CPropertySet*>(data->general.get())
                         : set == kRootSet  ? static_cast<CPropertySet*>(data->rootMenu.get())
                                            : static_cast<CPropertySet*>(data->subMenu.get());
  EXPECT_TRUE(target->SetValue(key, value.c_str()));
  return ProjectBytes(*data);
}

// A project read and built into a movie as the editor's build worker does (the script generated
// from a snapshot and compiled with the template's parts); the bytes of each movie written, by the
// size of the project it was built from.
class MovieBuild {
 public:
  MovieBuild() {
    builder_.SetTemplateFolder(CString(zentrix::menu::testing::WriteTemplateFolder().string()));
    builder_.BuildMenuMovie();
  }
  void Build(const std::string& project) {
    std::unique_ptr<CMenuData> data;
    ReadFromBytes(Bytes(project.begin(), project.end()), [&](CArchive& ar) { data = ReadProjectFile(ar); });
    ASSERT_TRUE(data);
    data->CreateDescriptors();  // as the editor does once a project is read
    const auto path = zentrix::testing::OutputDir() / "long value.swf";
    CSWFExportContext job(std::unique_ptr<CMovie>(builder_.GetMovie()->Clone()), CString(path.string()));
    job.SetScriptSource(CMenuSnapshot::Take(*data));
    RunBuildJob(job);
    ASSERT_EQ(job.GetResult(), 1) << job.GetFailure().str();
    ASSERT_TRUE(job.GetCompileMessages().IsEmpty()) << job.GetCompileMessages().str();
    movieBytes_[project.size()] = std::filesystem::file_size(path);
  }
  // The movie of the largest project over that of the smallest.
  double LargestOverSmallest() const {
    return static_cast<double>(movieBytes_.rbegin()->second) /
           static_cast<double>(movieBytes_.begin()->second);
  }

 private:
  CMenuBuilder builder_;
  std::map<std::size_t, std::uintmax_t> movieBytes_;
};

// A value every item takes (a root font's name, a show type, a colour with leading zeros that
// still reads as a colour) is written into the movie once: a value of 8L characters in a menu of 8n
// items makes a movie about 8 times that of L and n, in about 8 times the time, not 64 times
// (a 70,000-character font name in 2,400 items made a 168 MB movie at every edit).
TEST(MenuGrowth, BuildOfALongValueTimesTheItems) {
  struct Row {
    const char* name;
    int set;
    const char* key;
    const char* prefix;
    char fill;
  };
  const Row rows[] = {
      {"build: root font name of L x n items", kRootSet, "font", "", 'f'},
      {"build: submenu font name of L x n items", kSubSet, "font", "", 'g'},
      {"build: show type of L x n items", kGeneralSet, "showType", "", 's'},
      {"build: colour of L digits x n items", kRootSet, "fontColor_n", "0x", '0'},
  };
  for (const Row& row : rows) {
    MovieBuild build;
    const GrowthCase c{row.name, 40,
                       [&row](std::size_t n) {
                         return ProjectWithLongValue(n, 25 * n, row.set, row.key, row.prefix, row.fill);
                       },
                       [&build](const std::string& project) { build.Build(project); },
                       /*wholeProcess=*/true};  // the compiler runs on a thread of its own
    ExpectLinearGrowth(c);
    std::printf("movie bytes of %s: largest over smallest %.2f\n", row.name, build.LargestOverSmallest());
    EXPECT_LE(build.LargestOverSmallest(), ::testing::kGrowthRatioLimit) << row.name;
  }
}

// The deepest menu a project file holds (one chain of kMaxItemsInFile items would be too slow here;
// 200,000 levels is the depth the editor's tree holds) is read, written, copied, compared,
// snapshotted, scripted and freed on a 256 KB stack.
TEST(MenuDepth, ADeepMenuIsReadCopiedScriptedAndFreedOnASmallStack) {
  const std::string bytes = ProjectBytes(*MenuOf(200000, Shape::kDeep));
  RunOnSmallStack([&] {
    ReadFromBytes(Bytes(bytes.begin(), bytes.end()), [&](CArchive& ar) {
      std::unique_ptr<CMenuData> data = ReadProjectFile(ar);
      ASSERT_TRUE(data);
      EXPECT_GT(ProjectBytes(*data).size(), 200000u * 8);
      // The top item holds the whole chain and has no next item.
      const std::unique_ptr<CMenuItem> copy = data->root->next->Clone();
      EXPECT_TRUE(copy->IsSameTree(*data->root->next));
      const auto snapshot = CMenuSnapshot::Take(*data);
      const std::unique_ptr<CMenuData> restored = snapshot->ToData();
      EXPECT_TRUE(restored->root->IsSameTree(*data->root));
      EXPECT_GT(GenerateMenuScriptText(*snapshot).GetLength(), 200000);
    });
  });
}

TEST(MenuDepth, ADeepConfigurationIsReadOnASmallStack) {
  const std::string text = ConfigText(200000, true);
  RunOnSmallStack([&] {
    const std::filesystem::path folder = WriteConfig(text);
    CMenuData data;
    data.orientation = 1;
    zentrix::ui::ScriptedResponder boxes;
    for (int i = 0; i < 4; ++i) boxes.Answer(IDOK);
    ReadTemplateItems(CString(folder.string().c_str()), data);
    const std::unique_ptr<CMenuItem> defaults =
        ReadDefaultItemTree(TemplateConfigPath(CString(folder.string().c_str()), 1));
    if (defaults) {
      EXPECT_TRUE(defaults->IsSameTree(*data.root));
    }
  });
}

}  // namespace
