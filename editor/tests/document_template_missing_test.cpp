// A project or menu whose template cannot be used: a project whose template folder is gone opens
// with its items after one message that names the template, and Export and Publish refuse, with a
// message, to write a movie without a menu; so do they for a template whose files cannot be read.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "editor/commands/frame_commands.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/tests/commands_fixture.h"
#include "menu/data/menu_item.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;

class TemplateMissing : public FrameTest {
 protected:
  // A program folder below the test's output whose one template, "Standard\\Broken", is a copy of
  // a bundled one; answers the template's folder.
  std::filesystem::path CopyOceanAsBroken(const std::filesystem::path& program) const {
    const std::filesystem::path folder = program / "Templates" / "Standard" / "Broken";
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(folder);
    std::filesystem::copy(testing::ProgramFolder() / "Templates" / "Standard" / "Ocean", folder,
                          std::filesystem::copy_options::recursive);
    return folder;
  }
  // Applies the copy in `folder` as "Standard\\Broken" in `logic` and saves it as `project`.
  static void SaveProjectOfBroken(CMainFrameLogic& logic, const std::filesystem::path& folder,
                                  const std::filesystem::path& project) {
    logic.SetTemplateIdentity(1, 1, "Standard\\Broken");
    ASSERT_TRUE(logic.LoadTemplate(folder.string().c_str(), false));
    ASSERT_TRUE(logic.Document().OnSaveDocument(project.string().c_str()));
  }
  // Handles the end messages of `logic`'s jobs until it has none (a minute at most).
  void DrainJobs(CMainFrameLogic& logic) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!logic.Builder()->Jobs().empty() && std::chrono::steady_clock::now() < deadline) {
      queue.Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Export and Publish each show one message that starts with `start` and contains `named`; they
  // ask for no file, start no build and write nothing.
  void ExpectExportAndPublishRefused(CMainFrameLogic& logic, testing::ScriptedWindow& shown,
                                     const std::string& start, const std::string& named) {
    ASSERT_TRUE(logic.Builder()->Jobs().empty());
    const std::filesystem::path movie = Out() / "refused.swf";
    const std::filesystem::path page = Out() / "refused.html";
    for (const auto& [command, action, file] :
         {std::tuple{kIdCmdExportSwf, "exported", movie}, std::tuple{kIdCmdPublish, "published", page}}) {
      ui::ScriptedResponder refusal;
      refusal.Answer(IDOK);
      shown.savePaths.push_back(file.string().c_str());
      RunFrameCommand(logic, command);
      ASSERT_EQ(refusal.Texts().size(), 1u) << action;
      const std::string text = refusal.Texts()[0];
      EXPECT_EQ(text.rfind(start + action + ":", 0), 0u) << text;
      EXPECT_NE(text.find(named), std::string::npos) << text;
      EXPECT_TRUE(shown.saveRequests.empty()) << action << ": no file is asked for";
      shown.savePaths.clear();
      EXPECT_TRUE(logic.Builder()->Jobs().empty()) << action << ": no build is started";
    }
    EXPECT_FALSE(std::filesystem::exists(movie));
    EXPECT_FALSE(std::filesystem::exists(page));
  }
};

TEST_F(TemplateMissing, AProjectOpensWithOneMessageNamingItsTemplateAndBuildsNothing) {
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  ASSERT_TRUE(WaitForJobs());
  // A project of a template that is not installed here.
  frame.MenuData().templateName = "Standard\\Gone";
  frame.MenuData().root->next->text = "Kept item";
  const std::filesystem::path project = Out() / "gone.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(project.string().c_str()));

  testing::ScriptedWindow otherWindow;
  CMainFrameLogic other(otherWindow, testing::ProgramFolder().string().c_str());
  ui::ScriptedResponder opening;
  opening.Answer(IDOK);
  otherWindow.openPaths.push_back(project.string().c_str());
  ASSERT_TRUE(RunFrameCommand(other, kIdCmdFileOpen));
  const std::string folder = (testing::ProgramFolder() / "Templates" / "Standard" / "Gone").string();
  ASSERT_EQ(opening.Texts().size(), 1u);
  EXPECT_NE(opening.Texts()[0].find("\"Standard\\Gone\""), std::string::npos) << opening.Texts()[0];
  EXPECT_NE(opening.Texts()[0].find(folder), std::string::npos) << opening.Texts()[0];
  EXPECT_EQ(opening.Texts()[0].find(".kqz"), std::string::npos) << "no component file is named";

  // The project is open with its items, and can be saved; nothing is built.
  EXPECT_EQ(other.Document().GetPathName(), CString(project.string().c_str()));
  EXPECT_EQ(other.MenuData().root->next->text, CString("Kept item"));
  EXPECT_GT(other.TreeView().NodeCount(), 1u);
  EXPECT_FALSE(other.HasMenuMovie());
  EXPECT_TRUE(other.Builder()->Jobs().empty()) << "no preview of a movie without a menu";
  EXPECT_TRUE(otherWindow.previews.empty());
  ASSERT_NO_FATAL_FAILURE(ExpectExportAndPublishRefused(other, otherWindow, "The menu cannot be ", folder));
  EXPECT_TRUE(other.Document().OnSaveDocument((Out() / "saved-again.vqz").string().c_str()));
}

