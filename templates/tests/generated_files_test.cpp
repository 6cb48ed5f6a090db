// The generated template set read back with the system's own readers: the component files through
// the menu builder, the configurations through the configuration reader, the catalogue through the
// template picker's reader, the preview pictures through the image layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "authoring/frame.h"
#include "authoring/kinds.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "editor/catalogue/template_catalogue.h"
#include "menu/builder/menu_builder.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/msxml/dom.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "templates/tests/template_set_fixture.h"

namespace {

using namespace zentrix::templates;
using namespace zentrix::templates::testing;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const CSymbol* ItemWithLinkage(const CMovie& movie, const char* identifier) {
  for (const CSymbol* item = movie.libraryItems; item; item = item->next)
    if (item->linkage.GetIdentifier() == identifier) return item;
  return nullptr;
}

// The instance names placed on frame 1 of a timeline, each with the kind it shows.
std::set<std::string> ChildClips(const CCyObject& timeline) {
  std::set<std::string> names;
  for (const CLayer* layer = timeline.layers; layer; layer = layer->next)
    if (const CFrame* frame = layer->GetFrame(1))
      for (const CSymbol* e = frame->GetFirstElement(); e; e = e->next)
        if (e->FirstKind() == kUnitMovieClip) names.insert(e->instanceName.str());
  return names;
}

TEST(GeneratedTemplates, ComponentFilesAssembleIntoTheTemplateMovie) {
  zentrix::ui::ScriptedResponder boxes;  // any message box fails the test
  for (const TemplateLook& look : BundledTemplates()) {
    SCOPED_TRACE(look.name);
    CMenuBuilder builder;
    builder.SetTemplateFolder(CString(TemplateFolder(look).string()));
    ASSERT_EQ(builder.CreateBaseMovie(), 1);
    ASSERT_EQ(builder.AddMenuSymbols(), 1);
    const CMovie& movie = *builder.GetMovie();

    const CSymbol* base = builder.GetBaseElement();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->instanceName, "base");
    ASSERT_EQ(base->FirstKind(), kUnitMovieClip);
    const CCyObject* baseClip = movie.FindTimeline(kTimelineMovieClip, base->FirstDefinitionId());
    ASSERT_NE(baseClip, nullptr);
    // The base clip's init actions make MakingRootMenu reach CMenuBase.
    EXPECT_EQ(baseClip->script, "CMenuBase.Install();");

    for (const char* linkage : {"Menus", "ChildMenus"}) {
      SCOPED_TRACE(linkage);
      const CSymbol* item = ItemWithLinkage(movie, linkage);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(item->FirstKind(), kUnitMovieClip);
      EXPECT_EQ(item->linkage.GetType(), kLinkageExport);
      const CCyObject* clip = movie.FindTimeline(kTimelineMovieClip, item->FirstDefinitionId());
      ASSERT_NE(clip, nullptr);
      EXPECT_EQ(ChildClips(*clip), (std::set<std::string>{"bg", "hi"}));
    }
  }
  EXPECT_TRUE(boxes.Requests().empty());
}

// Every attribute of each set element is a key of that set and arrives with its text; every key of
// the set is given (a misspelt key would be skipped by the reader without a word).
void ExpectSetMatchesElement(const CPropertySet& set, const zentrix::msxml::DOMNode& element) {
  std::set<std::string> given;
  for (const zentrix::msxml::DOMNode& attribute : element.attributes()) {
    const std::string key = attribute.nodeName();
    given.insert(key);
    bool known = false;
    for (const auto& row : set.Rows()) known = known || key == row.key;
    EXPECT_TRUE(known) << "unknown key " << key << " in " << element.nodeName();
    if (known) {
      EXPECT_EQ(set.GetValue(key.c_str()).str(), attribute.nodeValue()) << key;
    }
  }
  for (const auto& row : set.Rows())
    EXPECT_TRUE(given.count(row.key)) << row.key << " missing in " << element.nodeName();
}

// The case's template read as the editor opens it: its settings, then its default items.
void LoadTemplate(const ConfigCase& c, CMenuData& data, zentrix::menu::CMenuBuilderSettings& settings) {
  const CString folder(TemplateFolder(LookNamed(c.name)).string());
  data.orientation = c.orientation;
  ASSERT_EQ(zentrix::menu::ReadTemplateSettings(folder, data, settings),
            zentrix::menu::TemplateConfigStatus::ok);
  ASSERT_EQ(zentrix::menu::ReadTemplateItems(folder, data), zentrix::menu::TemplateConfigStatus::ok);
}

