// A message that names a file by its path quotes it as paths are quoted: its start, its end (the
// file's own name) and, for a long one, a digest of what is left out. Two paths that differ only in
// their middle read differently, and a long path never fills the message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/catalogue/template_catalogue.h"
#include "editor/publish/page_publish.h"
#include "editor/publish/player_folder.h"
#include "editor/publish/publish_set.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

// A folder below the test's output of some 400 characters whose middle is `middle`.
fs::path LongFolder(const std::string& middle) {
  return zentrix::testing::OutputDir() / (std::string(100, 'a') + middle + std::string(100, 'b')) /
         std::string(150, 'c');
}

// A path as a message quotes it, and the message.
struct Told {
  std::string path;
  std::string text;
};

// The one message of a catalogue whose template Standard\Ocean has an item with this picture and
// movie.
std::string CatalogueMessage(const std::string& picture, const std::string& movie) {
  const fs::path program = zentrix::testing::OutputDir() / "program";
  fs::remove_all(program);
  fs::create_directories(program / "Templates" / "Standard" / "Ocean");
  const fs::path xml = zentrix::testing::OutputDir() / "Templates.xml";
  std::ofstream(xml, std::ios::binary)
      << "<Category><Templates><Name>Standard</Name><template><Name>Ocean</Name><item><Type>1</Type>"
         "<PicPath>" +
             picture + "</PicPath><SWFPath>" + movie + "</SWFPath></item></template></Templates></Category>";
  CTemplateCatalogue catalogue;
  if (LoadTemplateCatalogue(CString(xml.string()), catalogue) != 1 || catalogue.TopLevel().empty()) return {};
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  std::set<std::string> told;
  InstalledTemplateEntries(CollectTemplateEntries(catalogue.TopLevel()[0], kShowAll),
                           program.string().c_str(), told);
  return boxes.Texts().empty() ? std::string() : boxes.Texts()[0];
}

// A stored item path of some 220 characters that climbs out of its template's folder.
std::string ClimbingItemPath(const std::string& middle, const char* name) {
  return "\\" + std::string(100, 'p') + middle + std::string(100, 'q') + "\\..\\..\\" + name;
}

TEST(PathMessages, LongPathsAreQuotedWithTheirEndAndADigestOfTheirMiddle) {
  const struct {
    const char* message;
    std::function<Told(const std::string& middle)> told;
  } cases[] = {
      {"a catalogue item's picture climbs out",
       [](const std::string& middle) {
         const std::string picture = ClimbingItemPath(middle, "x.png");
         return Told{picture, CatalogueMessage(picture, "\\v.swf")};
       }},
      {"a catalogue item's movie climbs out",
       [](const std::string& middle) {
         const std::string movie = ClimbingItemPath(middle, "x.swf");
         return Told{movie, CatalogueMessage("\\v.png", movie)};
       }},
      {"the web player files are missing",
       [](const std::string& middle) {
         const fs::path from = LongFolder(middle) / "player";
         CPublishSet set;
         std::set<std::string> names;
         CString problem;
         EXPECT_FALSE(AddPlayerFiles(set, CString((zentrix::testing::OutputDir() / "menu.html").string()),
                                     CString(from.string()), names, problem));
         return Told{(from / "page").string(), problem.str()};
       }},
      {"the movie written for a publish cannot be read",
       [](const std::string& middle) {
         const fs::path site = LongFolder(middle);
         fs::create_directories(site);
         PagePublish request;
         request.htmlPath = CString((site / "menu.html").string());
         request.page.swfPath = CString((site / "menu.swf").string());
         request.playerFiles = CString((zentrix::testing::OutputDir() / "player").string());
         win32::SiblingTempFile written(request.page.swfPath.str());
         std::ofstream(written.Path(), std::ios::binary).flush();  // empty: nothing to read
         CString problem;
         EXPECT_FALSE(PublishPage(request, written, problem));
         return Told{request.page.swfPath.str(), problem.str()};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Told one = c.told("one");
    const Told two = c.told("two");
    ASSERT_FALSE(one.text.empty());
    EXPECT_NE(one.text, two.text) << "paths that differ in their middle read alike: " << one.text;
    for (const Told& told : {one, two}) {
      EXPECT_NE(told.text.find(told.path.substr(told.path.size() - 60)), std::string::npos)
          << "the end of the path is not shown: " << told.text;
      EXPECT_EQ(told.text.find(told.path), std::string::npos) << "the whole path is quoted: " << told.text;
    }
  }
}

}  // namespace
}  // namespace zentrix::editor