TEST_F(TemplateMissing, ATemplateWhoseFilesCannotBeReadIsNotExported) {
  // A project of a copy of a bundled template, whose base clip is gone when the project is opened
  // (a first template whose files cannot be read makes no menu at all).
  const std::filesystem::path program = Out() / "program";
  const std::filesystem::path folder = CopyOceanAsBroken(program);
  testing::ScriptedWindow brokenWindow;
  CMainFrameLogic broken(brokenWindow, program.string().c_str());
  const std::filesystem::path project = Out() / "broken.vqz";
  ASSERT_NO_FATAL_FAILURE(SaveProjectOfBroken(broken, folder, project));
  std::filesystem::remove(folder / "base.kqz");
  {
    ui::ScriptedResponder loading;  // the component file's own message
    loading.Answer(IDOK);
    EXPECT_TRUE(broken.Document().OnOpenDocument(project.string().c_str()));
    EXPECT_EQ(loading.Texts().size(), 1u);
  }
  EXPECT_FALSE(broken.HasMenuMovie());
  DrainJobs(broken);
  ASSERT_NO_FATAL_FAILURE(
      ExpectExportAndPublishRefused(broken, brokenWindow, "The menu cannot be ", folder.string()));
}

// A project whose template's component file is a pipe opens after one message naming the file and
// saying that the project is open without a preview; no preview is built of a movie without its
// menu, and the preview page says why it is empty. Before, a preview of a blank stage came, and
// nothing on the page said why.
TEST_F(TemplateMissing, AProjectWhoseTemplatePartIsAPipeOpensWithAPreviewNotice) {
  const std::filesystem::path program = Out() / "program";
  const std::filesystem::path folder = CopyOceanAsBroken(program);
  testing::ScriptedWindow shown;
  CMainFrameLogic logic(shown, program.string().c_str());
  const std::filesystem::path project = Out() / "pipe.vqz";
  ASSERT_NO_FATAL_FAILURE(SaveProjectOfBroken(logic, folder, project));
  DrainJobs(logic);
  std::filesystem::remove(folder / "main.kqz");
  ASSERT_EQ(::mkfifo((folder / "main.kqz").c_str(), 0600), 0);
  const std::size_t previews = shown.previews.size();
  ui::ScriptedResponder opening;
  opening.Answer(IDOK);
  EXPECT_TRUE(logic.Document().OnOpenDocument(project.string().c_str()));
  ASSERT_EQ(opening.Texts().size(), 1u);
  const std::string text = opening.Texts()[0];
  EXPECT_NE(text.find((folder / "main.kqz").string()), std::string::npos) << text;
  EXPECT_NE(text.find("The project's items and settings are open"), std::string::npos) << text;
  EXPECT_FALSE(logic.HasMenuMovie());
  EXPECT_TRUE(logic.Builder()->Jobs().empty()) << "no preview of a movie without its menu";
  DrainJobs(logic);
  EXPECT_EQ(shown.previews.size(), previews);
  ASSERT_FALSE(shown.notices.empty());
  EXPECT_EQ(shown.notices.back(), "There is no preview: the files of the menu's template could not be read.");
  // Edits, Undo and Redo of the open items build no preview either (before: a blank one each time).
  ASSERT_TRUE(logic.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Edited";
    return true;
  }));
  logic.Editor().Undo();
  logic.Editor().Redo();
  EXPECT_TRUE(logic.Builder()->Jobs().empty()) << "no preview of a movie without its menu";
  DrainJobs(logic);
  EXPECT_EQ(shown.previews.size(), previews);
  EXPECT_EQ(shown.notices.back(), "There is no preview: the files of the menu's template could not be read.");
}

