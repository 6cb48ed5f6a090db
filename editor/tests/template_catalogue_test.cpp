#include "editor/catalogue/template_catalogue.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/test_output.h"
#include "platform/testing/text_mutation.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

CString WriteCatalogue(const std::string& xml) {
  const auto path = zentrix::testing::OutputDir() / "Templates.xml";
  std::ofstream(path, std::ios::binary) << xml;
  return CString(path.string());
}

// Two categories: "Blue" with the templates "Glass" (vertical and horizontal) and "Flat"
// (vertical), and a nested category "Dark" with "Night" (horizontal); then "Green" with "Leaf".
const std::string kCatalogue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Category>\n"
    "  <Templates>\n"
    "    <Name>Blue</Name>\n"
    "    <Style>1</Style>\n"
    "    <template>\n"
    "      <Name>Glass</Name>\n"
    "      <Style>1</Style>\n"
    "      <item><Type>1</Type><PicPath>\\v.jpg</PicPath><SWFPath>\\v.swf</SWFPath></item>\n"
    "      <item><Type>2</Type><PicPath>\\h.jpg</PicPath><SWFPath>\\h.swf</SWFPath></item>\n"
    "    </template>\n"
    "    <TEMPLATES>\n"
    "      <name>Dark</name>\n"
    "      <TEMPLATE><NAME>Night</NAME><STYLE>2</STYLE>\n"
    "        <ITEM><TYPE>2</TYPE><PICPATH>\\n.jpg</PICPATH><SWFPATH>\\n.swf</SWFPATH></ITEM>\n"
    "      </TEMPLATE>\n"
    "    </TEMPLATES>\n"
    "    <template>\n"
    "      <Name>Flat</Name>\n"
    "      <Style>1x</Style>\n"
    "      <item><Type>1</Type><PicPath>\\f.jpg</PicPath><SWFPath>\\f.swf</SWFPath></item>\n"
    "    </template>\n"
    "  </Templates>\n"
    "  <Other><Templates><Name>Ignored</Name></Templates></Other>\n"
    "  <Templates>\n"
    "    <Name>Green</Name>\n"
    "    <template><Name>Leaf</Name><Style>3</Style>\n"
    "      <item><Type>1</Type><PicPath>\\l.jpg</PicPath></item>\n"
    "    </template>\n"
    "  </Templates>\n"
    "</Category>\n";

std::vector<std::string> PicturesOf(const std::vector<TemplateEntry>& entries) {
  std::vector<std::string> pictures;
  for (const TemplateEntry& entry : entries) pictures.push_back(entry.picturePath.str());
  return pictures;
}

