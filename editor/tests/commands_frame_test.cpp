// The main frame's commands over a headless frame: enable rules before and after a template,
// applying a bundled template (data, tree, properties, first snapshot, first preview shown
// through the window), the start-up message 0x402, and closing with the preview file deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "authoring/movie.h"
#include "editor/commands/frame_commands.h"
#include "editor/commands/frame_strings.h"
#include "editor/logic/edit_commands.h"
#include "editor/logic/info_view.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/property_view.h"
#include "editor/publish/label_faces.h"
#include "editor/tests/commands_fixture.h"
#include "menu/builder/menu_builder.h"
#include "menu/builder/menu_script.h"
#include "menu/data/menu_snapshot.h"
#include "menu/jobs/export_context.h"
#include "menu/strings/menu_strings.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;

class CommandsFrame : public FrameTest {};

TEST_F(CommandsFrame, EnableRulesFollowTheLoadedMenu) {
  const struct {
    UINT id;
    bool before;  // before any template
    bool after;   // right after a template has loaded
  } cases[] = {
      {kIdCmdFileNew, true, true},     {kIdCmdFileOpen, true, true},   {kIdCmdFileSave, true, true},
      {kIdCmdFileSaveAs, true, true},  {kIdCmdExportSwf, false, true}, {kIdCmdPublish, false, true},
      {kIdCmdAppExit, true, true},     {kIdCmdUndo, false, false},     {kIdCmdRedo, false, false},
      {kIdCmdHelp, true, true},        {kIdCmdAbout, true, true},      {kIdCmdAddItem, false, false},
      {kIdCmdAddSubitem, false, true}, {12345, false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFrameCommandEnabled(frame, c.id), c.before) << c.id;
  // A disabled command does nothing.
  EXPECT_FALSE(RunFrameCommand(frame, kIdCmdExportSwf));
  EXPECT_TRUE(window.saveRequests.empty());

  ASSERT_TRUE(ApplyTemplate());
  for (const auto& c : cases) EXPECT_EQ(IsFrameCommandEnabled(frame, c.id), c.after) << c.id;
  ASSERT_TRUE(WaitForJobs());
}

TEST_F(CommandsFrame, ApplyingATemplateFillsTheMenuAndShowsItsFirstPreview) {
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  const CMenuData& data = frame.MenuData();
  EXPECT_EQ(data.style, 1);
  EXPECT_EQ(data.orientation, 1);
  EXPECT_EQ(data.templateName, CString("Standard\\Ocean"));
  ASSERT_TRUE(data.root);
  ASSERT_TRUE(data.root->next) << "the template's default items";
  ASSERT_TRUE(data.general && data.rootMenu && data.subMenu);
  EXPECT_EQ(data.GeneralDescriptorCount(), 13);
  EXPECT_GT(frame.TreeView().NodeCount(), 1u);
  EXPECT_FALSE(frame.PropertyView().Grid().Groups().empty());
  EXPECT_NE(frame.PropertyView().FindLine(1, "stageWidth"), nullptr);
  EXPECT_EQ(frame.Editor().History().Count(), 1);
  ASSERT_NE(frame.Builder()->GetMovie(), nullptr);
  EXPECT_NE(frame.Builder()->GetScript().GetLength(), 0);
  ASSERT_EQ(frame.Builder()->Jobs().size(), 1u) << "the first preview build";
  const std::string preview = frame.Builder()->GetPreviewPath().str();
  EXPECT_FALSE(frame.Document().IsModified());

  // Nothing shows before the end message is handled on the UI thread.
  EXPECT_TRUE(window.previews.empty());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.previews[0], preview);
  EXPECT_TRUE(std::filesystem::exists(preview));
  EXPECT_EQ(window.previewColour, data.general->GetValue("bkColor").str());
  EXPECT_EQ(window.previewWidth, frame.Builder()->GetMovie()->width);
  EXPECT_EQ(window.previewHeight, frame.Builder()->GetMovie()->height);
  EXPECT_TRUE(window.shellOpened.empty());
  EXPECT_EQ(boxes.Requests().size(), 0u);
}

