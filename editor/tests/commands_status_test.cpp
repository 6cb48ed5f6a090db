// The status bar's texts of an export and a publish over a headless frame: what is being built and
// how far it has come while it runs, then how it ended. Previews leave the status bar alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "editor/commands/frame_commands.h"
#include "editor/tests/commands_fixture.h"
#include "editor/tests/stepped_build.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/export_context.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;
using testing::SteppedBuild;

class CommandsStatus : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ApplyTemplate());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(window.buildStatuses.empty()) << "a preview shows no status";
    SteppedBuild::Reset();
    previous = menu::SetJobEmitterFactory(&SteppedBuild::Factory);
  }
  void TearDown() override {
    SteppedBuild::PassAll();
    FrameTest::TearDown();
    menu::SetJobEmitterFactory(previous);
  }

  // Delivers the posted messages until the last status contains `part` (a minute at most).
  bool WaitForStatus(const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      queue.Drain();
      if (!window.buildStatuses.empty() && window.buildStatuses.back().text.find(part) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  menu::JobEmitterFactory previous = nullptr;
  const SteppedBuild::PassAllAtEnd passAllAtEnd;
  const testing::SmallPlayerFiles player;
};

TEST_F(CommandsStatus, ExportAndPublishShowTheirStepsThenTheirResult) {
  const struct {
    unsigned command;
    std::filesystem::path chosen;
    std::string running;  // the start of every text while it runs
    std::string result;
  } cases[] = {
      {kIdCmdExportSwf, Out() / "status.swf",
       "Exporting status.swf: ", "Exported to " + (Out() / "status.swf").string()},
      {kIdCmdPublish, Out() / "status.html",
       "Publishing status.html: ", "Published " + (Out() / "status.html").string()},
  };
  for (const auto& c : cases) {
    SteppedBuild::Reset();
    window.buildStatuses.clear();
    window.savePaths.push_back(c.chosen.string().c_str());
    ASSERT_TRUE(RunFrameCommand(frame, c.command));
    // At once: what is built and where it goes.
    ASSERT_FALSE(window.buildStatuses.empty()) << c.running;
    ASSERT_TRUE(SteppedBuild::WaitUntilAt(1));
    EXPECT_TRUE(WaitForStatus("building the movie (")) << c.running;
    SteppedBuild::Pass(1);
    ASSERT_TRUE(SteppedBuild::WaitUntilAt(2));
    EXPECT_TRUE(WaitForStatus("writing the file...")) << c.running;
    SteppedBuild::Pass(2);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_GE(window.buildStatuses.size(), 3u);
    for (std::size_t i = 0; i + 1 < window.buildStatuses.size(); ++i) {
      EXPECT_EQ(window.buildStatuses[i].text.rfind(c.running, 0), 0u) << window.buildStatuses[i].text;
      EXPECT_TRUE(window.buildStatuses[i].underWay) << window.buildStatuses[i].text;
    }
    EXPECT_EQ(window.buildStatuses.back().text, c.result);
    EXPECT_FALSE(window.buildStatuses.back().underWay);
  }
}

TEST_F(CommandsStatus, AFailedExportSaysSoAndAnEditsPreviewShowsNothing) {
  SteppedBuild::PassAll();
  const std::filesystem::path target = Out() / "no-such-folder" / "menu.swf";
  window.savePaths.push_back(target.string().c_str());
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_FALSE(window.buildStatuses.empty());
  EXPECT_EQ(window.buildStatuses.back().text,
            "Export failed: the movie could not be written to " + target.string());
  EXPECT_FALSE(window.buildStatuses.back().underWay);

  const std::size_t shown = window.buildStatuses.size();
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Edited";
    return true;
  }));
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(window.buildStatuses.size(), shown);
}