// Checking the whole catalogue when it is read finds every template that cannot be used, in every
// category however deep, and every picture of the others that is missing or no regular file, each
// once; what it found is not told again when a category is selected. Before, only the selected
// category was looked at, and every category selected brought a box of its own.
TEST(TemplateCatalogue, TheWholeCatalogueIsCheckedOnceWhenRead) {
  const auto program = zentrix::testing::OutputDir() / "program";
  std::filesystem::remove_all(program);
  const auto templates = program / "Templates";
  for (const char* folder : {"A/Here", "B/Deep/Here2"})
    std::filesystem::create_directories(templates / folder);
  std::ofstream(templates / "A" / "Here" / "v.png") << "a picture";
  ASSERT_EQ(::mkfifo((templates / "B" / "Deep" / "Here2" / "v.png").c_str(), 0600), 0);
  const auto named = [](const std::string& name, const std::string& picture) {
    return "<template><Name>" + name + "</Name><item><Type>1</Type><PicPath>" + picture +
           "</PicPath></item></template>";
  };
  // A: Here (installed), Gone1 (missing); B: Gone2 and "..", and B\Deep: Here2 (a pipe for a
  // picture, and a missing one twice), Gone3.
  const std::string xml = "<Category><Templates><Name>A</Name>" + named("Here", "\\v.png") +
                          named("Gone1", "\\v.png") + "</Templates><Templates><Name>B</Name>" +
                          named("Gone2", "\\v.png") + named("..", "\\v.png") +
                          "<Templates><Name>B\\Deep</Name>" +
                          "<template><Name>Here2</Name><item><Type>1</Type><PicPath>\\v.png</PicPath></item>"
                          "<item><Type>1</Type><PicPath>\\w.png</PicPath></item>"
                          "<item><Type>2</Type><PicPath>\\w.png</PicPath></item></template>" +
                          named("Gone3", "\\v.png") + "</Templates></Templates></Category>";
  CTemplateCatalogue catalogue;
  ASSERT_EQ(LoadTemplateCatalogue(WriteCatalogue(xml), catalogue), 1);
  std::set<std::string> told;
  ui::ScriptedResponder boxes;
  const CatalogueCheck check = CheckCatalogue(catalogue, program.string().c_str(), told);
  EXPECT_TRUE(boxes.Texts().empty()) << "the check shows nothing";
  std::vector<std::string> names;
  for (const UnusableTemplate& each : check.unusable) names.push_back(each.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A\\Gone1", "B\\..", "B\\Gone2", "B\\Deep\\Gone3"}));
  EXPECT_EQ(check.unusable[0].folder, (templates / "A" / "Gone1").string());
  EXPECT_EQ(check.badPictures,
            (std::vector<std::string>{(templates / "B" / "Deep" / "Here2" / "v.png").string(),
                                      (templates / "B" / "Deep" / "Here2" / "w.png").string()}));
  // Selecting any category later tells nothing of it again.
  for (const auto& node : catalogue.Nodes())
    if (node->kind == kCategoryNode)
      InstalledTemplateEntries(CollectTemplateEntries(node.get(), kShowAll), program.string().c_str(), told);
  EXPECT_TRUE(boxes.Texts().empty());
}

// Reads a catalogue of one template, Standard\Ocean (installed), holding an item of `picture` and
// `movie` and a whole item; expects the template list to show the whole item and to tell, in one
// message, that the template cannot be used for `told`. Answers the paths the reader refused.
std::vector<CString> RefusedOfOneItem(const char* picture, const char* movie, const std::string& told) {
  const auto program = zentrix::testing::OutputDir() / "program";
  std::filesystem::remove_all(program);
  std::filesystem::create_directories(program / "Templates" / "Standard" / "Ocean");
  const std::string xml =
      std::string("<Category><Templates><Name>Standard</Name><template><Name>Ocean</Name>") +
      "<item><Type>1</Type><PicPath>" + picture + "</PicPath><SWFPath>" + movie +
      "</SWFPath></item>"
      "<item><Type>1</Type><PicPath>\\ok.png</PicPath><SWFPath>\\ok.swf</SWFPath></item>"
      "</template></Templates></Category>";
  CTemplateCatalogue catalogue;
  EXPECT_EQ(LoadTemplateCatalogue(WriteCatalogue(xml), catalogue), 1);
  if (catalogue.TopLevel().empty()) return {};
  std::set<std::string> shown;
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_EQ(PicturesOf(InstalledTemplateEntries(CollectTemplateEntries(catalogue.TopLevel()[0], kShowAll),
                                                program.string().c_str(), shown)),
            (std::vector<std::string>{"Standard\\Ocean\\ok.png"}));
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The template \"Standard\\Ocean\" cannot be used: " +
                                                    told + ". It is left out of the template list."});
  return catalogue.RefusedPaths();
}

TEST(TemplateCatalogue, ReadsCategoriesTemplatesAndItems) {
  zentrix::ui::ScriptedResponder boxes;
  CTemplateCatalogue catalogue;
  ASSERT_EQ(LoadTemplateCatalogue(WriteCatalogue(kCatalogue), catalogue), 1);
  EXPECT_TRUE(boxes.Requests().empty());
  EXPECT_TRUE(catalogue.RefusedPaths().empty());

  ASSERT_EQ(catalogue.TopLevel().size(), 2u);
  const CatalogueNode* blue = catalogue.TopLevel()[0];
  EXPECT_EQ(blue->kind, kCategoryNode);
  EXPECT_EQ(blue->name, "Blue");
  EXPECT_EQ(blue->folder, "Blue");
  EXPECT_EQ(blue->style, 1);
  ASSERT_EQ(blue->children.size(), 3u);  // Glass, Dark, Flat in document order

  const CatalogueNode* glass = blue->children[0];
  EXPECT_EQ(glass->kind, kTemplateNode);
  EXPECT_EQ(glass->name, "Glass");
  EXPECT_EQ(glass->folder, "Blue\\Glass");
  EXPECT_EQ(glass->types, (std::vector<int>{1, 2}));
  EXPECT_EQ(glass->picturePaths, (std::vector<CString>{"Blue\\Glass\\v.jpg", "Blue\\Glass\\h.jpg"}));
  EXPECT_EQ(glass->moviePaths, (std::vector<CString>{"Blue\\Glass\\v.swf", "Blue\\Glass\\h.swf"}));

  // A nested category contributes only its own name to its templates' folders.
  const CatalogueNode* dark = blue->children[1];
  EXPECT_EQ(dark->kind, kCategoryNode);
  EXPECT_EQ(dark->name, "Dark");
  EXPECT_EQ(dark->parent, blue);
  ASSERT_EQ(dark->children.size(), 1u);
  EXPECT_EQ(dark->children[0]->folder, "Dark\\Night");
  EXPECT_EQ(dark->children[0]->style, 2);
  EXPECT_EQ(dark->children[0]->picturePaths, (std::vector<CString>{"Dark\\Night\\n.jpg"}));

  EXPECT_EQ(blue->children[2]->style, 1);  // "1x" reads as 1

  const CatalogueNode* green = catalogue.TopLevel()[1];
  EXPECT_EQ(green->name, "Green");
  ASSERT_EQ(green->children.size(), 1u);
  EXPECT_EQ(green->children[0]->moviePaths, (std::vector<CString>{""}));  // no SWFPath
  EXPECT_EQ(catalogue.Nodes().size(), 7u);
}