TEST(GeneratedTemplates, ConfigurationsLoadIntoMenuData) {
  zentrix::ui::ScriptedResponder boxes;
  for (const ConfigCase& c : kConfigCases) {
    SCOPED_TRACE(std::string(c.name) + " orientation " + std::to_string(c.orientation));
    CMenuData data;
    zentrix::menu::CMenuBuilderSettings settings;
    ASSERT_NO_FATAL_FAILURE(LoadTemplate(c, data, settings));

    EXPECT_EQ(settings.stageWidth, c.stageWidth);
    EXPECT_EQ(settings.stageHeight, c.stageHeight);
    EXPECT_EQ(settings.leftMargin, c.margin);
    EXPECT_EQ(settings.topMargin, c.margin);
    const unsigned bgr = ((c.background & 0xFF) << 16) | (c.background & 0xFF00) | (c.background >> 16);
    EXPECT_EQ(settings.backgroundColor, bgr);
    EXPECT_EQ(settings.imagePath.str(), c.picture ? c.picture : "");
    if (c.picture) {
      // The picture is drawn into the template folder at its size.
      Gdiplus::Bitmap picture((TemplateFolder(LookNamed(c.name)) / c.picture).string());
      ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
      EXPECT_EQ(picture.GetWidth(), static_cast<unsigned>(kPictureWidth));
      EXPECT_EQ(picture.GetHeight(), static_cast<unsigned>(kPictureHeight));
    }
    EXPECT_EQ(data.general->GetValue("showType"), c.showType);
    EXPECT_EQ(data.rootMenu->GetValue("horizontal"), c.orientation == 2 ? "true" : "false");
    EXPECT_EQ(data.rootMenu->GetValue("width").ToDouble(), c.rootWidth);
    EXPECT_EQ(data.rootMenu->GetValue("height").ToDouble(), c.rootHeight);

    // The default items: four top-level items; Products with three, Hardware with two, Support
    // with two.
    std::vector<std::string> top;
    for (const CMenuItem* item = data.root->next.get(); item; item = item->next.get())
      top.push_back(item->text.str());
    EXPECT_EQ(top, (std::vector<std::string>{"Home", "Products", "Support", "Contact"}));
    const CMenuItem* products = data.root->next->next.get();
    ASSERT_NE(products->firstChild, nullptr);
    EXPECT_EQ(products->firstChild->text, "Software");
    EXPECT_EQ(products->CountChildren(), 3);
    EXPECT_EQ(products->firstChild->next->CountChildren(), 2);
    EXPECT_EQ(products->next->CountChildren(), 2);
    EXPECT_EQ(data.root->next->link, "index.html");
    EXPECT_EQ(data.root->next->target, "_self");

    zentrix::msxml::DOMDocument document;
    document.put_async(false);
    const CString folder(TemplateFolder(LookNamed(c.name)).string());
    ASSERT_TRUE(document.load(zentrix::menu::TemplateConfigPath(folder, c.orientation).str()));
    const auto setElements = zentrix::menu::GetPropertyNodes(document);
    ASSERT_TRUE(setElements.has_value());
    ASSERT_EQ(setElements->length(), 3);
    for (const zentrix::msxml::DOMNode& element : *setElements) {
      if (element.nodeName() == "General") ExpectSetMatchesElement(*data.general, element);
      if (element.nodeName() == "Root") ExpectSetMatchesElement(*data.rootMenu, element);
      if (element.nodeName() == "Sub") ExpectSetMatchesElement(*data.subMenu, element);
    }
  }
  EXPECT_TRUE(boxes.Requests().empty());
}

