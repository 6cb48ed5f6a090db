#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/catalogue/catalogue_strings.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/template_apply.h"
#include "menu/data/menu_item.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {
namespace {

// Records what the apply asks of the main frame.
struct FakeHost : ITemplateApplyHost {
  bool modified = false;
  int saveAnswer = IDNO;
  int style = 1;
  std::unique_ptr<CMenuItem> root;
  std::vector<std::string> calls;

  bool IsModified() const override { return modified; }
  void SetModified(bool m) override {
    modified = m;
    calls.push_back(m ? "modified" : "unmodified");
  }
  int PromptSaveChanges() override {
    calls.push_back("ask save");
    return saveAnswer;
  }
  void SaveDocument() override { calls.push_back("save"); }
  void DeletePreviewFile() override { calls.push_back("delete preview"); }
  void ResetPathName() override { calls.push_back("untitled"); }
  int MenuStyle() const override { return style; }
  void SetTemplateIdentity(int s, int orientation, const CString& name) override {
    calls.push_back("identity " + std::to_string(s) + " " + std::to_string(orientation) + " " + name.str());
  }
  bool LoadTemplate(const CString& folder, bool reuse) override {
    calls.push_back(std::string("load ") + (reuse ? "reuse " : "") + folder.str());
    return true;
  }
  const CMenuItem* MenuRoot() const override { return root.get(); }
  void ShowPreviewPage() override { calls.push_back("preview page"); }
};

// The configuration's default tree (Home, Products > Tools), after a root item.
std::unique_ptr<CMenuItem> DefaultTree() {
  auto root = std::make_unique<CMenuItem>();
  root->next = std::make_unique<CMenuItem>();
  CMenuItem& home = *root->next;
  home.text = "Home";
  home.link = "index.html";
  home.target = "_self";
  home.next = std::make_unique<CMenuItem>();
  CMenuItem& products = *home.next;
  products.text = "Products";
  products.link = "products.html";
  products.target = "_blank";
  products.firstChild = std::make_unique<CMenuItem>();
  products.firstChild->text = "Tools";
  products.firstChild->link = "t.html";
  products.firstChild->target = "_self";
  return root;
}

class TemplateApply : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeProgramFolder(zentrix::testing::OutputDir() / "program");
    entry_.type = 1;
    entry_.style = 1;
    entry_.folder = "Blue\\Glass";
    entry_.picturePath = "Blue\\Glass\\v.png";
    entry_.moviePath = "Blue\\Glass\\v.swf";
    folder_ = (dir_ / "Templates" / "Blue" / "Glass").string();
  }
  CString Program() const { return CString(dir_.string()); }
  std::filesystem::path dir_;
  TemplateEntry entry_;
  std::string folder_;
};

TEST_F(TemplateApply, NoCurrentEntryShowsString43AndChangesNothing) {
  FakeHost host;
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  bool withoutAsking = true;
  EXPECT_FALSE(ApplyTemplateEntry(nullptr, withoutAsking, Program(), host));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(withoutAsking);
  ASSERT_EQ(responder.Texts().size(), 1u);
  EXPECT_EQ(responder.Texts()[0], ui::LoadString(kIdsNoTemplateSelected));
}

TEST_F(TemplateApply, CancelInTheSaveQuestionLeavesTheMenuAlone) {
  FakeHost host;
  host.modified = true;
  host.saveAnswer = IDCANCEL;
  bool withoutAsking = true;
  EXPECT_FALSE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"preview page", "ask save"}));
  EXPECT_TRUE(host.modified);
  EXPECT_TRUE(withoutAsking);
}

TEST_F(TemplateApply, StartUpApplyLoadsTheTemplateWithoutQuestions) {
  FakeHost host;
  host.style = 0;  // nothing applied yet
  ui::ScriptedResponder responder;
  bool withoutAsking = true;
  EXPECT_TRUE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
  EXPECT_TRUE(responder.Requests().empty());
  EXPECT_FALSE(withoutAsking);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"preview page", "delete preview", "untitled",
                                                  "identity 1 1 Blue\\Glass", "load " + folder_}));
}