TEST(TemplateCatalogue, SelectionAndFilterGiveTheThumbnails) {
  CTemplateCatalogue catalogue;
  ASSERT_EQ(LoadTemplateCatalogue(WriteCatalogue(kCatalogue), catalogue), 1);
  const CatalogueNode* blue = catalogue.TopLevel()[0];
  const CatalogueNode* glass = blue->children[0];

  // A category lists everything below it, depth first.
  EXPECT_EQ(PicturesOf(CollectTemplateEntries(blue, kShowAll)),
            (std::vector<std::string>{"Blue\\Glass\\v.jpg", "Blue\\Glass\\h.jpg", "Dark\\Night\\n.jpg",
                                      "Blue\\Flat\\f.jpg"}));
  EXPECT_EQ(PicturesOf(CollectTemplateEntries(blue, kShowVertical)),
            (std::vector<std::string>{"Blue\\Glass\\v.jpg", "Blue\\Flat\\f.jpg"}));
  EXPECT_EQ(PicturesOf(CollectTemplateEntries(blue, kShowHorizontal)),
            (std::vector<std::string>{"Blue\\Glass\\h.jpg", "Dark\\Night\\n.jpg"}));
  // A template lists its own.
  const auto entries = CollectTemplateEntries(glass, kShowAll);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].type, 2);
  EXPECT_EQ(entries[1].style, 1);
  EXPECT_EQ(entries[1].folder, "Blue\\Glass");
  EXPECT_EQ(entries[1].moviePath, "Blue\\Glass\\h.swf");
  EXPECT_EQ(CollectTemplateEntries(glass, kShowVertical).size(), 1u);

  // A category without children, and no selection, list nothing.
  CTemplateCatalogue empty;
  CatalogueNode* lonely = empty.AddNode(nullptr, kCategoryNode);
  EXPECT_TRUE(CollectTemplateEntries(lonely, kShowAll).empty());
  EXPECT_TRUE(CollectTemplateEntries(nullptr, kShowAll).empty());
}

TEST(TemplateCatalogue, FilesLieBelowTheTemplatesFolder) {
  TemplateEntry entry;
  entry.picturePath = "Blue\\Glass\\v.jpg";
  entry.moviePath = "Blue\\Glass\\v.swf";
  // The catalogue's Windows path is mapped; the program folder is kept as it is ('\\' is a character
  // of a name).
  EXPECT_EQ(TemplatesFilePath("/opt/zentrix", entry.picturePath), "/opt/zentrix/Templates/Blue/Glass/v.jpg");
  EXPECT_EQ(TemplateFolderOfEntry("/opt/zentrix", entry), "/opt/zentrix/Templates/Blue/Glass");
  EXPECT_EQ(TemplateFolderOfEntry("/opt/z\\x", entry), "/opt/z\\x/Templates/Blue/Glass");
  EXPECT_TRUE(TemplatesFilePath("/opt/zentrix", "").IsEmpty());
  EXPECT_TRUE(TemplatesFilePath("/opt/zentrix", "..\\..\\etc\\passwd").IsEmpty());
}