TEST(GeneratedTemplates, CatalogueNamesEveryTemplateWithFilesInsideTemplates) {
  zentrix::ui::ScriptedResponder boxes;
  zentrix::editor::CTemplateCatalogue catalogue;
  const CString program(ProgramFolder().string());
  ASSERT_EQ(zentrix::editor::LoadTemplateCatalogue(program + "/Templates.xml", catalogue), 1);
  EXPECT_EQ(ReadAll(ProgramFolder() / "Templates.xml"),
            ReadAll(ProgramFolder() / "Templates" / "Templates.xml"));
  EXPECT_TRUE(catalogue.RefusedPaths().empty());
  ASSERT_EQ(catalogue.TopLevel().size(), 1u);
  const auto entries =
      zentrix::editor::CollectTemplateEntries(catalogue.TopLevel()[0], zentrix::editor::kShowAll);
  // Every template in both orientations, each thumbnail labelled with the template and orientation.
  ASSERT_EQ(entries.size(), 2 * BundledTemplates().size());
  std::set<std::string> looks;
  for (const auto& entry : entries) looks.insert(entry.folder.str());
  EXPECT_GE(looks.size(), 6u);
  EXPECT_TRUE(entries[0].picturePath.str().ends_with("Ocean Vertical.png")) << entries[0].picturePath.str();
  EXPECT_TRUE(entries[2].picturePath.str().ends_with("Ember Horizontal.png")) << entries[2].picturePath.str();
  // Ocean shows its vertical menu first, Ember its horizontal one.
  EXPECT_EQ(entries[0].type, 1);
  EXPECT_EQ(entries[2].type, 2);
  const fs::path templates = fs::canonical(ProgramFolder() / "Templates");
  std::set<std::string> folders;
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.picturePath.str());
    EXPECT_EQ(entry.style, 1);
    for (const CString& stored : {entry.picturePath, entry.moviePath}) {
      const fs::path file = zentrix::editor::TemplatesFilePath(program, stored).str();
      ASSERT_TRUE(fs::is_regular_file(file)) << file;
      const fs::path real = fs::canonical(file);
      EXPECT_EQ(real.string().rfind(templates.string() + "/", 0), 0u) << real;
    }
    const fs::path folder = zentrix::editor::TemplateFolderOfEntry(program, entry).str();
    folders.insert(fs::canonical(folder).string());
    for (const char* file : {"base.kqz", "main.kqz", "child.kqz", "Config_V.xml", "Config_H.xml"})
      EXPECT_TRUE(fs::is_regular_file(folder / file)) << folder / file;
  }
  std::set<std::string> expected;
  for (const TemplateLook& look : BundledTemplates())
    expected.insert(fs::canonical(TemplateFolder(look)).string());
  EXPECT_EQ(folders, expected);
  EXPECT_TRUE(boxes.Requests().empty());
}

// Every item of a template's default tree, down to the third level, lies on the stage once its
// submenu is open, in both orientations.
TEST(GeneratedTemplates, EveryLevelOfTheDefaultTreeFitsOnTheStage) {
  zentrix::ui::ScriptedResponder boxes;
  for (const ConfigCase& c : kConfigCases) {
    SCOPED_TRACE(std::string(c.name) + " orientation " + std::to_string(c.orientation));
    CMenuData data;
    zentrix::menu::CMenuBuilderSettings settings;
    ASSERT_NO_FATAL_FAILURE(LoadTemplate(c, data, settings));
    int deepest = 0;
    for (const ItemBox& box : LayOutMenu(data)) {
      deepest = std::max(deepest, box.level);
      EXPECT_GE(box.x, 0) << box.item->text;
      EXPECT_GE(box.y, 0) << box.item->text;
      EXPECT_LE(box.x + box.width, settings.stageWidth) << box.item->text;
      EXPECT_LE(box.y + box.height, settings.stageHeight) << box.item->text;
    }
    EXPECT_EQ(deepest, 3);
  }
  EXPECT_TRUE(boxes.Requests().empty());
}

// The preview picture is the stage: its size, the background colour, and the first top-level item
// drawn in the main symbol's colours at the configured margin.
TEST(GeneratedTemplates, PreviewPicturesShowTheMenuOnTheStage) {
  for (const ConfigCase& c : kConfigCases) {
    SCOPED_TRACE(std::string(c.name) + " orientation " + std::to_string(c.orientation));
    const TemplateLook& look = LookNamed(c.name);
    Gdiplus::Bitmap picture((TemplateFolder(look) / PreviewPictureName(look, c.orientation)).string());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    ASSERT_EQ(picture.GetWidth(), static_cast<unsigned>(c.stageWidth));
    ASSERT_EQ(picture.GetHeight(), static_cast<unsigned>(c.stageHeight));
    const auto rgb = [&](int x, int y) {
      Gdiplus::Color colour;
      EXPECT_EQ(picture.GetPixel(x, y, &colour), Gdiplus::Ok);
      return static_cast<unsigned>(colour.GetValue() & 0xFFFFFF);
    };
    // The stage's corner: the background colour, or the picture stretched over the stage.
    EXPECT_EQ(rgb(c.stageWidth - 1, c.stageHeight - 1),
              c.picture
                  ? PicturePixel((c.stageWidth - 0.5) / c.stageWidth, (c.stageHeight - 0.5) / c.stageHeight)
                  : c.background);
    const int left = static_cast<int>(c.margin);
    // The frame's corner, the gloss above the middle and the face below it, right of the stripe.
    EXPECT_EQ(rgb(left, left), look.main.edge);
    const int x = left + static_cast<int>(c.rootWidth) - 6;
    EXPECT_EQ(rgb(x, left + 3), look.main.gloss);
    EXPECT_EQ(rgb(x, left + static_cast<int>(c.rootHeight) / 2 + 4), look.main.face);
    // The second top-level item sits one step further.
    const bool horizontal = c.orientation == 2;
    const int step = static_cast<int>(c.rootStep);
    EXPECT_EQ(rgb(horizontal ? left + step : left, horizontal ? left : left + step), look.main.edge);
  }
}

