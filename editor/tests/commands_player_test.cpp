// The movies that the frame's commands build, played in the player: an exported menu shows the
// items of the edited menu, and a published movie plays at the stage size its page gives.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "editor/commands/frame_commands.h"
#include "editor/tests/commands_fixture.h"
#include "platform/flashplayer/playback/playback.h"

namespace zentrix::editor {
namespace {

using CommandsPlayer = testing::PlayerFrameTest;

// Player messages that are faults of the movie (a missing device font is the machine's).
std::vector<std::string> Faults(const playback::PlaybackResult& result) {
  std::vector<std::string> faults;
  for (const auto& error : result.errors)
    if (error.message.find("Unknown device font") == std::string::npos)
      faults.push_back(error.kind + ": " + error.message);
  return faults;
}

TEST_F(CommandsPlayer, ExportedMenuPlaysWithTheEditedItems) {
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Edited first";
    return true;
  }));
  ASSERT_TRUE(WaitForJobs());
  window.previews.clear();
  // The builds carry the script that stands in the movie (made here from the edited menu data), to
  // which a line is added that reports the top-level labels once the menu has been built.
  frame.Builder()->GenerateMenuScript(frame.MenuData());
  frame.Builder()->ApplyScriptToMovie();
  CFrame* scriptFrame = frame.Builder()->GetMovie()->scenes->layers->GetFrame(1);
  ASSERT_NE(scriptFrame, nullptr);
  ASSERT_NE(scriptFrame->actions.Find("Edited first"), -1);
  scriptFrame->actions +=
      "\nfor (var i = 0; base.menu[\"root\" + i] != undefined; i++) "
      "trace(base.menu[\"root\" + i].label.text);\n";

  const std::filesystem::path movie = Out() / "exported.swf";
  std::filesystem::remove(movie);
  window.savePaths.push_back(movie.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews, std::vector<std::string>{movie.string()});

  playback::PlaybackOptions options;
  options.movie = movie;
  options.png = Out() / "exported.png";
  const auto result = playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(Faults(result).empty()) << result.Describe();
  ASSERT_FALSE(result.traces.empty()) << result.Describe();
  EXPECT_EQ(result.traces.front(), "Edited first");
  EXPECT_EQ(result.traces.size(), static_cast<std::size_t>(frame.MenuData().CountItems() - 1));
}

TEST_F(CommandsPlayer, PublishedMoviePlaysAtItsStageSize) {
  ASSERT_TRUE(ApplyTemplate("Ember", 2));
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path page = Out() / "published.html";
  window.savePaths.push_back(page.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.shellOpened, std::vector<std::string>{page.string()});

  playback::PlaybackOptions options;
  options.movie = Out() / "published.swf";
  const auto result = playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(Faults(result).empty()) << result.Describe();
  EXPECT_EQ(result.stage_width, frame.Builder()->GetMovie()->width);
  EXPECT_EQ(result.stage_height, frame.Builder()->GetMovie()->height);
}

}  // namespace
}  // namespace zentrix::editor
