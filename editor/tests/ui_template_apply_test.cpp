#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/catalogue/catalogue_strings.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/template_apply.h"
#include "editor/ui/template_picker.h"
#include "menu/data/menu_item.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {
namespace {

// Records what the apply asks of the main frame.
struct FakeHost : ITemplateApplyHost {
  bool modified = false;
  int saveAnswer = IDNO;
  bool saveFails = false;
  bool loads = true;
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
  // A save that happens leaves the document unmodified; `saveFails` keeps it modified.
  void SaveDocument() override {
    calls.push_back("save");
    if (!saveFails) modified = false;
  }
  void DeletePreviewFile() override { calls.push_back("delete preview"); }
  void ResetPathName() override { calls.push_back("untitled"); }
  int MenuStyle() const override { return style; }
  void SetTemplateIdentity(int s, int orientation, const CString& name) override {
    calls.push_back("identity " + std::to_string(s) + " " + std::to_string(orientation) + " " + name.str());
  }
  bool LoadTemplate(const CString& folder, bool reuse) override {
    calls.push_back(std::string("load ") + (reuse ? "reuse " : "") + folder.str());
    return loads;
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

// No current entry: the user's apply is told (string 43); the start-up apply over an empty picker
// tells nothing (the user chose nothing, and the catalogue's reading has said why it is empty).
TEST_F(TemplateApply, NoCurrentEntryChangesNothingAndOnlyTheUsersApplyIsTold) {
  for (const bool startUp : {false, true}) {
    SCOPED_TRACE(startUp ? "start-up" : "the user's apply");
    FakeHost host;
    ui::ScriptedResponder responder;
    responder.Answer(IDOK);
    bool withoutAsking = startUp;
    EXPECT_FALSE(ApplyTemplateEntry(nullptr, withoutAsking, Program(), host));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(withoutAsking);
    if (startUp) {
      EXPECT_TRUE(responder.Texts().empty());
    } else {
      ASSERT_EQ(responder.Texts().size(), 1u);
      EXPECT_EQ(responder.Texts()[0], ui::LoadString(kIdsNoTemplateSelected));
    }
  }
}

// At start-up a picker whose first selection offers no template applies none: the picker says so,
// and that one is to be picked, where the template's movie would play; no box comes after the
// catalogue's own. Before, the window opened on an empty menu and nothing said why.
TEST_F(TemplateApply, AStartUpWithNoTemplateToApplySaysSoOnThePicker) {
  std::filesystem::remove_all(dir_ / "Templates" / "Blue");
  FakeHost host;
  ui::ScriptedResponder responder;
  responder.Answer(IDOK);
  CSelTemplate picker(Program(), &host);
  picker.resize(640, 480);
  picker.show();
  ASSERT_TRUE(picker.LoadTemplateCatalogue());
  ASSERT_TRUE(picker.Entries().empty());
  ASSERT_EQ(responder.Texts().size(), 1u);  // the templates that are not installed
  EXPECT_FALSE(picker.MovieNotice()->isVisible());
  picker.SetApplyWithoutAsking(true);
  EXPECT_FALSE(picker.ApplyTemplate());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(responder.Texts().size(), 1u);
  const QLabel* notice = picker.MovieNotice();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains("no template is applied")) << notice->text().toStdString();
  EXPECT_TRUE(notice->text().contains("Pick one")) << notice->text().toStdString();
}

// A file of the template that a link made after the catalogue was read takes out of the Templates
// folder, also one whose target does not exist yet, is refused when the template is applied: one
// box says which, and nothing is asked, read or changed. Before, the apply read what the link led
// to without a word.
TEST_F(TemplateApply, AFileLinkedOutAfterTheCatalogueWasReadIsRefused) {
  namespace fs = std::filesystem;
  const fs::path glass = dir_ / "Templates" / "Blue" / "Glass";
  const fs::path outside = zentrix::testing::OutputDir() / "outside";
  const struct {
    const char* name;
    const char* file;    // a file of the template, replaced by a link
    const char* target;  // below `outside`
    bool targetExists;
    const char* told;
  } cases[] = {
      {"a component file linked out", "main.kqz", "main.kqz", true,
       "its component file \"main.kqz\" leaves the Templates folder"},
      {"a dangling component link out", "base.kqz", "later.kqz", false,
       "its component file \"base.kqz\" leaves the Templates folder"},
      {"the movie linked out", "v.swf", "v.swf", false, "its movie \"\\v.swf\" leaves the Templates folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(outside);
    fs::create_directories(outside);
    if (c.targetExists) std::ofstream(outside / c.target) << "x";
    fs::remove(glass / c.file);
    fs::create_symlink(outside / c.target, glass / c.file);
    FakeHost host;
    host.modified = true;
    ui::ScriptedResponder responder;
    responder.Answer(IDOK);
    bool withoutAsking = false;
    EXPECT_FALSE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(responder.Texts(),
              std::vector<std::string>{"The template \"Blue\\Glass\" cannot be used: " + std::string(c.told) +
                                       ".\nThe template was not applied: the menu is unchanged."});
    fs::remove(glass / c.file);
    std::ofstream(glass / c.file) << "x";
  }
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
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"preview page", "delete preview", "identity 1 1 Blue\\Glass",
                                      "load " + folder_, "untitled", "unmodified"}));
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
  EXPECT_EQ(host.calls, (std::vector<std::string>{"preview page", "ask save", "save", "delete preview",
                                                  "identity 1 1 Blue\\Glass", "load " + folder_, "untitled",
                                                  "unmodified"}));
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
    const std::vector<std::string> after(host.calls.end() - 3, host.calls.end());
    EXPECT_EQ(after, (std::vector<std::string>{(answer == IDYES ? "load reuse " : "load ") + folder_,
                                               "untitled", answer == IDYES ? "modified" : "unmodified"}));
    EXPECT_EQ(host.modified, answer == IDYES);
  }
}