// The generator copied into a folder of its own: it puts the classes it compiles beside itself, so
// runs of tests that spoil the classes do not meet.
fs::path PrivateGenerator(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path tool = folder / "make_templates";
  fs::remove(tool);
  // A hard link where the file system allows it (the sanitizer build's tool is large).
  std::error_code error;
  fs::create_hard_link(ZENTRIX_MAKE_TEMPLATES, tool, error);
  if (error) fs::copy_file(ZENTRIX_MAKE_TEMPLATES, tool, fs::copy_options::overwrite_existing);
  return tool;
}

// Two runs of the generator give the same bytes, file for file.
TEST(GeneratedTemplates, GeneratorIsDeterministic) {
  const fs::path out = zentrix::testing::OutputDir();
  const fs::path first = out / "first";
  const fs::path second = out / "second";
  const fs::path tool = PrivateGenerator(out / "tool");
  for (const fs::path& folder : {first, second}) {
    fs::remove_all(folder);
    const std::string command =
        "\"" + tool.string() + "\" \"" + ZENTRIX_TEMPLATES_SOURCE + "\" \"" + folder.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(first))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), first));
  std::sort(files.begin(), files.end());
  // Two classes, the catalogue twice, the fallback movie, and nine files in each template.
  const auto pictures = std::count_if(BundledTemplates().begin(), BundledTemplates().end(),
                                      [](const TemplateLook& look) { return look.picture != nullptr; });
  EXPECT_EQ(files.size(), 2u + 2u + 1u + BundledTemplates().size() * 9u + static_cast<std::size_t>(pictures));
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string a = ReadAll(first / file);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == ReadAll(second / file));
  }
}

}  // namespace

namespace {

struct ToolRun {
  int status = -1;
  std::string output;
};

ToolRun RunGenerator(const fs::path& tool, const fs::path& source, const fs::path& program) {
  const std::string command =
      "\"" + tool.string() + "\" \"" + source.string() + "\" \"" + program.string() + "\" 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  run.status = pclose(pipe);
  return run;
}

// A broken source tree fails the build step with a message that names the fault.
TEST(GeneratedTemplates, GeneratorRefusesBrokenSources) {
  struct Case {
    const char* what;
    void (*spoil)(const fs::path& source);
    const char* message;
  };
  const Case cases[] = {
      {"no classes", [](const fs::path& s) { fs::remove_all(s / "classes"); }, "no class files in"},
      {"no catalogue", [](const fs::path& s) { fs::remove(s / "set" / "Templates.xml"); }, "Templates.xml"},
      {"no configuration",
       [](const fs::path& s) { fs::remove(s / "set" / "Standard" / "Ember" / "Config_V.xml"); },
       "Config_V.xml"},
      {"no item holder",
       [](const fs::path& s) {
         const fs::path file = s / "set" / "Standard" / "Ocean" / "Config_H.xml";
         std::string text = ReadAll(file);
         for (const char* from : {"<Node>", "</Node>"})
           text.replace(text.find(from), std::string(from).size(), "");
         std::ofstream(file, std::ios::binary) << text;
       },
       "cannot read the configuration"},
      {"a class that does not compile",
       [](const fs::path& s) { std::ofstream(s / "classes" / "CCurItems.as", std::ios::app) << "\n}}\n"; },
       "do not compile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path work = zentrix::testing::OutputDir() / c.what;
    fs::remove_all(work);
    fs::create_directories(work / "source");
    fs::copy(fs::path(ZENTRIX_TEMPLATES_SOURCE) / "classes", work / "source" / "classes");
    fs::copy(fs::path(ZENTRIX_TEMPLATES_SOURCE) / "set", work / "source" / "set",
             fs::copy_options::recursive);
    c.spoil(work / "source");
    const ToolRun run = RunGenerator(PrivateGenerator(work / "tool"), work / "source", work / "program");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

}  // namespace
