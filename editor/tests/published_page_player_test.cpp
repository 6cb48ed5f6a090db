// A published page plays in a browser without a plug-in: the web player beside the page takes
// over its object/embed element, opened from disk and from a web server alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/publish/html_page.h"
#include "editor/publish/page_movie.h"
#include "editor/publish/player_folder.h"
#include "editor/tests/page_play.h"
#include "platform/flashplayer/page_scripts.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

TEST(PublishedPage, PlaysFromDiskAndFromAServerAndReportsTheClickedLink) {
  flashplayer::testing::TinyMovie m;  // 200 x 100, blue, a red button at 20..80 x 20..60
  m.trace.clear();
  m.as_button = true;
  m.button_link = "next.htm";
  const fs::path site = zentrix::testing::OutputDir() / "site";
  fs::create_directories(site);
  zentrix::testing::WriteFile(site / "menu.swf", flashplayer::testing::WriteTinyMovie(m));
  HtmlPageSource source;
  source.swfPath = CString((site / "menu.swf").string());
  source.stageWidth = m.width;
  source.stageHeight = m.height;
  source.backgroundColor = 0xFF8000;  // the movie's blue, red in the lowest byte
  const CString page((site / "menu.htm").string());
  ASSERT_TRUE(WriteHtmlPage(page, source));
  CString problem;
  ASSERT_TRUE(CopyPlayerBesidePage(page, ZENTRIX_PROGRAM_FOLDER "/player", problem)) << problem.str();
  EXPECT_TRUE(fs::is_regular_file(site / kPagePlayerFolder / "ruffle.js"));
  EXPECT_FALSE(fs::exists(site / kPagePlayerFolder / "host.html"));

  ASSERT_TRUE(WritePageMovieScript(source.swfPath, problem)) << problem.str();

  const testing::PageRun run = testing::PlayPage(site / "menu.htm", "click 50 40; wait 1000");
  EXPECT_TRUE(run.done) << run.describe;
  ASSERT_EQ(run.ways.size(), 2u) << run.describe;
  EXPECT_EQ(run.ways[0].address.rfind("file:", 0), 0u);
  EXPECT_EQ(run.ways[1].address.rfind("http://127.0.0.1:", 0), 0u);
  for (const testing::PageWay& way : run.ways) {
    SCOPED_TRACE(way.address);
    ASSERT_GE(way.left, 0) << run.describe;
    ASSERT_EQ(way.pictures.size(), 2u) << run.describe;
    ASSERT_TRUE(way.pictures[0].error.empty()) << way.pictures[0].error;
    EXPECT_EQ(way.At(0, 50, 40), (std::vector<int>{0xFF, 0x00, 0x00}));  // the button
    EXPECT_EQ(way.At(0, 5, 5), (std::vector<int>{0x00, 0x80, 0xFF}));    // the stage
    ASSERT_EQ(way.links.size(), 1u) << run.describe;
    const std::string folder = way.address.substr(0, way.address.rfind('/') + 1);
    EXPECT_EQ(way.links[0], folder + "next.htm");
  }
}

TEST(PublishedPage, TheMovieScriptCarriesTheMovieAndTheFacesItNamesWithTheirNotices) {
  flashplayer::testing::TinyMovie m;
  m.labels = {{"Arial", true, false}};
  const fs::path site = zentrix::testing::OutputDir() / "site";
  const auto movie = flashplayer::testing::WriteTinyMovie(m);
  zentrix::testing::WriteFile(site / "menu 1%.swf", movie);
  CString problem;
  ASSERT_TRUE(WritePageMovieScript(CString((site / "menu 1%.swf").string()), problem)) << problem.str();
  const auto bytes = zentrix::testing::ReadFile(site / "menu 1%.swf.js");
  const std::string script(bytes.begin(), bytes.end());
  // "Arial" is played with its metric-compatible face, named with its licence.
  EXPECT_NE(script.find("// LiberationSans-Bold.ttf: "), std::string::npos) << script.substr(0, 2000);
  EXPECT_NE(script.find("Licensed under the Liberation Fonts license"), std::string::npos)
      << script.substr(0, 2000);
  // The movie by its address beside the script, as it is; the font movie compressed ("CWS").
  EXPECT_NE(
      script.find("zentrixPlayerFile(\"menu 1%25.swf\", \"" + flashplayer::Base64(movie) + "\", \"\");\n"),
      std::string::npos);
  EXPECT_NE(script.find("zentrixPlayerFile(\"menu 1%25.swf.fonts.swf\", \"Q1dT"), std::string::npos);
  // A movie that cannot be read leaves no script.
  EXPECT_FALSE(WritePageMovieScript(CString((site / "missing.swf").string()), problem));
  EXPECT_FALSE(fs::exists(site / "missing.swf.js"));
}

}  // namespace
}  // namespace zentrix::editor