// A configuration that cannot be loaded, whatever the template's style: the template is refused,
// told once with the file and the reason, and nothing of the document changes (neither its items
// nor its name nor its mark). One that loads without items: the menu keeps its items (they are not
// replaced by items nobody knows, nor does the style message say so).
TEST_F(TemplateApply, AConfigurationWithoutItemsKeepsTheMenusItemsAndOneThatCannotBeLoadedIsRefused) {
  const std::string path = (std::filesystem::path(folder_) / "Config_V.xml").string();
  const struct {
    const char* name;
    const char* config;
    std::string told;
    UINT type;
    std::vector<std::string> calls;  // after the preview page
  } cases[] = {
      {"not XML",
       "<VQZ><Node>",
       "The template configuration \"" + path + "\" cannot be read: ",
       MB_OK | MB_ICONERROR,
       {}},
      {"no item holder",
       "<VQZ><Property/></VQZ>",
       "The template configuration \"" + path + "\" has no menu items.\nThe menu keeps its items.",
       MB_OK | MB_ICONWARNING,
       {"delete preview", "identity 1 1 Blue\\Glass", "load reuse " + folder_, "untitled", "modified"}},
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
      EXPECT_EQ(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host), !c.calls.empty());
      std::vector<std::string> calls = {"preview page"};
      calls.insert(calls.end(), c.calls.begin(), c.calls.end());
      EXPECT_EQ(host.calls, calls);
      EXPECT_EQ(host.modified, !c.calls.empty());
      ASSERT_EQ(responder.Texts().size(), 1u);
      const std::string text = responder.Texts()[0];
      EXPECT_EQ(text.substr(0, c.told.size()), c.told);
      if (c.calls.empty()) {
        EXPECT_NE(text.find("The template was not applied: the menu is unchanged."), std::string::npos)
            << text;
      }
      EXPECT_EQ(responder.Requests()[0].type, c.type);
    }
  }
}

// The keep-items question closed without an answer (Escape, its close button: IDCANCEL), a Yes to
// the save question that did not save, and a template that fails to load: the document keeps its
// items, its file name and its modified mark. Before, the close was taken as No: the template's
// items replaced the user's and the document became "Untitled" while the question was open.
TEST_F(TemplateApply, AnApplyThatDoesNotHappenLeavesTheDocumentAsItWas) {
  const struct {
    const char* name;
    int saveAnswer;
    bool saveFails;
    int keepAnswer;  // 0: not asked
    bool loads;
    std::vector<std::string> calls;
  } cases[] = {
      {"keep question closed", IDNO, false, IDCANCEL, true, {"preview page", "ask save"}},
      {"save that did not save", IDYES, true, 0, true, {"preview page", "ask save", "save"}},
      {"template that fails to load", IDNO, false, IDNO, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.root = DefaultTree();
    host.root->next->text = "Start";  // other items than the template's: the keep question is asked
    host.modified = true;
    host.saveAnswer = c.saveAnswer;
    host.saveFails = c.saveFails;
    host.loads = c.loads;
    ui::ScriptedResponder responder;
    if (c.keepAnswer != 0) responder.Answer(c.keepAnswer);
    bool withoutAsking = false;
    EXPECT_FALSE(ApplyTemplateEntry(&entry_, withoutAsking, Program(), host));
    EXPECT_TRUE(host.modified);
    for (const std::string& call : host.calls) {
      EXPECT_NE(call, "untitled");
      EXPECT_NE(call, "unmodified");
    }
    if (!c.calls.empty()) {
      EXPECT_EQ(host.calls, c.calls);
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
  EXPECT_EQ(host.calls.back(), "unmodified");
  EXPECT_EQ(host.calls[host.calls.size() - 3], "load " + folder_);
}

}  // namespace
}  // namespace zentrix::editor
