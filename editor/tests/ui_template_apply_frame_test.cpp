// Applying a template through the frame's own logic (headless): what the apply decides and what
// the load it calls tells reach the user together, so a template whose configuration cannot be
// read is told once, whatever the template's style, and the menu keeps its items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/commands_fixture.h"
#include "editor/ui/template_apply.h"
#include "menu/data/menu_item.h"

namespace zentrix::editor {
namespace {

// The apply's host over the frame's logic, as the window answers it.
class LogicHost : public ITemplateApplyHost {
 public:
  explicit LogicHost(CMainFrameLogic& frame) : frame_(frame) {}
  bool IsModified() const override { return frame_.Document().IsModified(); }
  void SetModified(bool modified) override { frame_.Document().SetModifiedFlag(modified); }
  int PromptSaveChanges() override { return frame_.PromptSaveChanges(); }
  void SaveDocument() override { frame_.Document().OnFileSave(); }
  void DeletePreviewFile() override { frame_.RemovePreviewFile(); }
  void ResetPathName() override { frame_.Document().SetPathName(CString()); }
  int MenuStyle() const override { return frame_.Style(); }
  void SetTemplateIdentity(int style, int orientation, const CString& name) override {
    frame_.SetTemplateIdentity(style, orientation, name);
  }
  bool LoadTemplate(const CString& folder, bool reuse) override { return frame_.LoadTemplate(folder, reuse); }
  const CMenuItem* MenuRoot() const override { return frame_.MenuData().root.get(); }
  void ShowPreviewPage() override {}

 private:
  CMainFrameLogic& frame_;
};

class TemplateApplyFrame : public testing::FrameTest {};

TEST_F(TemplateApplyFrame, AnUnreadableConfigurationIsToldOnceAndTheMenuKeepsItsItems) {
  // A program folder whose template "Std\Broken" is Ocean with a configuration that does not parse.
  const std::filesystem::path program = Out() / "program";
  const std::filesystem::path broken = program / "Templates" / "Std" / "Broken";
  std::filesystem::remove_all(program);
  std::filesystem::create_directories(broken.parent_path());
  std::filesystem::copy(std::filesystem::path(testing::TemplateFolder("Ocean").str()), broken,
                        std::filesystem::copy_options::recursive);
  std::ofstream(broken / "Config_V.xml", std::ios::binary | std::ios::trunc) << "<VQZ>\n<Node>\n";
  for (const int style : {1, 2}) {
    SCOPED_TRACE("template style " + std::to_string(style));
    ASSERT_TRUE(ApplyTemplate());
    ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
      data.root->next->text = "Changed";
      return true;
    }));
    const int items = frame.MenuData().CountItems();
    TemplateEntry entry;
    entry.type = 1;
    entry.style = style;
    entry.folder = "Std\\Broken";
    entry.picturePath = "Std\\Broken\\v.png";
    LogicHost host(frame);
    const std::size_t before = boxes.Texts().size();
    boxes.Answer(IDNO);  // the save question
    boxes.Answer(IDOK);
    bool withoutAsking = false;
    EXPECT_FALSE(ApplyTemplateEntry(&entry, withoutAsking, program.string().c_str(), host));
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(boxes.Texts().size(), before + 2);
    const std::string text = boxes.Texts().back();
    EXPECT_EQ(
        text.rfind(
            "The template configuration \"" + (broken / "Config_V.xml").string() + "\" cannot be read: ", 0),
        0u)
        << text;
    EXPECT_NE(text.find("\nThe template was not applied: the menu is unchanged."), std::string::npos) << text;
    EXPECT_EQ(boxes.UnscriptedCount(), 0u);
    EXPECT_EQ(frame.MenuData().root->next->text, CString("Changed"));
    EXPECT_EQ(frame.MenuData().CountItems(), items);
    EXPECT_TRUE(frame.Editor().CanUndo());
  }
}

