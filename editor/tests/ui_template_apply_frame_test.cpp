// Applying a template through the frame's own logic (headless): what the apply decides and what
// the load it calls tells reach the user together, so a template whose configuration cannot be
// read is told once, whatever the template's style, and the menu keeps its items.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    EXPECT_NE(text.find("\nThe menu keeps its items."), std::string::npos) << text;
    EXPECT_EQ(boxes.UnscriptedCount(), 0u);
    EXPECT_EQ(frame.MenuData().root->next->text, CString("Changed"));
    EXPECT_EQ(frame.MenuData().CountItems(), items);
    EXPECT_TRUE(frame.Editor().CanUndo());
  }
}

}  // namespace
}  // namespace zentrix::editor
