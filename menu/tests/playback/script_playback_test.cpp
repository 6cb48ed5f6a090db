// The generated menu script played in the player: every item reaches the template's code with its
// text, link and target exactly as typed, whatever characters they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/export_context.h"
#include "menu/tests/builder_test_support.h"
#include "menu/tests/menu_test_support.h"
#include "platform/flashplayer/playback/playback.h"
#include "platform/testing/test_output.h"

namespace zentrix::menu {
namespace {

// A base clip that stands in for a template's menu code: items record their arguments, sub items
// and the finished root list trace them.
constexpr const char kBaseActions[] =
    "_global.CCurItems = function() { this.args = arguments; };\n"
    "CCurItems.prototype.MakingSub = function() {\n"
    "  trace(\"sub:\" + arguments.join(\"|\"));\n"
    "  return new CCurItems();\n"
    "};\n"
    "this.MakingRootMenu = function(items) {\n"
    "  for (var i = 0; i < items.length; i++) trace(\"root:\" + items[i].args.join(\"|\"));\n"
    "};\n";

// The builder's movie built as an export builds it (on this thread: emit, write, post to no
// window), into the test's folder, then played for three frames.
zentrix::playback::PlaybackResult BuildAndPlay(CMenuBuilder& builder, const char* name) {
  const auto path = zentrix::testing::OutputDir() / name;
  CSWFExportContext job(std::unique_ptr<CMovie>(builder.GetMovie()->Clone()), CString(path.string()));
  BuildThreadProc(&job);
  EXPECT_EQ(job.GetResult(), 1) << job.GetFailure().str();
  EXPECT_TRUE(job.GetCompileMessages().IsEmpty()) << job.GetCompileMessages().str();
  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  options.frames = 3;
  return zentrix::playback::Play(options);
}

TEST(ScriptPlayback, ItemTextsArriveIntact) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(testing::WriteTemplateFolder(true, true, true, kBaseActions).string()));
  CMenuData data;
  data.style = 2;  // no property arguments: the traces show the item fields alone
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* home = testing::AppendItem(data.root.get(), "Say \"hi\"", "C:\\menu\\a.html", "_self");
  testing::AddChild(home, "two\nlines", "50%", "\"); trace(\"injected");
  builder.GenerateMenuScript(data);
  builder.BuildMenuMovie();

  const zentrix::playback::PlaybackResult result = BuildAndPlay(builder, "menu.swf");
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.stage_width, 300);
  const std::vector<std::string> expected = {
      "sub:two\nlines|50%|\"); trace(\"injected",
      "root:1|1|0|Say \"hi\"|C:\\menu\\a.html|_self",
  };
  EXPECT_EQ(result.traces, expected) << result.Describe();
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

TEST(ScriptPlayback, BackgroundPictureIsWhereTheSettingsPutIt) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(CString(testing::WriteTemplateFolder().string()));
  builder.Settings().stageWidth = 200;
  builder.Settings().stageHeight = 100;
  builder.Settings().imagePath = testing::WritePicture("red.png", 40, 20, 0xFFFF0000).c_str();
  builder.Settings().imageAlignX = 2;  // right
  builder.Settings().imageAlignY = 2;  // bottom
  builder.BuildMenuMovie();
  builder.SetImageStretchY("true");  // the full stage height, at the right edge

  const auto path = zentrix::testing::OutputDir() / "picture.swf";
  CSWFExportContext job(std::unique_ptr<CMovie>(builder.GetMovie()->Clone()), CString(path.string()));
  BuildThreadProc(&job);
  ASSERT_EQ(job.GetResult(), 1);

  zentrix::playback::PlaybackOptions options;
  options.movie = path;
  options.frames = 2;
  options.png = zentrix::testing::OutputDir() / "picture.png";
  const zentrix::playback::PlaybackResult result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  const zentrix::playback::Rgba red{255, 0, 0, 255};
  const zentrix::playback::Rgba white{255, 255, 255, 255};
  EXPECT_EQ(result.PixelAt(180, 5), red);
  EXPECT_EQ(result.PixelAt(180, 95), red);
  EXPECT_EQ(result.PixelAt(150, 50), white);
  EXPECT_EQ(result.PixelAt(10, 50), white);
}

// A base clip that says how many items reached it, and the fields of the first and the last.
constexpr const char kCountingBaseActions[] =
    "_global.CCurItems = function() { this.args = arguments; };\n"
    "this.MakingRootMenu = function(items) {\n"
    "  trace(\"items:\" + items.length);\n"
    "  trace(\"first:\" + items[0].args.join(\"|\"));\n"
    "  trace(\"last:\" + items[items.length - 1].args.join(\"|\"));\n"
    "};\n";

TEST(ScriptPlayback, AMenuWhoseScriptIsLargerThanASourceFileRunsWhole) {
  // 20,000 items: a script of about 2.2 MB, two parts for the compiler; the old limit was 1 MB.
  constexpr int kItems = 20000;
  CMenuBuilder builder;
  builder.SetTemplateFolder(
      CString(testing::WriteTemplateFolder(true, true, true, kCountingBaseActions).string()));
  CMenuData data;
  data.style = 2;
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* last = data.root.get();
  for (int i = 1; i <= kItems; ++i) {
    const std::string text = "Item " + std::to_string(i);
    const std::string link = "http://example.com/section/" + std::to_string(i) + ".html";
    last = testing::AppendItem(last, text.c_str(), link.c_str(), "_self");
  }
  builder.GenerateMenuScript(data);
  ASSERT_GT(builder.GetScript().GetLength(), 2 * 1024 * 1024);
  builder.BuildMenuMovie();

  const zentrix::playback::PlaybackResult result = BuildAndPlay(builder, "large_menu.swf");
  ASSERT_TRUE(result.loaded) << result.Describe();
  const std::vector<std::string> expected = {
      "items:" + std::to_string(kItems),
      "first:1|1|0|Item 1|http://example.com/section/1.html|_self",
      "last:" + std::to_string(kItems) + "|1|0|Item " + std::to_string(kItems) +
          "|http://example.com/section/" + std::to_string(kItems) + ".html|_self",
  };
  EXPECT_EQ(result.traces, expected) << result.Describe();
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// A base clip that says how long each top-level item's text is, and how it ends.
constexpr const char kTextLengthBaseActions[] =
    "_global.CCurItems = function() { this.args = arguments; };\n"
    "this.MakingRootMenu = function(items) {\n"
    "  for (var i = 0; i < items.length; i++)\n"
    "    trace(items[i].args[3].length + \":\" + items[i].args[3].substr(-3) + \":\" + items[i].args[4]);\n"
    "};\n";

TEST(ScriptPlayback, AnItemTextLongerThanOneScriptStringArrivesWhole) {
  // 70,000 characters: more than one string of a Push record holds; the items after it are there too.
  CMenuBuilder builder;
  builder.SetTemplateFolder(
      CString(testing::WriteTemplateFolder(true, true, true, kTextLengthBaseActions).string()));
  CMenuData data;
  data.style = 2;
  data.root = std::make_unique<CMenuItem>();
  const std::string longText = std::string(69997, 'x') + "end";
  CMenuItem* first = testing::AppendItem(data.root.get(), longText.c_str(), "a.html", "_self");
  testing::AppendItem(first, "Next", "b.html", "_self");
  builder.GenerateMenuScript(data);
  builder.BuildMenuMovie();

  const zentrix::playback::PlaybackResult result = BuildAndPlay(builder, "long_item_text.swf");
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"70000:end:a.html", "4:ext:b.html"}))
      << result.Describe();
}

}  // namespace
}  // namespace zentrix::menu
