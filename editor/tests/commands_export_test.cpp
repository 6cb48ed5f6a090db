// Export SWF, Publish and the end of build jobs (0x467) over a headless frame: the files written,
// what the window is asked to show or open, and the jobs whose results are no longer wanted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/commands/frame_commands.h"
#include "editor/commands/save_paths.h"
#include "editor/tests/commands_fixture.h"
#include "menu/builder/menu_builder.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;
using testing::ReadBytes;

class CommandsExport : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ApplyTemplate());
    ASSERT_TRUE(WaitForJobs());
    window.previews.clear();
  }
};

bool IsSwf(const std::filesystem::path& path) {
  const auto bytes = ReadBytes(path);
  if (bytes.size() < 8) return false;
  return (bytes[0] == 'F' || bytes[0] == 'C') && bytes[1] == 'W' && bytes[2] == 'S';
}

TEST(CommandsSavePaths, DefaultExtensionIsAddedOnlyToANameWithoutOne) {
  const struct {
    const char* path;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/out/menu", "*.swf", "/out/menu.swf"},
      {"/out/menu.swf", "*.swf", "/out/menu.swf"},
      {"/out/menu.SWF", "*.swf", "/out/menu.SWF"},
      {"/out.d/menu", "*.html", "/out.d/menu.html"},
      {"/out/menu.htm", "*.html", "/out/menu.htm"},
      {"menu", ".vqz", "menu.vqz"},
      {"/out/menu", "", "/out/menu"},
      {"", "*.swf", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithDefaultExtension(c.path, c.extension), CString(c.expected)) << c.path << " " << c.extension;
}

TEST_F(CommandsExport, ExportWritesTheChosenFileAndShowsIt) {
  const std::filesystem::path target = Out() / "exported";  // no extension: ".swf" is added
  std::filesystem::remove(target.string() + ".swf");
  window.savePaths.push_back(target.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_EQ(window.saveRequests.size(), 1u);
  const FileDialogRequest& request = window.saveRequests[0];
  EXPECT_EQ(request.title, CString("Export"));
  EXPECT_EQ(request.filter, CString("Zentrix Project(*.swf)|*.swf||"));
  EXPECT_EQ(request.initialName, CString("Untitled.swf"));
  EXPECT_EQ(request.defaultExtension, CString("*.swf"));
  ASSERT_EQ(frame.Builder()->Jobs().size(), 1u);
  EXPECT_FALSE(frame.Builder()->Jobs()[0]->IsPublish());

  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 1u) << "an export is shown in the preview";
  EXPECT_EQ(window.previews[0], target.string() + ".swf");
  EXPECT_TRUE(IsSwf(target.string() + ".swf"));
  EXPECT_TRUE(window.shellOpened.empty());
}

TEST_F(CommandsExport, CancellingTheExportDialogStartsNothing) {
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));  // no answer queued: cancelled
  EXPECT_EQ(window.saveRequests.size(), 1u);
  EXPECT_TRUE(frame.Builder()->Jobs().empty());
  EXPECT_EQ(frame.Editor().History().Count(), 1);
  EXPECT_FALSE(frame.Document().IsModified());
}

TEST_F(CommandsExport, PublishWritesThePageAndTheMovieAndOpensThePage) {
  const std::filesystem::path page = Out() / "published.htm";
  const std::filesystem::path movie = Out() / "published.swf";
  std::filesystem::remove(page);
  std::filesystem::remove(movie);
  window.savePaths.push_back(page.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_EQ(window.saveRequests.size(), 1u);
  EXPECT_EQ(window.saveRequests[0].title, CString("Publish"));
  EXPECT_EQ(window.saveRequests[0].filter, CString("All formats(*.htm;*.html)|*.htm;*.html||"));
  EXPECT_TRUE(window.saveRequests[0].initialName.IsEmpty());
  EXPECT_EQ(window.saveRequests[0].defaultExtension, CString("*.html"));
  EXPECT_EQ(frame.IsPublishing(), 0);
  EXPECT_EQ(frame.PublishedPagePath(), CString(page.string().c_str()));
  EXPECT_EQ(frame.PublishedMoviePath(), CString(movie.string().c_str()));
  ASSERT_TRUE(std::filesystem::exists(page)) << "the page is written before the build starts";
  const auto html = ReadBytes(page);
  EXPECT_NE(std::string(html.begin(), html.end()).find("published.swf"), std::string::npos);
  ASSERT_EQ(frame.Builder()->Jobs().size(), 1u);
  EXPECT_TRUE(frame.Builder()->Jobs()[0]->IsPublish());

  ASSERT_TRUE(WaitForJobs());
  EXPECT_TRUE(IsSwf(movie));
  ASSERT_EQ(window.shellOpened.size(), 1u);
  EXPECT_EQ(window.shellOpened[0], page.string());
  EXPECT_TRUE(window.previews.empty()) << "a publish is opened, not previewed";
}

TEST_F(CommandsExport, AnOlderPublishOpensNothing) {
  const std::filesystem::path first = Out() / "first.html";
  const std::filesystem::path second = Out() / "second.html";
  window.savePaths.push_back(first.string().c_str());
  window.savePaths.push_back(second.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_EQ(frame.Builder()->Jobs().size(), 2u);
  EXPECT_TRUE(frame.Builder()->Jobs()[0]->IsCancelled());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.shellOpened.size(), 1u);
  EXPECT_EQ(window.shellOpened[0], second.string());
}

TEST_F(CommandsExport, CancelledJobsAreOnlyFreed) {
  // An edit cancels the running export; two quick edits leave only the last preview wanted.
  window.savePaths.push_back((Out() / "cancelled.swf").string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  for (const char* text : {"One", "Two"})
    ASSERT_TRUE(frame.Editor().Edit([text](CMenuData& data) {
      data.root->next->text = text;
      return true;
    }));
  const auto& jobs = frame.Builder()->Jobs();
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_TRUE(jobs[0]->IsCancelled());
  EXPECT_TRUE(jobs[1]->IsCancelled());
  EXPECT_FALSE(jobs[2]->IsCancelled());
  const std::string lastPreview = frame.Builder()->GetPreviewPath().str();
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.previews[0], lastPreview);
  EXPECT_TRUE(window.shellOpened.empty());
}

TEST_F(CommandsExport, JobsOfAReplacedMenuAreOnlyFreed) {
  window.savePaths.push_back((Out() / "replaced.swf").string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_EQ(frame.Builder()->Jobs().size(), 1u);
  // The export ends, but its end message waits in the queue while another template replaces the
  // menu.
  const auto hasEndMessage = [this] {
    for (const ui::PostedMessage& message : queue.Pending())
      if (message.message == kBuildJobEndedMessage) return true;
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!hasEndMessage() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(hasEndMessage());
  ASSERT_TRUE(ApplyTemplate("Ember", 2));
  const std::string preview = frame.Builder()->GetPreviewPath().str();
  // The old export's message is handled first: it shows nothing of the menu that is gone.
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews, std::vector<std::string>{preview});
}

TEST_F(CommandsExport, AMovieThatCannotBeWrittenIsReportedAndNeverShown) {
  const std::filesystem::path target = Out() / "no-such-folder" / "menu.swf";
  window.savePaths.push_back(target.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(window.previews.empty());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "The movie could not be written to " + target.string() + ".");
}

TEST_F(CommandsExport, ANullJobMessageIsIgnored) {
  EXPECT_EQ(frame.HandleMessage(kBuildJobEndedMessage, 0, 0), 0);
  EXPECT_TRUE(window.previews.empty());
}

}  // namespace
}  // namespace zentrix::editor