TEST_F(TemplateApply, SameStyleAndSameItemsLoadsWithoutAsking) {
  FakeHost host;
  host.root = DefaultTree();
  host.modified = true;
  host.saveAnswer = IDYES;
  ui::ScriptedResponder responder;
  bool withoutAsking = false;
  EXPECT_TRUE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
  EXPECT_TRUE(responder.Requests().empty());
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"preview page", "ask save", "save", "unmodified", "delete preview",
                                      "untitled", "identity 1 1 Blue\\Glass", "load " + folder_}));
}

TEST_F(TemplateApply, OtherItemsAskWhetherToKeepThem) {
  for (int answer : {IDYES, IDNO}) {
    FakeHost host;
    host.root = DefaultTree();
    host.root->next->text = "Start";
    ui::ScriptedResponder responder;
    responder.Answer(answer);
    bool withoutAsking = false;
    EXPECT_TRUE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
    ASSERT_EQ(responder.Texts().size(), 1u);
    EXPECT_EQ(responder.Texts()[0], ui::LoadString(kIdsKeepMenuStructure));
    EXPECT_EQ(responder.Requests()[0].type, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES)
      EXPECT_EQ(host.calls.back(), "load reuse " + folder_);
    else
      EXPECT_EQ(host.calls.back(), "load " + folder_);
    EXPECT_EQ(host.modified, answer == IDYES);
  }
}

// A configuration whose default items cannot be read, whatever the template's style: the menu
// keeps its items (they are not replaced by items nobody knows, nor does the style message say
// so). A configuration that does not load is told by the load (once, with the file and the
// parser's reason), so the apply adds no message of its own; one without items is told here.
TEST_F(TemplateApply, AnUnreadableConfigurationKeepsTheMenusItemsWhateverTheStyle) {
  const struct {
    const char* name;
    const char* config;
    const char* told;  // the apply's own message, or null
  } cases[] = {
      {"not XML", "<VQZ><Node>", nullptr},
      {"no item holder", "<VQZ><Property/></VQZ>", "has no menu items.\nThe menu keeps its items."},
  };
  for (const auto& c : cases) {
    for (const int style : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", menu style " + std::to_string(style));
      testing::WriteText(std::filesystem::path(folder_) / "Config_V.xml", c.config);
      FakeHost host;
      host.style = style;
      host.root = DefaultTree();
      ui::ScriptedResponder responder;
      responder.Answer(IDOK);
      bool withoutAsking = false;
      EXPECT_TRUE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
      EXPECT_EQ(host.calls.back(), "load reuse " + folder_);
      EXPECT_TRUE(host.modified);
      if (c.told == nullptr) {
        EXPECT_TRUE(responder.Texts().empty());
        continue;
      }
      ASSERT_EQ(responder.Texts().size(), 1u);
      const std::string text = responder.Texts()[0];
      const std::string path = (std::filesystem::path(folder_) / "Config_V.xml").string();
      EXPECT_EQ(text, "The template configuration \"" + path + "\" " + c.told);
      EXPECT_EQ(responder.Requests()[0].type, MB_OK | MB_ICONWARNING);
    }
  }
}

TEST_F(TemplateApply, ADifferentStyleTakesTheTemplatesItems) {
  FakeHost host;
  host.style = 2;
  host.root = DefaultTree();
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  bool withoutAsking = false;
  EXPECT_TRUE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
  ASSERT_EQ(responder.Texts().size(), 1u);
  EXPECT_EQ(responder.Texts()[0], ui::LoadString(kIdsStylesDiffer));
  EXPECT_EQ(host.calls.back(), "load " + folder_);
}

}  // namespace
}  // namespace zentrix::editor
