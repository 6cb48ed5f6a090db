// A published page plays in a browser without a plug-in: the web player beside the page takes
// over its object/embed element, opened from disk and from a web server alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/publish/page_movie.h"
#include "editor/publish/page_publish.h"
#include "editor/publish/player_folder.h"
#include "editor/tests/page_play.h"
#include "platform/flashplayer/page_scripts.h"
#include "platform/flashplayer/playback/child_process.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

// Publishes a page in `site` for the tiny movie `m`: <name>.htm, <name>.swf and what goes with them.
void PublishTinyPage(const fs::path& site, const flashplayer::testing::TinyMovie& m,
                     const std::string& name = "menu") {
  fs::create_directories(site);
  PagePublish request;
  request.htmlPath = CString((site / (name + ".htm")).string());
  request.page.swfPath = CString((site / (name + ".swf")).string());
  request.page.stageWidth = m.width;
  request.page.stageHeight = m.height;
  request.page.backgroundColor = 0xFF8000;  // the movie's blue, red in the lowest byte
  request.playerFiles = ZENTRIX_PROGRAM_FOLDER "/player";
  win32::SiblingTempFile written(request.page.swfPath.str());
  zentrix::testing::WriteFile(written.Path(), flashplayer::testing::WriteTinyMovie(m));
  CString problem;
  ASSERT_TRUE(PublishPage(request, written, problem)) << problem.str();
}

// 200 x 100, blue, a red button at 20..80 x 20..60 that opens "next.htm".
flashplayer::testing::TinyMovie TinyButtonMovie() {
  flashplayer::testing::TinyMovie m;
  m.trace.clear();
  m.as_button = true;
  m.button_link = "next.htm";
  return m;
}