TEST_F(CommandsFrame, EachPreviewKeepsTheMenuOfItsOwnEdit) {
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  ASSERT_TRUE(WaitForJobs());
  const auto rename = [this](const char* text) {
    return frame.Editor().Edit([text](CMenuData& data) {
      data.root->next->text = text;
      return true;
    });
  };
  ASSERT_TRUE(rename("First edit"));
  ASSERT_TRUE(rename("Second edit"));
  // No end message has been handled: both previews are listed, the first one given up.
  const auto& jobs = frame.Builder()->Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0]->IsCancelled(), 1);
  ASSERT_TRUE(jobs[0]->GetScriptSource() && jobs[1]->GetScriptSource());
  const std::string first = menu::GenerateMenuScriptText(*jobs[0]->GetScriptSource()).str();
  const std::string second = menu::GenerateMenuScriptText(*jobs[1]->GetScriptSource()).str();
  EXPECT_NE(first.find("\"First edit\""), std::string::npos);
  EXPECT_EQ(first.find("Second edit"), std::string::npos);
  EXPECT_NE(second.find("\"Second edit\""), std::string::npos);
  // The undo history and the build share the snapshot; the template movie carries no script text.
  EXPECT_EQ(jobs[1]->GetScriptSource().get(), frame.Editor().History().Current());
  const CMovie* movie = frame.Builder()->GetMovie();
  EXPECT_TRUE(movie->scenes->layers->GetFrame(1)->actions.IsEmpty());
  EXPECT_EQ(frame.Builder()->GetScript().str(), second);

  // The movie shown was built with the script made from the last edit.
  ASSERT_TRUE(WaitForJobs());
  ASSERT_FALSE(window.previews.empty());
  std::ifstream file(window.previews.back(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("Second edit"), std::string::npos);
  EXPECT_EQ(bytes.find("First edit"), std::string::npos);
}

TEST_F(CommandsFrame, KeepingTheItemsCarriesThemIntoTheOtherTemplate) {
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Kept";
    return true;
  }));
  auto before = frame.MenuData().root->Clone();
  ASSERT_TRUE(ApplyTemplate("Ember", 2, true));
  EXPECT_EQ(frame.MenuData().templateName, CString("Standard\\Ember"));
  EXPECT_EQ(frame.MenuData().orientation, 2);
  EXPECT_EQ(frame.MenuData().root->next->text, CString("Kept"));
  // The earlier template is one Undo away.
  EXPECT_EQ(frame.Editor().History().Count(), 3);
  EXPECT_TRUE(frame.Editor().CanUndo());
  ASSERT_TRUE(WaitForJobs());
}

TEST_F(CommandsFrame, SwitchingTemplatesIsOneUndoStep) {
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  ASSERT_TRUE(WaitForJobs());
  PropertyLine* width = frame.PropertyView().FindLine(1, "stageWidth");
  ASSERT_NE(width, nullptr);
  ASSERT_TRUE(frame.PropertyView().SetLineText(*width, "333"));
  ASSERT_TRUE(WaitForJobs());
  const std::string oceanScript = frame.Builder()->GetScript().str();
  ASSERT_TRUE(ApplyTemplate("Ember", 2));
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(frame.MenuData().general->GetValue("stageWidth"), "560");
  EXPECT_EQ(frame.Builder()->GetMovie()->width, 560);

  // Undo: the earlier template with its edited settings, its items, its identity and its movie.
  ASSERT_TRUE(frame.Editor().Undo());
  EXPECT_EQ(frame.MenuData().templateName, CString("Standard\\Ocean"));
  EXPECT_EQ(frame.MenuData().orientation, 1);
  EXPECT_EQ(frame.MenuData().general->GetValue("stageWidth"), "333");
  EXPECT_EQ(frame.PropertyView().FindLine(1, "stageWidth")->text, "333");
  EXPECT_EQ(frame.Builder()->GetMovie()->width, 333);
  EXPECT_EQ(frame.Builder()->GetScript().str(), oceanScript);
  EXPECT_TRUE(frame.Document().IsModified());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_FALSE(window.previews.empty());
  // The preview is built from the earlier template's own files.
  EXPECT_NE(frame.Builder()->GetTemplateFolder().str().find("Ocean"), std::string::npos);

  // Redo: the new template again; one more Undo: the unedited Ocean menu.
  ASSERT_TRUE(frame.Editor().Redo());
  EXPECT_EQ(frame.MenuData().templateName, CString("Standard\\Ember"));
  EXPECT_EQ(frame.Builder()->GetMovie()->width, 560);
  EXPECT_NE(frame.Builder()->GetTemplateFolder().str().find("Ember"), std::string::npos);
  ASSERT_TRUE(frame.Editor().Undo());
  ASSERT_TRUE(frame.Editor().Undo());
  EXPECT_EQ(frame.MenuData().general->GetValue("stageWidth"), "480");
  EXPECT_FALSE(frame.Editor().CanUndo());
  EXPECT_TRUE(boxes.Requests().empty());
  ASSERT_TRUE(WaitForJobs());
}