// Undo or Redo across a template applied over the open menu reaches a template whose files can no
// longer be read: the preview of the other template goes from the page, which says why there is
// none, and the step back to the other template brings its preview again. Before, the other
// template's movie stayed on show as if it were the menu's.
TEST_F(TemplateMissing, AStepOntoATemplateWhoseFilesCannotBeReadTakesThePreviewAway) {
  const struct {
    const char* road;
    const char* first;  // applied first; the other is applied over it
    const char* second;
    bool redo;  // Broken is reached by Redo (after an Undo to the first) instead of by Undo
  } cases[] = {{"undo", "Broken", "Other", false}, {"redo", "Other", "Broken", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    const std::filesystem::path program = Out() / "program";
    const std::filesystem::path broken = CopyOceanAsBroken(program);
    const std::filesystem::path other = program / "Templates" / "Standard" / "Other";
    std::filesystem::copy(broken, other, std::filesystem::copy_options::recursive);
    testing::ScriptedWindow shown;
    CMainFrameLogic logic(shown, program.string().c_str());
    for (const char* name : {c.first, c.second}) {
      logic.SetTemplateIdentity(1, 1, (std::string("Standard\\") + name).c_str());
      ASSERT_TRUE(logic.LoadTemplate((program / "Templates" / "Standard" / name).string().c_str(), false));
      DrainJobs(logic);
    }
    if (c.redo) {
      ASSERT_TRUE(logic.Editor().Undo());
      DrainJobs(logic);
    }
    ASSERT_EQ(logic.TemplateName(), CString("Standard\\Other"));
    const std::string otherPreview = logic.ShownPreview().str();
    ASSERT_FALSE(otherPreview.empty());
    ASSERT_EQ(shown.pageShows, otherPreview);

    std::filesystem::remove(broken / "base.kqz");
    {
      ui::ScriptedResponder told;  // the component file's own message
      told.Answer(IDOK);
      ASSERT_TRUE(c.redo ? logic.Editor().Redo() : logic.Editor().Undo());
      EXPECT_EQ(told.Texts().size(), 1u);
    }
    DrainJobs(logic);
    EXPECT_EQ(logic.TemplateName(), CString("Standard\\Broken"));
    EXPECT_EQ(shown.pageShows, "There is no preview: the files of the menu's template could not be read.");
    EXPECT_TRUE(logic.ShownPreview().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(otherPreview)) << "the other template's preview file goes";

    ASSERT_TRUE(c.redo ? logic.Editor().Undo() : logic.Editor().Redo());
    DrainJobs(logic);
    EXPECT_EQ(logic.TemplateName(), CString("Standard\\Other"));
    EXPECT_FALSE(logic.ShownPreview().IsEmpty());
    EXPECT_EQ(shown.pageShows, logic.ShownPreview().str()) << "the other template's preview is built again";
  }
}

// A template none of whose three component files can be read (a first template, and one applied
// over an open menu, which is refused): the files are told in one message, each by its path, and the
// refusal follows. Before, each file had a box of its own, and the third was never tried.
TEST_F(TemplateMissing, BrokenComponentFilesAreToldInOneMessage) {
  const std::filesystem::path program = Out() / "program";
  const std::filesystem::path folder = CopyOceanAsBroken(program);
  const char* const components[] = {"base.kqz", "main.kqz", "child.kqz"};
  for (const char* name : components) zentrix::testing::WriteFile(folder / name, {'n', 'o', 't'});
  // One box, over an open menu as for the first template: the files, and what became of the menu.
  const struct {
    const char* name;
    bool overOpenMenu;
    const char* outcome;
  } cases[] = {{"first template", false, "\nThe template was not applied. Pick another template"},
               {"applied over a menu", true, "\nThe template was not applied: the menu is unchanged."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScriptedWindow window;
    CMainFrameLogic logic(window, program.string().c_str());
    if (c.overOpenMenu) {
      logic.SetTemplateIdentity(1, 1, "Standard\\Ocean");
      ASSERT_TRUE(logic.LoadTemplate(testing::TemplateFolder("Ocean"), false));
    }
    logic.SetTemplateIdentity(1, 1, "Standard\\Broken");
    ui::ScriptedResponder told;
    logic.LoadTemplate(folder.string().c_str(), false);
    ASSERT_EQ(told.Texts().size(), 1u);
    for (const char* name : components)
      EXPECT_NE(told.Texts()[0].find((folder / name).string()), std::string::npos) << told.Texts()[0];
    EXPECT_NE(told.Texts()[0].find(c.outcome), std::string::npos) << told.Texts()[0];
    DrainJobs(logic);
  }
}

}  // namespace
}  // namespace zentrix::editor
