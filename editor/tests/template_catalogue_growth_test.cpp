// The template catalogue is read in time that grows in a straight line with every pattern its XML
// can repeat, and with no recursion over its nesting (platform/testing/growth_check.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/catalogue/template_catalogue.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/repeat_text.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

using zentrix::testing::RepeatText;

const std::string kTemplate =
    "<template><Name>t</Name><Style>1</Style>"
    "<item><Type>1</Type><PicPath>\\p.jpg</PicPath><SWFPath>\\p.swf</SWFPath></item></template>";

// The catalogue read from its file and every thumbnail of the first category collected, as the
// template picker does; answers the thumbnails.
std::size_t ReadCatalogueFile(const std::string& xml) {
  const auto path = zentrix::testing::OutputDir() / "Templates.xml";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
  CTemplateCatalogue catalogue;
  if (LoadTemplateCatalogue(CString(path.string()), catalogue) != 1 || catalogue.TopLevel().empty()) return 0;
  return CollectTemplateEntries(catalogue.TopLevel()[0], kShowAll).size();
}

::testing::GrowthCase Case(std::string name, std::size_t n, std::function<std::string(std::size_t)> make) {
  return {std::move(name), n, std::move(make),
          [](const std::string& xml) { ASSERT_GT(ReadCatalogueFile(xml), 0u); }};
}

TEST(TemplateCatalogueGrowth, ReadingGrowsInAStraightLineWithEveryRepeatedPattern) {
  const std::vector<::testing::GrowthCase> cases = {
      Case("templates of one category", 500,
           [](std::size_t n) {
             return "<Category><Templates><Name>c</Name>" + RepeatText(kTemplate, n) +
                    "</Templates></Category>";
           }),
      Case("items of one template", 1000,
           [](std::size_t n) {
             return "<Category><Templates><Name>c</Name><template><Name>t</Name>" +
                    RepeatText("<item><Type>2</Type><PicPath>\\p.jpg</PicPath></item>", n) +
                    "</template></Templates></Category>";
           }),
      Case("categories in one category", 500,
           [](std::size_t n) {
             return "<Category><Templates><Name>c</Name>" +
                    RepeatText("<Templates><Name>d</Name>" + kTemplate + "</Templates>", n) +
                    "</Templates></Category>";
           }),
      Case("categories one inside another", 500,
           [](std::size_t n) {
             return "<Category>" + RepeatText("<Templates><Name>c</Name>" + kTemplate, n) +
                    RepeatText("</Templates>", n) + "</Category>";
           }),
      Case("refused paths", 500,
           [](std::size_t n) {
             return "<Category><Templates><Name>c</Name>" + kTemplate +
                    RepeatText("<template><Name>..</Name><item><PicPath>\\p.jpg</PicPath></item></template>",
                               n) +
                    "</Templates></Category>";
           }),
      Case("unknown elements", 1000,
           [](std::size_t n) {
             return "<Category><Templates><Name>c</Name>" + RepeatText("<x><y/></x>", n) + kTemplate +
                    "</Templates></Category>";
           }),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::ExpectLinearGrowth(c);
  }
}

// Checking every template of a catalogue once, when it is read, grows in a straight line with its
// categories: n categories each naming a template whose folder is missing, as a user's catalogue of
// thousands may.
TEST(TemplateCatalogueGrowth, CheckingTheWholeCatalogueGrowsInAStraightLine) {
  const auto program = zentrix::testing::OutputDir() / "program";
  std::filesystem::create_directories(program / "Templates");
  const ::testing::GrowthCase c{
      "categories of missing templates", 500,
      [](std::size_t n) {
        std::string xml = "<Category>";
        for (std::size_t i = 0; i < n; ++i)
          xml += "<Templates><Name>c" + std::to_string(i) + "</Name>" + kTemplate + "</Templates>";
        return xml + "</Category>";
      },
      [&program](const std::string& xml) {
        const auto path = zentrix::testing::OutputDir() / "Templates.xml";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
        CTemplateCatalogue catalogue;
        ASSERT_EQ(LoadTemplateCatalogue(CString(path.string()), catalogue), 1);
        std::set<std::string> told;
        const CatalogueCheck check = CheckCatalogue(catalogue, CString(program.string()), told);
        ASSERT_FALSE(check.unusable.empty());
      }};
  ::testing::ExpectLinearGrowth(c);
}

// Nesting far beyond any real catalogue is read, collected, refused when damaged, and freed on a
// small stack.
TEST(TemplateCatalogueDepth, DeepCataloguesAreReadAndFreedOnASmallStack) {
  constexpr std::size_t kDepth = 20000;  // a recursion would need megabytes
  const std::string open = "<Category>" + RepeatText("<Templates><Name>c</Name><x>", kDepth);
  const std::string close = RepeatText("</x></Templates>", kDepth) + "</Category>";
  std::size_t read = 0;
  ::testing::RunOnSmallStack([&] { read = ReadCatalogueFile(open + kTemplate + close); });
  EXPECT_EQ(read, 0u);  // the categories lie inside unknown elements: none is read
  const std::string categories = "<Category>" + RepeatText("<Templates><Name>c</Name>" + kTemplate, kDepth) +
                                 RepeatText("</Templates>", kDepth) + "</Category>";
  ::testing::RunOnSmallStack([&] { read = ReadCatalogueFile(categories); });
  EXPECT_EQ(read, kDepth);
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  ::testing::RunOnSmallStack([&] { read = ReadCatalogueFile(open + kTemplate); });
  EXPECT_EQ(read, 0u);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONERROR);
}

}  // namespace
}  // namespace zentrix::editor