// An apply that does not happen changes nothing of the document: the keep-items question closed
// without an answer (Escape or its close button answer IDCANCEL), a template whose configuration
// cannot be read, a template whose component files are missing. The menu keeps its data, its undo
// steps and its template; the document keeps its file name and its modified mark. Before, a closed
// question replaced the items by the template's and the document became "Untitled", and a template
// that could not be applied left it "Untitled" and modified.
TEST_F(TemplateApplyFrame, AnApplyThatDoesNotHappenKeepsTheDocumentWhole) {
  const std::filesystem::path program = Out() / "program";
  std::filesystem::remove_all(program);
  const auto copyOcean = [&program](const char* name) {
    const std::filesystem::path folder = program / "Templates" / "Std" / name;
    std::filesystem::create_directories(folder.parent_path());
    std::filesystem::copy(std::filesystem::path(testing::TemplateFolder("Ocean").str()), folder,
                          std::filesystem::copy_options::recursive);
    return folder;
  };
  copyOcean("Copy");
  std::ofstream(copyOcean("BadConfig") / "Config_V.xml", std::ios::binary | std::ios::trunc)
      << "<VQZ>\n<Node>\n";
  std::filesystem::remove(copyOcean("NoParts") / "main.kqz");
  const struct {
    const char* name;
    const char* folder;
    std::vector<int> answers;  // after the save question's No
  } cases[] = {
      {"keep question closed", "Std\\Copy", {IDCANCEL}},
      {"configuration that cannot be read", "Std\\BadConfig", {IDOK}},
      {"template without its component files", "Std\\NoParts", {IDYES, IDOK, IDOK, IDOK, IDOK}},
  };
  const std::filesystem::path project = Out() / "mine.vqz";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ApplyTemplate());
    ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
      data.root->next->text = "Mine";
      return true;
    }));
    ASSERT_TRUE(frame.Document().OnSaveDocument(project.string().c_str()));
    ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
      data.root->next->text = "Mine, changed";
      return true;
    }));
    ASSERT_TRUE(WaitForJobs());
    const CMenuData* data = &frame.MenuData();
    const int steps = frame.Editor().History().Count();
    const CString templateName = frame.MenuData().templateName;
    TemplateEntry entry;
    entry.type = 1;
    entry.style = 1;
    entry.folder = c.folder;
    entry.picturePath = (std::string(c.folder) + "\\v.png").c_str();
    LogicHost host(frame);
    ui::ScriptedResponder caseBoxes;
    caseBoxes.Answer(IDNO);  // the save question
    for (const int answer : c.answers) caseBoxes.Answer(answer);
    bool withoutAsking = false;
    EXPECT_FALSE(ApplyTemplateEntry(&entry, withoutAsking, program.string().c_str(), host));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(&frame.MenuData(), data);
    EXPECT_EQ(frame.MenuData().root->next->text, CString("Mine, changed"));
    EXPECT_EQ(frame.MenuData().templateName, templateName);
    EXPECT_EQ(frame.TemplateName(), templateName);
    EXPECT_EQ(frame.Editor().History().Count(), steps);
    EXPECT_EQ(frame.Document().GetPathName(), CString(project.string().c_str()));
    EXPECT_TRUE(frame.Document().IsModified());
    EXPECT_EQ(frame.Style(), 1);
  }
}

// A template applied over a saved project makes the document "Untitled"; Undo brings the project
// back with its file name, so Ctrl+S writes the project and does not ask for a new file; Redo makes
// it "Untitled" again. Before, the project came back as "Untitled".
TEST_F(TemplateApplyFrame, UndoAcrossAnApplyGivesTheProjectItsFileNameBack) {
  const std::filesystem::path program = Out() / "program";
  std::filesystem::remove_all(program);
  std::filesystem::create_directories(program / "Templates" / "Std");
  std::filesystem::copy(std::filesystem::path(testing::TemplateFolder("Ocean").str()),
                        program / "Templates" / "Std" / "Copy", std::filesystem::copy_options::recursive);
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Mine";
    return true;
  }));
  const CString project = (Out() / "mine.vqz").string().c_str();
  ASSERT_TRUE(frame.Document().OnSaveDocument(project));
  ASSERT_TRUE(WaitForJobs());
  TemplateEntry entry;
  entry.type = 1;
  entry.style = 1;
  entry.folder = "Std\\Copy";
  entry.picturePath = "Std\\Copy\\v.png";
  LogicHost host(frame);
  ui::ScriptedResponder caseBoxes;
  caseBoxes.Answer(IDNO);  // the template's own items
  bool withoutAsking = false;
  ASSERT_TRUE(ApplyTemplateEntry(&entry, withoutAsking, program.string().c_str(), host));
  ASSERT_TRUE(WaitForJobs());
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  EXPECT_FALSE(frame.Document().IsModified());
  ASSERT_TRUE(frame.Editor().Undo());
  EXPECT_EQ(frame.MenuData().root->next->text, CString("Mine"));
  EXPECT_EQ(frame.Document().GetPathName(), project);
  ASSERT_TRUE(frame.Editor().Redo());
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  ASSERT_TRUE(frame.Editor().Undo());
  EXPECT_EQ(frame.Document().GetPathName(), project);
  // Saved again, the project is written to its own file without a question.
  const std::size_t asked = window.saveRequests.size();
  ASSERT_TRUE(frame.Document().OnFileSave());
  EXPECT_EQ(window.saveRequests.size(), asked);
  ASSERT_TRUE(WaitForJobs());
}

}  // namespace
}  // namespace zentrix::editor