// Another template or project takes the place of the menu on show: its preview goes at once, and
// the page says the new menu's preview is coming, or why none comes.
TEST_F(CommandsFrame, AnotherMenuTakesThePreviewOnShowAwayAndThePageSaysWhatComes) {
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 1u);
  const std::string ocean = window.previews.back();
  ASSERT_TRUE(std::filesystem::exists(ocean));
  window.notices.clear();

  ASSERT_TRUE(ApplyTemplate("Ember", 2));
  EXPECT_EQ(window.notices, std::vector<std::string>{kPreviewComing});
  EXPECT_FALSE(std::filesystem::exists(ocean)) << "the old menu's preview stayed";
  EXPECT_TRUE(frame.ShownPreview().IsEmpty());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 2u);
  const std::string ember = window.previews.back();
  EXPECT_EQ(frame.ShownPreview().str(), ember);

  // A project whose template is not installed has no preview: the page says why.
  frame.MenuData().templateName = "Standard\\Gone";
  const std::filesystem::path project = Out() / "gone.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(project.string().c_str()));
  frame.Document().SetModifiedFlag(false);
  boxes.Answer(IDOK);
  window.openPaths.push_back(project.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileOpen));
  ASSERT_EQ(window.notices.size(), 2u);
  EXPECT_EQ(window.notices.back(), kNoPreviewWithoutMovie);
  EXPECT_FALSE(std::filesystem::exists(ember));
  EXPECT_TRUE(frame.Builder()->Jobs().empty());
  EXPECT_EQ(window.previews.size(), 2u);
}

TEST_F(CommandsFrame, StartupMessageAppliesThePickersTemplate) {
  window.onApply = [this] { ApplyTemplate("Ocean", 1); };
  ASSERT_TRUE(PostMessage(frame.MessageHandle(), kApplySelectedTemplateMessage, 0, 0));
  EXPECT_EQ(window.applyRequests, 0) << "posted, not sent";
  EXPECT_FALSE(frame.HasMenu());
  queue.Drain(1);
  EXPECT_EQ(window.applyRequests, 1);
  EXPECT_TRUE(frame.HasMenu());
  EXPECT_EQ(frame.HandleMessage(0x9999, 0, 0), 0);
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(window.previews.size(), 1u);
}

TEST_F(CommandsFrame, TheLinkPanelsRefreshDeletesThePreviewOnShowAndShowsANewOne) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path shown = frame.ShownPreview().str();
  ASSERT_TRUE(std::filesystem::exists(shown));
  const size_t previews = window.previews.size();

  ASSERT_TRUE(frame.InfoView().RefreshMenu());
  // Gone at once, before the new builds end; only our own shown file is touched.
  EXPECT_FALSE(std::filesystem::exists(shown));
  EXPECT_TRUE(frame.ShownPreview().IsEmpty());
  ASSERT_TRUE(WaitForJobs());
  // The second build replaces the first: one new preview on show, in a file of its own.
  ASSERT_GT(window.previews.size(), previews);
  const std::filesystem::path replaced = frame.ShownPreview().str();
  EXPECT_EQ(window.previews.back(), replaced.string());
  EXPECT_NE(replaced, shown);
  EXPECT_TRUE(std::filesystem::exists(replaced));
  EXPECT_FALSE(frame.Editor().CanUndo());
}

TEST_F(CommandsFrame, ClosingDeletesTheLatestPreviewEvenWhenTheSaveQuestionIsCancelled) {
  EXPECT_FALSE(frame.RemovePreviewFile()) << "no builder preview yet";
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path preview = frame.Builder()->GetPreviewPath().str();
  ASSERT_TRUE(std::filesystem::exists(preview));

  // A modified menu: the framework's question; Cancel keeps the window.
  frame.MarkModified();
  boxes.Answer(IDCANCEL);
  EXPECT_FALSE(frame.OnClose());
  EXPECT_FALSE(std::filesystem::exists(preview));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "Save changes to Untitled?");
  EXPECT_EQ(boxes.Requests()[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);

  // Exit: No closes without saving; the window destroys itself.
  boxes.Answer(IDNO);
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdAppExit));
  EXPECT_EQ(window.destroyed, 1);
  EXPECT_TRUE(window.saveRequests.empty());
}