TEST(PublishedPage, PlaysFromDiskAndFromAServerAndReportsTheClickedLink) {
  const fs::path site = zentrix::testing::OutputDir() / "site";
  ASSERT_NO_FATAL_FAILURE(PublishTinyPage(site, TinyButtonMovie()));
  EXPECT_TRUE(fs::is_regular_file(site / kPagePlayerFolder / "ruffle.js"));
  EXPECT_FALSE(fs::exists(site / kPagePlayerFolder / "host.html"));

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

// Page names a file system takes but a page or a script must quote: each page plays its menu.
TEST(PublishedPage, PagesNamedWithQuotesOrAtTheLongestNamePlay) {
  const fs::path site = zentrix::testing::OutputDir() / "site";
  // ".swf.js" is the longest name published beside the page: 255 bytes in all.
  for (const std::string& name : {std::string("a\"b'c"), std::string(255 - 7, 'L')}) {
    SCOPED_TRACE(name.size());
    ASSERT_NO_FATAL_FAILURE(PublishTinyPage(site, TinyButtonMovie(), name));
    const testing::PageRun run = testing::PlayPage(site / (name + ".htm"), "click 50 40; wait 1000");
    EXPECT_TRUE(run.done) << run.describe;
    ASSERT_EQ(run.ways.size(), 2u) << run.describe;
    // The button at the click opened its link: the page's menu played.
    for (const testing::PageWay& way : run.ways) {
      SCOPED_TRACE(way.address);
      ASSERT_EQ(way.links.size(), 1u) << run.describe;
      EXPECT_EQ(way.links[0], way.address.substr(0, way.address.rfind('/') + 1) + "next.htm");
    }
  }
}

// Chromium without a graphics card draws through its software WebGL adapter; the player then
// covers the movie with a panel about hardware acceleration at the first pointer over it, unless
// the page turns it off.
TEST(PublishedPage, InChromiumWithoutAGraphicsCardNoPanelCoversTheMenu) {
  const fs::path site = zentrix::testing::OutputDir() / "site";
  ASSERT_NO_FATAL_FAILURE(PublishTinyPage(site, TinyButtonMovie()));
  const auto run = playback::RunChild(
      "/usr/bin/python3", {ZENTRIX_CHROMIUM_PAGE_PATH, (site / "menu.htm").string(), "50", "40"}, {}, 300000);
  const std::string told =
      run.failure + run.out + run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
  ASSERT_EQ(run.exit_code, 0) << told;
  // The software adapter is what shows the fault: another renderer would prove nothing.
  EXPECT_NE(run.out.find("renderer wgpu-webgl\n"), std::string::npos) << told;
  EXPECT_NE(run.out.find("panel none\n"), std::string::npos) << told;
  // The click reaches the movie's button, which opens its link.
  EXPECT_NE(run.out.find("/site/next.htm\n"), std::string::npos) << told;
}

// Following a link of the menu in the same window and coming Back shows the menu ready to use, from
// disk and from a server: in Firefox, which keeps the page whole in its back-forward cache, the
// player covered the menu with a panel saying it was restored from a previous session; Chromium
// loads such a page again.
TEST(PublishedPage, BackFromALinkShowsTheMenuReadyInFirefoxAndChromium) {
  const fs::path site = zentrix::testing::OutputDir() / "site";
  // A stage as large as a menu's: on a small one the player drops its panel as too large to show.
  flashplayer::testing::TinyMovie movie = TinyButtonMovie();
  movie.width = 640;
  movie.height = 400;
  ASSERT_NO_FATAL_FAILURE(PublishTinyPage(site, movie));
  std::ofstream(site / "next.htm") << "<html><body>next</body></html>";
  for (const char* browser : {"firefox", "chromium"}) {
    SCOPED_TRACE(browser);
    const auto run = playback::RunChild(
        "/usr/bin/python3", {ZENTRIX_PAGE_BACK_PATH, browser, (site / "menu.htm").string(), "50", "40"}, {},
        300000);
    const std::string told =
        run.failure + run.out + run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    ASSERT_EQ(run.exit_code, 0) << told;
    for (const char* way : {"file", "http"}) {
      const std::string w(way);
      EXPECT_NE(run.out.find(w + " ready\n"), std::string::npos) << told;
      EXPECT_NE(run.out.find("/next.htm\n", run.out.find(w + " left ")), std::string::npos) << told;
      EXPECT_NE(run.out.find(w + " back-panel none\n"), std::string::npos) << told;
      // The menu is in use again: its link opens once more.
      const std::size_t again = run.out.find(w + " again ");
      ASSERT_NE(again, std::string::npos) << told;
      EXPECT_EQ(run.out.compare(run.out.find('\n', again) - 9, 9, "/next.htm"), 0) << told;
    }
  }
}

TEST(PublishedPage, TheMovieScriptCarriesTheMovieAndTheWantedFacesWithTheirNotices) {
  flashplayer::testing::TinyMovie m;
  m.labels = {{"Arial", true, false}};
  const auto movie = flashplayer::testing::WriteTinyMovie(m);
  const std::string script = PageMovieScript(CString("/site/menu 1%.swf"), movie, {{"Arial", true, false}});
  // "Arial" is played with its metric-compatible face, named with its licence; nothing else.
  EXPECT_NE(script.find("// LiberationSans-Bold.ttf: "), std::string::npos) << script.substr(0, 2000);
  EXPECT_EQ(script.find("// LiberationSans-Regular.ttf: "), std::string::npos) << script.substr(0, 2000);
  EXPECT_NE(script.find("Licensed under the Liberation Fonts license"), std::string::npos)
      << script.substr(0, 2000);
  // The movie by its address beside the script, as it is; the font movie compressed ("CWS").
  EXPECT_NE(
      script.find("zentrixPlayerFile(\"menu 1%25.swf\", \"" + flashplayer::Base64(movie) + "\", \"\");\n"),
      std::string::npos);
  EXPECT_NE(script.find("zentrixPlayerFile(\"menu 1%25.swf.fonts.swf\", \"Q1dT"), std::string::npos);
}

}  // namespace
}  // namespace zentrix::editor