TEST(TemplateCatalogue, ATemplateWhoseFolderIsMissingIsToldOnceByName) {
  const auto program = zentrix::testing::OutputDir() / "program";
  std::filesystem::remove_all(program);
  std::filesystem::create_directories(program / "Templates" / "Blue" / "Glass");
  const auto entry = [](const char* folder, const char* picture) {
    TemplateEntry e;
    e.folder = folder;
    e.picturePath = (std::string(folder) + "\\" + picture).c_str();
    return e;
  };
  // The missing template has two thumbnails: one message for both, and none on the next refresh.
  const std::vector<TemplateEntry> entries = {entry("Blue\\Glass", "v.png"), entry("Blue\\Gone", "v.png"),
                                              entry("Blue\\Gone", "h.png"), entry("Blue\\Glass", "h.png")};
  std::set<std::string> told;
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  const std::vector<TemplateEntry> installed =
      InstalledTemplateEntries(entries, program.string().c_str(), told);
  EXPECT_EQ(PicturesOf(installed), (std::vector<std::string>{"Blue\\Glass\\v.png", "Blue\\Glass\\h.png"}));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "The template \"Blue\\Gone\" is not installed: its folder " +
                                  (program / "Templates" / "Blue" / "Gone").string() +
                                  " is missing. It is left out of the template list.");
  EXPECT_EQ(boxes.Requests()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(InstalledTemplateEntries(entries, program.string().c_str(), told).size(), 2u);
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST(TemplateCatalogue, PathsThatLeaveTheTemplatesFolderAreRefused) {
  const std::vector<std::pair<std::string, bool>> paths = {
      {"Blue\\Glass\\v.jpg", true},
      {"Blue/Glass/v.jpg", true},
      {"a..b\\c", true},
      {"..\\x", false},
      {"Blue\\..\\..\\x", false},
      {"Blue/../x", false},
      {"\\x", false},
      {"/etc/passwd", false},
      {"C:\\x", false},
      {"", false},
      {std::string("a\0b", 3), false},
      {"Blue\\..", false},
  };
  for (const auto& [path, safe] : paths) EXPECT_EQ(IsSafeCataloguePath(CString(path)), safe) << path;

  const std::string xml =
      "<Category><Templates><Name>Blue</Name>"
      "<template><Name>..\\..\\..\\etc</Name>"
      "  <item><Type>1</Type><PicPath>\\v.jpg</PicPath><SWFPath>\\v.swf</SWFPath></item></template>"
      "<template><Name>Glass</Name>"
      "  <item><Type>1</Type><PicPath>\\..\\..\\..\\x.jpg</PicPath><SWFPath>\\v.swf</SWFPath></item>"
      "  <item><Type>1</Type><PicPath>\\ok.jpg</PicPath><SWFPath>\\..\\..\\y.swf</SWFPath></item>"
      "  <item><Type>2</Type><PicPath>\\good.jpg</PicPath><SWFPath>\\good.swf</SWFPath></item>"
      "  <item><Type>2</Type><SWFPath>\\nopicture.swf</SWFPath></item>"
      "</template></Templates>"
      "<Templates><Name>C:</Name><template><Name>x</Name></template></Templates>"
      "</Category>";
  CTemplateCatalogue catalogue;
  ASSERT_EQ(LoadTemplateCatalogue(WriteCatalogue(xml), catalogue), 1);
  const CatalogueNode* blue = catalogue.TopLevel()[0];
  ASSERT_EQ(blue->children.size(), 1u);  // the climbing template is left out
  const CatalogueNode* glass = blue->children[0];
  EXPECT_EQ(glass->picturePaths, (std::vector<CString>{"Blue\\Glass\\good.jpg"}));
  EXPECT_EQ(glass->moviePaths, (std::vector<CString>{"Blue\\Glass\\good.swf"}));
  EXPECT_EQ(glass->types, (std::vector<int>{2}));
  EXPECT_TRUE(catalogue.TopLevel()[1]->children.empty());  // a drive as category name
  EXPECT_EQ(catalogue.RefusedPaths().size(), 4u);
}

// What the reader refuses is told with the missing templates, in the one message of a refill: each
// by its text as written, and why. Before, a refused template or item was left out without a word,
// and a name "/etc" was told as a missing folder "Standard//etc".
TEST(TemplateCatalogue, RefusedEntriesAreToldWithTheMissingOnes) {
  const auto program = zentrix::testing::OutputDir() / "program";
  std::filesystem::remove_all(program);
  std::filesystem::create_directories(program / "Templates" / "Standard" / "Ocean");
  const auto item = [](int type, const char* picture) {
    return "<item><Type>" + std::to_string(type) + "</Type><PicPath>" + picture +
           "</PicPath><SWFPath>\\v.swf</SWFPath></item>";
  };
  const auto named = [&item](const char* name, const std::string& items) {
    return "<template><Name>" + std::string(name) + "</Name>" + items + item(1, "\\v.png") + "</template>";
  };
  const std::string xml = "<Category><Templates><Name>Standard</Name>" +
                          named("Ocean", item(2, "\\..\\..\\x.png")) + named("Gone", "") +
                          named("..\\..\\tmp\\evil", "") + named("C:\\x", "") + named("/etc", "") +
                          "</Templates></Category>";
  CTemplateCatalogue catalogue;
  ASSERT_EQ(LoadTemplateCatalogue(WriteCatalogue(xml), catalogue), 1);
  const CatalogueNode* standard = catalogue.TopLevel().at(0);
  std::set<std::string> told;
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  const auto installed =
      InstalledTemplateEntries(CollectTemplateEntries(standard, kShowAll), program.string().c_str(), told);
  EXPECT_EQ(PicturesOf(installed), (std::vector<std::string>{"Standard\\Ocean\\v.png"}));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(
      boxes.Texts()[0],
      "5 templates of the catalogue cannot be used. They are left out of the template list; install the "
      "missing ones to use them.\n"
      "\nStandard\\..\\..\\tmp\\evil: its folder climbs out of the Templates folder with \"..\""
      "\nStandard\\C:\\x: its folder names a drive"
      "\nStandard\\/etc: its name starts at the root of the disk"
      "\nStandard\\Ocean: its picture \"\\..\\..\\x.png\" climbs out of the Templates folder with \"..\""
      "\nStandard\\Gone: its folder " +
          (program / "Templates" / "Standard" / "Gone").string() + " is missing");
  // The filter leaves out the refused item of the other orientation; nothing is told twice.
  EXPECT_EQ(CollectTemplateEntries(standard, kShowVertical).size(), 5u);
  InstalledTemplateEntries(CollectTemplateEntries(standard, kShowAll), program.string().c_str(), told);
  EXPECT_EQ(boxes.Texts().size(), 1u);

  // One refused template alone is told in a sentence of its own.
  ui::ScriptedResponder alone;
  alone.Answer(IDOK);
  std::set<std::string> none;
  TemplateEntry drive;
  drive.folder = "Standard\\C:\\x";
  drive.refusal = "its folder names a drive";
  EXPECT_TRUE(InstalledTemplateEntries({drive}, program.string().c_str(), none).empty());
  EXPECT_EQ(alone.Texts(),
            std::vector<std::string>{"The template \"Standard\\C:\\x\" cannot be used: its folder "
                                     "names a drive. It is left out of the template list."});
}

// An item whose picture or movie is an absolute path (of this system, or a network path after the
// item's own backslash) names a file outside its template: it is refused and told as the other
// entries that leave the Templates folder are, by its text as written. Before, it was kept and its
// template told as not installed, with a folder below the template's that was never meant.
TEST(TemplateCatalogue, AbsoluteItemPathsAreToldAsLeavingTheTemplatesFolder) {
  const struct {
    const char* picture;
    const char* movie;
    const char* told;
  } cases[] = {
      {"/usr/share/pixmaps/v.png", "\\v.swf",
       "its picture \"/usr/share/pixmaps/v.png\" starts at the root of the disk"},
      {"\\\\server\\share\\v.png", "\\v.swf",
       "its picture \"\\\\server\\share\\v.png\" starts at the root of the disk"},
      {"\\/tmp/v.png", "\\v.swf", "its picture \"\\/tmp/v.png\" starts at the root of the disk"},
      {"\\v.png", "/tmp/v.swf", "its movie \"/tmp/v.swf\" starts at the root of the disk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture + std::string(" ") + c.movie);
    EXPECT_EQ(RefusedOfOneItem(c.picture, c.movie, c.told).size(), 1u);
  }
}

// An item whose picture and movie both leave the Templates folder is told with both, each by its
// text as written and why, in the one sentence of its template; both are refused. Before, only the
// picture was named.
TEST(TemplateCatalogue, AnItemWithTwoBadPathsNamesBoth) {
  const struct {
    const char* picture;
    const char* movie;
    const char* told;
  } cases[] = {
      {"/usr/share/pixmaps/v.png", "\\\\server\\v.swf",
       "its picture \"/usr/share/pixmaps/v.png\" starts at the root of the disk, and its movie "
       "\"\\\\server\\v.swf\" starts at the root of the disk"},
      {"\\..\\..\\x.png", "\\C:\\v.swf",
       "its picture \"\\..\\..\\x.png\" climbs out of the Templates folder with \"..\", and its movie "
       "\"\\C:\\v.swf\" names a drive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture + std::string(" ") + c.movie);
    EXPECT_EQ(
        RefusedOfOneItem(c.picture, c.movie, c.told),
        (std::vector<CString>{CString("Standard\\Ocean") + c.picture, CString("Standard\\Ocean") + c.movie}));
  }
}

// A template is counted once in the message however many of its items are refused, with each
// refusal, and with its folder when that is missing too. Before, each bad item was counted as a
// template of its own ("2 templates of the catalogue cannot be used").
TEST(TemplateCatalogue, ATemplateWithSeveralBadItemsIsOneTemplate) {
  const auto program = zentrix::testing::OutputDir() / "program";
  const std::string ocean = (program / "Templates" / "Standard" / "Ocean").string();
  const std::string gone = (program / "Templates" / "Standard" / "Gone").string();
  const auto item = [](const char* picture) {
    return std::string("<item><Type>1</Type><PicPath>") + picture + "</PicPath></item>";
  };
  const struct {
    std::string templates;
    std::string told;
  } cases[] = {
      {"<template><Name>Ocean</Name>" + item("\\..\\..\\x.png") + item("/tmp/y.png") + item("\\ok.png") +
           "</template>",
       "The template \"Standard\\Ocean\" cannot be used: its picture \"\\..\\..\\x.png\" climbs out of the "
       "Templates folder with \"..\"; its picture \"/tmp/y.png\" starts at the root of the disk. It is left "
       "out of the template list."},
      {"<template><Name>Gone</Name>" + item("\\C:\\x.png") + item("\\ok.png") + "</template>",
       "The template \"Standard\\Gone\" cannot be used: its picture \"\\C:\\x.png\" names a drive; its "
       "folder " +
           gone + " is missing. It is left out of the template list."},
      {"<template><Name>Gone</Name>" + item("\\ok.png") + item("\\C:\\x.png") + "</template>" +
           "<template><Name>Ocean</Name>" + item("/a.png") + item("/b.png") + "</template>",
       "2 templates of the catalogue cannot be used. They are left out of the template list; install the "
       "missing ones to use them.\n"
       "\nStandard\\Gone: its picture \"\\C:\\x.png\" names a drive; its folder " +
           gone +
           " is missing"
           "\nStandard\\Ocean: its picture \"/a.png\" starts at the root of the disk; its picture \"/b.png\" "
           "starts at the root of the disk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templates);
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(ocean);
    CTemplateCatalogue catalogue;
    ASSERT_EQ(LoadTemplateCatalogue(WriteCatalogue("<Category><Templates><Name>Standard</Name>" +
                                                   c.templates + "</Templates></Category>"),
                                    catalogue),
              1);
    std::set<std::string> told;
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    InstalledTemplateEntries(CollectTemplateEntries(catalogue.TopLevel().at(0), kShowAll),
                             program.string().c_str(), told);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.told});
  }
}

// The entries of the first category of the catalogue `xml` whose templates can be used in the
// program folder `program`, as the picker lists them; what cannot be used is told in a message box.
std::vector<TemplateEntry> UsableEntries(const std::string& xml, const std::filesystem::path& program) {
  CTemplateCatalogue catalogue;
  EXPECT_EQ(LoadTemplateCatalogue(WriteCatalogue(xml), catalogue), 1);
  if (catalogue.TopLevel().empty()) return {};
  std::set<std::string> told;
  return InstalledTemplateEntries(CollectTemplateEntries(catalogue.TopLevel()[0], kShowAll),
                                  program.string().c_str(), told);
}

// A picture, a movie or a template folder that a symbolic link takes out of the Templates folder is
// told as leaving it, as a path with ".." is, and its template shows no thumbnail of it; a link that
// stays inside is followed. Before, the file the link led to was read as the template's own.
TEST(TemplateCatalogue, LinksOutOfTheTemplatesFolderAreToldAsLeavingIt) {
  namespace fs = std::filesystem;
  const auto root = zentrix::testing::OutputDir();
  const auto program = root / "program";
  const auto outside = root / "outside";
  fs::remove_all(program);
  fs::remove_all(outside);
  const auto ocean = program / "Templates" / "Standard" / "Ocean";
  fs::create_directories(ocean);
  fs::create_directories(outside / "Away");
  for (const auto& file : {ocean / "ok.png", ocean / "ok.swf", outside / "x.png", outside / "x.swf"})
    std::ofstream(file) << "x";
  fs::create_symlink(outside / "x.png", ocean / "out.png");
  fs::create_symlink(outside / "x.swf", ocean / "out.swf");
  fs::create_symlink("ok.png", ocean / "in.png");
  fs::create_symlink(outside / "Away", program / "Templates" / "Standard" / "Away");
  const auto item = [](int type, const char* picture, const char* movie) {
    return "<item><Type>" + std::to_string(type) + "</Type><PicPath>" + picture + "</PicPath><SWFPath>" +
           movie + "</SWFPath></item>";
  };
  const std::string xml = "<Category><Templates><Name>Standard</Name><template><Name>Ocean</Name>" +
                          item(1, "\\out.png", "\\ok.swf") + item(1, "\\out.png", "\\out.swf") +
                          item(1, "\\ok.png", "\\out.swf") + item(1, "\\in.png", "\\ok.swf") +
                          "</template><template><Name>Away</Name>" + item(1, "\\x.png", "\\x.swf") +
                          item(2, "\\x.png", "") + "</template></Templates></Category>";
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  const auto installed = UsableEntries(xml, program);
  EXPECT_EQ(PicturesOf(installed), (std::vector<std::string>{"Standard\\Ocean\\in.png"}));
  EXPECT_EQ(
      boxes.Texts(),
      std::vector<std::string>{
          "2 templates of the catalogue cannot be used. They are left out of the template list; install "
          "the missing ones to use them.\n"
          "\nStandard\\Ocean: its picture \"\\out.png\" leaves the Templates folder; its picture "
          "\"\\out.png\" leaves the Templates folder, and its movie \"\\out.swf\" leaves the Templates "
          "folder; its movie \"\\out.swf\" leaves the Templates folder"
          "\nStandard\\Away: its folder leaves the Templates folder"});
}

// A component file of a template (base.kqz, main.kqz, child.kqz) that a symbolic link takes out of
// the Templates folder, also through another link or under its name in other letters, is told as
// leaving it, by its name, and the template shows no thumbnail, also when what the link points to
// does not exist yet; links that stay inside are followed. Before, applying the template read the
// file the link led to without a word.
TEST(TemplateCatalogue, ComponentFilesLinkedOutOfTheTemplatesFolderAreToldAsLeavingIt) {
  namespace fs = std::filesystem;
  const auto root = zentrix::testing::OutputDir();
  const auto program = root / "program";
  const auto outside = root / "outside";
  const auto ocean = program / "Templates" / "Standard" / "Ocean";
  const auto shared = program / "Templates" / "Standard" / "Shared";
  const struct {
    const char* name;
    std::vector<std::pair<const char*, fs::path>> links;  // a file of Ocean, replaced by a link there
    const char* told;  // why the template cannot be used; null: it is listed
  } cases[] = {
      {"a link out",
       {{"main.kqz", outside / "x.kqz"}},
       "its component file \"main.kqz\" leaves the Templates folder"},
      {"a link to a link out",
       {{"base.kqz", "../Shared/away.kqz"}},
       "its component file \"base.kqz\" leaves the Templates folder"},
      {"a link out in other letters",
       {{"CHILD.KQZ", outside / "x.kqz"}},
       "its component file \"CHILD.KQZ\" leaves the Templates folder"},
      {"two links out",
       {{"base.kqz", outside / "x.kqz"}, {"child.kqz", "../Shared/away.kqz"}},
       "its component file \"base.kqz\" leaves the Templates folder, and its component file \"child.kqz\" "
       "leaves the Templates folder"},
      {"a dangling link out",
       {{"main.kqz", outside / "gone.kqz"}},
       "its component file \"main.kqz\" leaves the Templates folder"},
      {"a link to a dangling link out",
       {{"child.kqz", "../Shared/gone.kqz"}},
       "its component file \"child.kqz\" leaves the Templates folder"},
      {"a dangling link out in other letters",
       {{"Base.KQZ", "../../../../outside/gone.kqz"}},
       "its component file \"Base.KQZ\" leaves the Templates folder"},
      {"a link to a link inside", {{"main.kqz", "../Shared/inner.kqz"}}, nullptr},
      {"a dangling link inside", {{"main.kqz", "../Shared/later.kqz"}}, nullptr},
      {"a loop of links", {{"main.kqz", "main.kqz"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(program);
    fs::remove_all(outside);
    fs::create_directories(ocean);
    fs::create_directories(shared);
    fs::create_directories(outside);
    for (const auto& file : {ocean / "ok.png", ocean / "base.kqz", ocean / "main.kqz", ocean / "child.kqz",
                             shared / "main.kqz", outside / "x.kqz"})
      std::ofstream(file) << "x";
    fs::create_symlink(outside / "x.kqz", shared / "away.kqz");
    fs::create_symlink("main.kqz", shared / "inner.kqz");
    fs::create_symlink(outside / "gone.kqz", shared / "gone.kqz");
    for (const auto& [file, target] : c.links) {
      // A name in other letters stands for the file of the exact name, which is not there.
      for (const char* component : {"base.kqz", "main.kqz", "child.kqz"})
        if (CString(component).CompareNoCase(file) == 0) fs::remove(ocean / component);
      fs::create_symlink(target, ocean / file);
    }
    const std::string xml =
        "<Category><Templates><Name>Standard</Name><template><Name>Ocean</Name>"
        "<item><Type>1</Type><PicPath>\\ok.png</PicPath></item>"
        "<item><Type>2</Type><PicPath>\\ok.png</PicPath></item></template></Templates></Category>";
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    const auto installed = UsableEntries(xml, program);
    if (c.told == nullptr) {
      EXPECT_EQ(installed.size(), 2u);
      EXPECT_TRUE(boxes.Texts().empty());
      continue;
    }
    EXPECT_TRUE(installed.empty());
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The template \"Standard\\Ocean\" cannot be used: " +
                                       std::string(c.told) + ". It is left out of the template list."});
  }
}

TEST(TemplateCatalogue, AnotherRootReadsNothingAndABrokenFileIsReported) {
  {
    zentrix::ui::ScriptedResponder boxes;
    CTemplateCatalogue catalogue;
    EXPECT_EQ(LoadTemplateCatalogue(WriteCatalogue("<Templates><Name>Blue</Name></Templates>"), catalogue),
              1);
    EXPECT_TRUE(catalogue.TopLevel().empty());
    EXPECT_TRUE(boxes.Requests().empty());
  }
  {
    zentrix::ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    CTemplateCatalogue catalogue;
    EXPECT_EQ(
        LoadTemplateCatalogue(WriteCatalogue("<Category>\n<Templates><Name>Blue</Templates>"), catalogue), 0);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONERROR);
    EXPECT_NE(boxes.Requests()[0].text.find("line 2"), std::string::npos) << boxes.Requests()[0].text;
    EXPECT_TRUE(catalogue.TopLevel().empty());
  }
  {
    zentrix::ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    CTemplateCatalogue catalogue;
    const auto missing = zentrix::testing::OutputDir() / "missing" / "Templates.xml";
    EXPECT_EQ(LoadTemplateCatalogue(CString(missing.string()), catalogue), 0);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_NE(boxes.Requests()[0].text.find("Templates.xml"), std::string::npos);
  }
}

TEST(TemplateCatalogue, DeeplyNestedCategoriesAreReadWithoutRecursion) {
  constexpr int kDepth = 50000;
  std::string xml = "<Category>";
  for (int i = 0; i < kDepth; ++i) xml += "<Templates><Name>c</Name>";
  xml += "<template><Name>t</Name><item><Type>1</Type><PicPath>\\p.jpg</PicPath></item></template>";
  for (int i = 0; i < kDepth; ++i) xml += "</Templates>";
  xml += "</Category>";
  CTemplateCatalogue catalogue;
  ASSERT_EQ(LoadTemplateCatalogue(WriteCatalogue(xml), catalogue), 1);
  EXPECT_EQ(catalogue.Nodes().size(), static_cast<std::size_t>(kDepth) + 1);
  EXPECT_EQ(PicturesOf(CollectTemplateEntries(catalogue.TopLevel()[0], kShowAll)),
            (std::vector<std::string>{"c\\t\\p.jpg"}));
}

TEST(TemplateCatalogue, ArrowKeysMoveTheCurrentThumbnail) {
  struct Case {
    int current;
    int count;
    int row;
    EntryMove move;
    int expected;
  };
  const std::vector<Case> cases = {
      {0, 5, 3, EntryMove::left, 0},    {1, 5, 3, EntryMove::left, 0}, {4, 5, 3, EntryMove::right, 4},
      {3, 5, 3, EntryMove::right, 4},   {2, 5, 3, EntryMove::up, 2},   {3, 5, 3, EntryMove::up, 0},
      {1, 5, 3, EntryMove::down, 4},    {2, 5, 3, EntryMove::down, 2}, {4, 5, 3, EntryMove::down, 4},
      {-1, 5, 3, EntryMove::right, -1}, {0, 0, 3, EntryMove::down, 0}, {2, 5, 0, EntryMove::up, 1},
      {2, 5, 0, EntryMove::down, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveCurrentEntry(c.current, c.count, c.row, c.move), c.expected)
        << c.current << " of " << c.count << ", row " << c.row << ", move " << static_cast<int>(c.move);
  }
  EXPECT_EQ(RowLength(500, 120), 4);
  EXPECT_EQ(RowLength(100, 120), 1);
  EXPECT_EQ(RowLength(500, 0), 1);
}

TEST(TemplateCatalogue, MutatedCataloguesNeverBreakTheReader) {
  // Bytes replaced, dropped or doubled at random (fixed seed): every catalogue that loads keeps its
  // three lists paired and its paths inside the Templates folder.
  std::mt19937 random(1214);
  const std::string pieces = "<>/=\"\\.:&; \n\0aZ";
  const auto path = zentrix::testing::OutputDir() / "Templates.xml";
  for (int round = 0; round < 1500; ++round) {
    std::string xml = kCatalogue;
    zentrix::testing::MutateText(xml, random, pieces);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
    zentrix::ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    CTemplateCatalogue catalogue;
    if (LoadTemplateCatalogue(CString(path.string()), catalogue) == 0) continue;
    for (const auto& node : catalogue.Nodes()) {
      ASSERT_EQ(node->types.size(), node->picturePaths.size()) << xml;
      ASSERT_EQ(node->moviePaths.size(), node->picturePaths.size()) << xml;
      for (const CString& picture : node->picturePaths) EXPECT_TRUE(IsSafeCataloguePath(picture)) << xml;
    }
    for (const CatalogueNode* top : catalogue.TopLevel()) CollectTemplateEntries(top, kShowAll);
  }
}

}  // namespace
}  // namespace zentrix::editor