TEST_F(CommandsFrame, AnUnmodifiedMenuClosesWithoutAQuestion) {
  EXPECT_TRUE(frame.OnClose());
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdHelp));
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdAbout));
  EXPECT_EQ(window.helpShown, 1);
  EXPECT_EQ(window.aboutShown, 1);
  EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(CommandsFrame, ItemCommandsGoThroughTheEditRoad) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const int items = frame.MenuData().CountItems();
  const std::string firstPreview = frame.Builder()->GetPreviewPath().str();
  frame.TreeView().SelectNode(frame.TreeView().Children(frame.TreeView().Root()).front());
  ASSERT_TRUE(IsFrameCommandEnabled(frame, kIdCmdAddItem));
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdAddItem));
  EXPECT_EQ(frame.MenuData().CountItems(), items + 1);
  EXPECT_TRUE(frame.Document().IsModified());
  EXPECT_TRUE(IsFrameCommandEnabled(frame, kIdCmdUndo));
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdUndo));
  EXPECT_EQ(frame.MenuData().CountItems(), items);
  ASSERT_TRUE(WaitForJobs());
  EXPECT_FALSE(std::filesystem::exists(firstPreview)) << "the old preview goes once a new one is shown";
}

TEST_F(CommandsFrame, TheCurrentPreviewIsTheBuildersAtTheTemplateMoviesSize) {
  EXPECT_FALSE(frame.CurrentPreviewMovie()) << "no template movie yet";
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.general->SetValue("bkColor", "0x102030");
    return true;
  }));
  const std::optional<PreviewMovie> preview = frame.CurrentPreviewMovie();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->path, frame.Builder()->GetPreviewPath());
  EXPECT_FALSE(preview->path.IsEmpty());
  EXPECT_EQ(preview->colourText, CString("0x102030"));
  EXPECT_EQ(preview->width, frame.Builder()->GetMovie()->width);
  EXPECT_EQ(preview->height, frame.Builder()->GetMovie()->height);
  EXPECT_GT(preview->width, 0);
  ASSERT_TRUE(WaitForJobs());
  // The player is given the faces of the menu's labels, the preview shown and the one reloaded
  // alike: it then looks up no text of the movie's scripts as a font name.
  const std::vector<flashplayer::WantedFace> faces = MenuLabelFaces(frame.MenuData());
  EXPECT_FALSE(faces.empty());
  EXPECT_EQ(window.previewFaces, faces);
  EXPECT_EQ(frame.CurrentPreviewMovie()->faces, faces);
}

// The window reads Undo and Redo when it hears of a change: by then each edit road has pushed its
// snapshot and dropped the entries ahead of it, whichever pane the edit came from.
TEST_F(CommandsFrame, TheWindowHearsUndoAndRedoAsEveryEditLeavesThem) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  bool undoShown = false;
  bool redoShown = false;
  window.onStateChanged = [&] {
    undoShown = IsFrameCommandEnabled(frame, kIdCmdUndo);
    redoShown = IsFrameCommandEnabled(frame, kIdCmdRedo);
  };
  const NodeId first = frame.TreeView().Children(frame.TreeView().Root()).front();
  const struct {
    const char* road;
    std::function<bool()> edit;
  } roads[] = {
      {"property grid",
       [&] {
         return frame.PropertyView().SetLineText(*frame.PropertyView().FindLine(1, "stageWidth"), "500");
       }},
      {"link panel",
       [&] {
         frame.TreeView().SelectNode(first);
         frame.InfoView().OnSetFocus(InfoBox::Text);
         frame.InfoView().OnBoxEdited(InfoBox::Text, "Helpdesk");
         return frame.InfoView().OnKillFocusText();
       }},
      {"item tree",
       [&] {
         frame.TreeView().SelectNode(first);
         return RunFrameCommand(frame, kIdCmdAddItem);
       }},
  };
  for (const auto& road : roads) {
    // A first edit undone leaves Redo enabled and the history at its start.
    ASSERT_TRUE(road.edit()) << road.road;
    EXPECT_TRUE(undoShown) << road.road << ": Undo after the edit";
    EXPECT_FALSE(redoShown) << road.road;
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdUndo)) << road.road;
    EXPECT_FALSE(undoShown) << road.road;
    EXPECT_TRUE(redoShown) << road.road;
    // The same edit again drops the entry Redo would bring back.
    undoShown = false;
    redoShown = true;
    ASSERT_TRUE(road.edit()) << road.road;
    EXPECT_TRUE(undoShown) << road.road << ": Undo after the edit";
    EXPECT_FALSE(redoShown) << road.road << ": no Redo after an edit";
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdUndo)) << road.road;
  }
  ASSERT_TRUE(WaitForJobs());
}

}  // namespace
}  // namespace zentrix::editor