// An export started from one project and still running when another is opened goes on, but its
// texts in the status bar name the project it was started from: the window now shows another.
// Before, "Exporting big.swf: ..." and "Exported to ..." stood in the new project's window as if
// they were its own.
TEST_F(CommandsStatus, AnExportOfAProjectNoLongerOpenSaysWhoseItIs) {
  const std::filesystem::path other = Out() / "small.vqz";
  const std::filesystem::path started = Out() / "big.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(other.string().c_str()));
  ASSERT_TRUE(frame.Document().OnSaveDocument(started.string().c_str()));
  const std::filesystem::path target = Out() / "big.swf";
  window.savePaths.push_back(target.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(SteppedBuild::WaitUntilAt(1));
  ASSERT_TRUE(WaitForStatus("Exporting big.swf: building the movie ("));

  ASSERT_TRUE(frame.Document().OnOpenDocument(other.string().c_str()));
  EXPECT_EQ(window.buildStatuses.back().text, "");
  SteppedBuild::Pass(1);
  ASSERT_TRUE(SteppedBuild::WaitUntilAt(2));
  EXPECT_TRUE(WaitForStatus("writing the file..."));
  EXPECT_EQ(window.buildStatuses.back().text, "Exporting big.swf from big.vqz: writing the file...");
  SteppedBuild::Pass(2);
  EXPECT_TRUE(WaitForStatus("Exported to "));
  EXPECT_EQ(window.buildStatuses.back().text, "Exported to " + target.string() + " (from big.vqz)");
}

// A job freed without its end message being heard (its window gone) leaves its address to the
// next job the allocator makes. The export of a project since replaced is put in such a place here:
// its storage, ended and about to be heard, takes a new export that was never noted (the sanitizer
// build's allocator gives a freed address to no new job for a long while, so the test reuses it
// itself). Before, the new job was told as started from the project the old one came from.
TEST_F(CommandsStatus, AJobAtTheAddressOfAnotherIsNotToldAsThatOnesProject) {
  const std::filesystem::path other = Out() / "small.vqz";
  const std::filesystem::path started = Out() / "big.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(other.string().c_str()));
  ASSERT_TRUE(frame.Document().OnSaveDocument(started.string().c_str()));
  window.savePaths.push_back((Out() / "big.swf").string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(SteppedBuild::WaitUntilAt(1));
  ASSERT_TRUE(frame.Document().OnOpenDocument(other.string().c_str()));
  ASSERT_EQ(menu::OrphanBuildJobs().size(), 1u);
  CSWFExportContext* job = menu::OrphanBuildJobs().front();
  SteppedBuild::PassAll();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (job->GetState() != BuildJobState::posted && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(job->GetState(), BuildJobState::posted);

  const std::filesystem::path target = Out() / "unnoted.swf";
  job->~CSWFExportContext();
  new (job) CSWFExportContext(nullptr, target.string().c_str());
  job->SetResult(1);
  job->SetState(BuildJobState::posted);
  ASSERT_TRUE(WaitForStatus("Exported to "));
  EXPECT_EQ(window.buildStatuses.back().text, "Exported to " + target.string());
  EXPECT_TRUE(menu::OrphanBuildJobs().empty());
}

// The result stays while its menu is open (an edit leaves it), and goes when another menu takes that
// menu's place: a project opened, a template applied. Before, "Exported to ..." went on speaking of
// the menu before as if of the new one.
TEST_F(CommandsStatus, TheResultGoesWithTheMenuItWasAbout) {
  SteppedBuild::PassAll();
  const std::filesystem::path project = Out() / "other.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(project.string().c_str()));
  const struct {
    const char* name;
    std::function<bool()> replace;
  } roads[] = {
      {"project opened", [&] { return frame.Document().OnOpenDocument(project.string().c_str()); }},
      {"template applied", [&] { return ApplyTemplate("Ocean", 2); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    window.savePaths.push_back((Out() / "told.swf").string().c_str());
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(window.buildStatuses.back().text, "Exported to " + (Out() / "told.swf").string());
    ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
      data.root->next->text = "Edited";
      return true;
    }));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(window.buildStatuses.back().text, "Exported to " + (Out() / "told.swf").string());
    const std::size_t shown = window.buildStatuses.size();
    ASSERT_TRUE(road.replace());
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(window.buildStatuses.size(), shown + 1);
    EXPECT_EQ(window.buildStatuses.back().text, "");
    EXPECT_FALSE(window.buildStatuses.back().underWay);
  }
}

}  // namespace
}  // namespace zentrix::editor
