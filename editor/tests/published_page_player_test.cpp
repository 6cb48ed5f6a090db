// A published page plays in a browser without a plug-in: the web player beside the page takes
// over its object/embed element, opened from disk and from a web server alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/publish/html_page.h"
#include "editor/publish/player_folder.h"
#include "platform/flashplayer/harness/protocol.h"
#include "platform/flashplayer/playback/child_process.h"
#include "platform/flashplayer/playback/png_pixels.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

struct Way {
  std::string address;
  int left = -1, top = -1;
  std::string png;
  std::vector<std::string> links;
};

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

  const auto run = playback::RunChild(
      ZENTRIX_PAGEPLAY_PATH,
      {"--click", "50", "40", "--png-prefix", (site / "page").string(), (site / "menu.htm").string()},
      {"ZENTRIX_PLAYER_DIR=" ZENTRIX_PROGRAM_FOLDER "/player"}, 120000);
  ASSERT_TRUE(run.started) << run.failure;
  std::vector<Way> ways;
  bool done = false;
  std::string errors;
  size_t start = 0;
  for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto fields = playback::DecodeRecord(run.out.substr(start, end - start));
    if (fields.empty()) continue;
    if (fields[0] == "way") ways.emplace_back().address = fields.at(2);
    if (fields[0] == "player" && !ways.empty()) {
      ways.back().left = std::stoi(fields.at(1));
      ways.back().top = std::stoi(fields.at(2));
    }
    if (fields[0] == "png" && !ways.empty()) ways.back().png = fields.at(1);
    if (fields[0] == "link" && !ways.empty()) ways.back().links.push_back(fields.at(1));
    if (fields[0] == "error") errors += fields.at(1) + ": " + fields.at(2) + "\n";
    if (fields[0] == "done") done = fields.at(1) == "1";
  }
  const std::string describe =
      run.out + errors + run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
  EXPECT_TRUE(done) << describe;
  ASSERT_EQ(ways.size(), 2u) << describe;
  EXPECT_EQ(ways[0].address.rfind("file:", 0), 0u);
  EXPECT_EQ(ways[1].address.rfind("http://127.0.0.1:", 0), 0u);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.address);
    ASSERT_GE(way.left, 0) << describe;
    ASSERT_FALSE(way.png.empty()) << describe;
    const playback::PngPixels picture = playback::ReadPngRgba(way.png);
    ASSERT_TRUE(picture.error.empty()) << picture.error;
    auto at = [&](int x, int y) {
      const size_t i = (size_t(way.top + y) * size_t(picture.width) + size_t(way.left + x)) * 4;
      return std::vector<int>{picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
    };
    EXPECT_EQ(at(50, 40), (std::vector<int>{0xFF, 0x00, 0x00}));  // the button
    EXPECT_EQ(at(5, 5), (std::vector<int>{0x00, 0x80, 0xFF}));    // the stage
    ASSERT_EQ(way.links.size(), 1u) << describe;
    const std::string folder = way.address.substr(0, way.address.rfind('/') + 1);
    EXPECT_EQ(way.links[0], folder + "next.htm");
  }
}

}  // namespace
}  // namespace zentrix::editor
