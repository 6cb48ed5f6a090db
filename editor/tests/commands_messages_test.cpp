// What the user is told about a build or a template that does not go as asked: scripts that fail
// to compile in a movie that is written, a background picture whose pixels do not decode, a
// configuration that cannot be read, and a configuration's values that cannot be used.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "editor/commands/frame_commands.h"
#include "editor/commands/nul_items.h"
#include "editor/tests/commands_fixture.h"
#include "editor/tests/damaged_pictures.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_item.h"
#include "menu/data/menu_snapshot.h"
#include "platform/ui/excerpt.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;

// The template movie's script frame (frame 1 of the first layer).
CFrame* ScriptFrame(CMainFrameLogic& frame) {
  CMovie* movie = frame.Builder()->GetMovie();
  if (!movie || !movie->scenes || !movie->scenes->layers) return nullptr;
  return movie->scenes->layers->GetFrame(1);
}

class CommandsMessages : public FrameTest {
 protected:
  // Applies the template in `folder` as the first one (no menu open), which is refused: one message
  // says to pick another template and that there is no menu; no menu stands as the template's
  // (nothing to export, publish or save, no preview built), the picker is shown and the preview page
  // says why it is empty. Answers that message.
  std::string RefusedFirstTemplateMessage(const CString& folder) {
    frame.SetTemplateIdentity(1, 1, "Standard\\Ocean");
    const std::size_t told = boxes.Texts().size();
    const int pickerShown = window.pickerShown;
    boxes.Answer(IDOK);
    EXPECT_FALSE(frame.LoadTemplate(folder, false));
    EXPECT_TRUE(WaitForJobs());
    EXPECT_EQ(boxes.Texts().size(), told + 1);
    const std::string text = boxes.Texts().size() > told ? boxes.Texts().back() : std::string();
    EXPECT_NE(text.find("Pick another template in the Template List"), std::string::npos) << text;
    EXPECT_NE(text.find("no menu to save, export or publish"), std::string::npos) << text;
    EXPECT_EQ(frame.MenuData().root, nullptr);
    EXPECT_FALSE(frame.HasMenu());
    EXPECT_FALSE(IsFrameCommandEnabled(frame, kIdCmdExportSwf));
    EXPECT_FALSE(IsFrameCommandEnabled(frame, kIdCmdPublish));
    EXPECT_TRUE(window.previews.empty());
    EXPECT_EQ(window.pickerShown, pickerShown + 1);
    EXPECT_FALSE(window.notices.empty());
    if (!window.notices.empty()) {
      EXPECT_NE(window.notices.back().find("no template is applied"), std::string::npos)
          << window.notices.back();
    }
    return text;
  }
};

TEST_F(CommandsMessages, AScriptThatFailsToCompileIsToldWithTheWrittenMovie) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(boxes.Texts().empty());
  // The builds carry the script that stands in the movie, not one made from the menu data.
  frame.Builder()->SetScriptSource(nullptr);
  CFrame* script = ScriptFrame(frame);
  ASSERT_NE(script, nullptr);
  script->actions = "var shown = 1;\nshown = ;\n";

  const std::filesystem::path target = Out() / "failing.swf";
  std::filesystem::remove(target);
  window.savePaths.push_back(target.string().c_str());
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  // The movie is written and shown, and the compiler's message reaches the user.
  EXPECT_TRUE(std::filesystem::exists(target));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  const std::string text = boxes.Texts()[0];
  EXPECT_EQ(text.rfind("The movie written to " + target.string() + " does not run all of its scripts", 0), 0u)
      << text;
  EXPECT_NE(text.find(":2:"), std::string::npos) << "the line of the fault: " << text;
  EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONWARNING);

  // Previews come after every edit: the same failure is told once.
  boxes.Answer(IDOK);
  frame.RefreshPreview();
  ASSERT_TRUE(WaitForJobs());
  frame.RefreshPreview();
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// A menu whose script the compiler cannot take is never written without its menu: the preview and
// the export fail, saying that the movie was not built and which item to shorten (not that it could
// not be written, which would blame the disk); the previews that follow every edit tell the same
// failure once.
TEST_F(CommandsMessages, AMenuTooLargeForItsScriptIsToldByItemOnceForPreviews) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(boxes.Texts().empty());
  boxes.Answer(IDOK);
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = CString("Novel " + std::string(1100 * 1024, 'n'));
    return true;
  }));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0].rfind("The movie was not built.\n\nThe item \"Novel nnn", 0), 0u)
      << boxes.Texts()[0].substr(0, 600);
  EXPECT_LT(boxes.Texts()[0].size(), 1000u);
  frame.RefreshPreview();
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(boxes.Texts().size(), 1u);

  // An export the user asks for is told every time, and writes nothing.
  const std::filesystem::path target = Out() / "too-large.swf";
  std::filesystem::remove(target);
  window.savePaths.push_back(target.string().c_str());
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.Texts()[1].rfind("The movie was not built, and nothing was written to " + target.string() +
                                       ".\n\nThe item \"Novel nnn",
                                   0),
            0u)
      << boxes.Texts()[1].substr(0, 600);
  EXPECT_LT(boxes.Texts()[1].size(), 1000u);
  ASSERT_FALSE(window.buildStatuses.empty());
  EXPECT_EQ(window.buildStatuses.back().text,
            "Export failed: the movie was not built, and nothing was written to " + target.string());
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// An item whose text holds a NUL cannot reach the player whole: the user is told which item, by
// its text (the NUL shown by its code), and not the compiler's words about its temporary file,
// layers and "\x00".
TEST_F(CommandsMessages, AnItemHoldingANulIsToldByName) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  boxes.Answer(IDOK);  // the preview's
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = CString(std::string("Pro\0ducts", 9));
    return true;
  }));
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path target = Out() / "nul.swf";
  window.savePaths.push_back(target.string().c_str());
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_FALSE(boxes.Texts().empty());
  for (const std::string& text : boxes.Texts()) {
    const std::size_t named = text.find("\"Pro\\x00ducts\" (its text)");
    EXPECT_NE(named, std::string::npos) << text;
    EXPECT_EQ(text.find("~as.tmp"), std::string::npos) << text;
    // The zero character shows in the item's name only, never in the compiler's words.
    EXPECT_EQ(text.find("\\x00"), named + 4) << text;
    EXPECT_EQ(text.rfind("\\x00"), named + 4) << text;
    EXPECT_EQ(text.find("Layer"), std::string::npos) << text;
    EXPECT_EQ(text.find("~preview"), std::string::npos) << text;
  }
  EXPECT_NE(boxes.Texts().back().find(target.string()), std::string::npos) << boxes.Texts().back();
}

// Each field of an item that holds a NUL is named, not only the first found. Before, an item whose
// link and target both held one was listed as "(its link)" only.
TEST(NulItems, EveryFieldHoldingANulIsNamed) {
  const std::string nul("\0", 1);
  const struct {
    std::string text, link, target;
    const char* fields;
  } cases[] = {
      {"T" + nul + "x", "a.html", "_blank", "text"},
      {"Lnk", "c" + nul + "d.html", "_bl" + nul + "ank", "link and target"},
      {"Lnk", "a.html", "_bl" + nul + "ank", "target"},
      {"T" + nul, "c" + nul, "_bl" + nul, "text, link and target"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    CMenuData data;
    data.root = std::make_unique<CMenuItem>();
    data.root->next = std::make_unique<CMenuItem>();
    CMenuItem& item = *data.root->next;
    item.text = CString(c.text);
    item.link = CString(c.link);
    item.target = CString(c.target);
    const std::vector<std::string> lines = NulItemLines(*CMenuSnapshot::Take(data));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("(its ") + c.fields + ")"), std::string::npos) << lines[0];
  }
}

// Items whose texts begin alike are told apart by their places in the item tree; a deep place
// names its ends and its level, not every level.
TEST(NulItems, EachListedItemIsNamedByItsPlace) {
  const std::string nul("\0", 1);
  const std::string shared(ui::kExcerptCharacters, 's');
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* first = data.root.get();
  for (int i = 0; i < 3; ++i) first = (first->next = std::make_unique<CMenuItem>()).get();
  first = data.root->next.get();
  first->next->text = CString(shared + "a" + nul);
  CMenuItem* child = (first->firstChild = std::make_unique<CMenuItem>()).get();
  child = (child->next = std::make_unique<CMenuItem>()).get();
  child->text = CString(shared + "b" + nul);
  // A chain ten levels deep under the third item, its deepest item holding one.
  CMenuItem* deep = first->next->next.get();
  deep->text = "Deep";
  for (int level = 2; level <= 10; ++level) {
    deep = (deep->firstChild = std::make_unique<CMenuItem>()).get();
    if (level == 10) deep->next = std::make_unique<CMenuItem>();
  }
  deep->next->text = CString(shared + "c" + nul);
  const auto excerpt = [&](const char* last) { return "\"" + ui::ValueExcerpt(shared + last + nul) + "\""; };
  const std::vector<std::string> lines = NulItemLines(*CMenuSnapshot::Take(data));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "item 1.2: " + excerpt("b") + " (its text), in the submenu of \"\"",
                "item 2: " + excerpt("a") + " (its text)",
                "item 3.1.1...1.1.2, level 10: " + excerpt("c") + " (its text), in the submenu of \"\"",
            }));
}

// Neither the picture panel nor the builder decodes a still picture: the build that does tells it.
// Here a saved project names the picture, as one opened later does.
TEST_F(CommandsMessages, ABackgroundWhosePixelsDoNotDecodeIsToldByNameOnce) {
  ASSERT_TRUE(ApplyTemplate());
  const std::filesystem::path picture = Out() / "undecodable.png";
  std::ofstream(picture, std::ios::binary) << testing::PngWhosePixelsDoNotDecode();
  ASSERT_TRUE(frame.Editor().Edit([&picture](CMenuData& data) {
    data.general->SetValue("imgName", picture.string().c_str());
    return true;
  }));
  const std::filesystem::path project = Out() / "undecodable-background.vqz";
  window.savePaths.push_back(project.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileSave));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(boxes.Texts().empty());

  boxes.Answer(IDOK);
  ASSERT_TRUE(frame.Document().OnOpenDocument(project.string().c_str()));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(boxes.Texts().size(), 1u) << "the picture was laid out by its header and found by the build";
  EXPECT_EQ(boxes.Texts()[0], "Failed to import this file: \"" + picture.string() + "\".");
  EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONWARNING);
  // The menu is shown all the same, and later builds of the same picture do not tell it again.
  EXPECT_FALSE(window.previews.empty());
  frame.RefreshPreview();
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// A copy of a bundled template in the test's folder, with its vertical configuration replaced
// (`config` empty: without one).
CString CopyTemplate(const std::filesystem::path& out, const char* name, const std::string& config) {
  const std::filesystem::path folder = out / name;
  std::filesystem::remove_all(folder);
  std::filesystem::copy(std::filesystem::path(testing::TemplateFolder(name).str()), folder,
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(folder / "Config_V.xml");
  if (!config.empty()) std::ofstream(folder / "Config_V.xml", std::ios::binary) << config;
  return folder.string().c_str();
}

// A copy of the Ocean template with its own configuration, each of whose `files` is replaced by what
// `make` puts at its path.
CString OceanWithFilesReplaced(const std::filesystem::path& out, const std::vector<const char*>& files,
                               const std::function<void(const std::filesystem::path&)>& make) {
  std::ifstream in(std::filesystem::path(testing::TemplateFolder("Ocean").str()) / "Config_V.xml",
                   std::ios::binary);
  const std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const CString folder = CopyTemplate(out, "Ocean", config);
  for (const char* file : files) {
    const std::filesystem::path path = std::filesystem::path(folder.str()) / file;
    std::filesystem::remove(path);
    make(path);
  }
  return folder;
}

TEST_F(CommandsMessages, ATemplateWithoutItsConfigurationDoesNotLoad) {
  const CString folder = CopyTemplate(Out(), "Ocean", "");
  frame.SetTemplateIdentity(1, 1, "Standard\\Ocean");
  boxes.Answer(IDOK);
  EXPECT_FALSE(frame.LoadTemplate(folder, false));
  // One message, about the file that is missing.
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// The first template picked (at start-up, no menu open) whose configuration cannot be read makes no
// menu: one message names the file and why, and says to pick another template and that until then
// nothing can be saved, exported or published; the picker is shown and the preview page says why
// it is empty. Before, the editor showed an invented menu (a stage of 0x0 and one empty item) as if
// it were the template's, with Export greyed and Save writing that menu.
TEST_F(CommandsMessages, AFirstTemplateWhoseConfigurationCannotBeReadMakesNoMenuAndSaysWhatToDo) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  } cases[] = {
      {"a pipe", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "not a regular file"},
      {"a link to /dev/zero",
       [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); },
       "not a regular file"},
      {"no file", [](const std::filesystem::path&) {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString folder = CopyTemplate(Out(), "Ocean", "");
    const std::filesystem::path config = std::filesystem::path(folder.str()) / "Config_V.xml";
    c.make(config);
    const std::string text = RefusedFirstTemplateMessage(folder);
    EXPECT_NE(text.find(config.string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// The first template picked (at start-up, no menu open) whose component files cannot be read (pipes
// nobody writes to, a file that is none) makes no menu, as one whose configuration cannot be read:
// the message the picker's apply gives names each file that failed and why, says to pick another
// template, and the preview page says why it is empty. Before, the files were told in a box of
// their own and the template stood applied with a menu of no movie: at start-up an empty preview
// with no notice.
TEST_F(CommandsMessages, AFirstTemplateWhoseComponentsCannotBeReadMakesNoMenuAndNamesThem) {
  const struct {
    const char* name;
    std::vector<const char*> files;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  } cases[] = {
      {"pipes",
       {"main.kqz", "base.kqz"},
       [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "not a regular file"},
      {"a pipe",
       {"main.kqz"},
       [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "not a regular file"},
      {"a file that is no component",
       {"child.kqz"},
       [](const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << "no component"; },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString folder = OceanWithFilesReplaced(Out(), c.files, c.make);
    const std::string text = RefusedFirstTemplateMessage(folder);
    for (const char* file : c.files) {
      const std::string path = (std::filesystem::path(folder.str()) / file).string();
      EXPECT_NE(text.find(path), std::string::npos) << text;
    }
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// A template whose component files cannot be read, applied over an open menu, is told in one box:
// each file that failed and why, and that the menu is unchanged. Before, the files came in one box
// and that the template was not applied in a second.
TEST_F(CommandsMessages, ATemplateWhoseComponentsCannotBeReadOverAMenuIsToldInOneBox) {
  const struct {
    const char* name;
    std::vector<const char*> files;
  } cases[] = {
      {"a pipe", {"main.kqz"}},
      {"pipes", {"main.kqz", "base.kqz"}},
  };
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Mine";
    return true;
  }));
  ASSERT_TRUE(WaitForJobs());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString folder = OceanWithFilesReplaced(Out(), c.files, [](const std::filesystem::path& path) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    });
    const std::size_t told = boxes.Texts().size();
    boxes.Answer(IDOK);
    EXPECT_FALSE(frame.LoadTemplate(folder, false));
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(boxes.Texts().size(), told + 1);
    const std::string text = boxes.Texts().back();
    for (const char* file : c.files) {
      const std::string path = (std::filesystem::path(folder.str()) / file).string();
      EXPECT_NE(text.find(path + " is not a regular file"), std::string::npos) << text;
    }
    EXPECT_NE(text.find("\nThe template was not applied: the menu is unchanged."), std::string::npos) << text;
    EXPECT_EQ(frame.MenuData().root->next->text, "Mine");
  }
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// Over the menu's own items (the picker keeps them when the template's cannot be read), a
// configuration that cannot be loaded is told once: the file, the parser's reason and that the menu
// keeps its items; and the menu before the apply stays one Undo away.
TEST_F(CommandsMessages, AnUnreadableConfigurationUnderKeptItemsIsToldOnceWithFileAndReason) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Start";
    return true;
  }));
  const int items = frame.MenuData().CountItems();
  const CString folder = CopyTemplate(Out(), "Ocean", "<VQZ>\n<Property>\n</VQZ>\n");
  boxes.Answer(IDOK);
  EXPECT_FALSE(frame.LoadTemplate(folder, true));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  const std::string text = boxes.Texts()[0];
  const std::string path = (std::filesystem::path(folder.str()) / "Config_V.xml").string();
  EXPECT_EQ(text.rfind("The template configuration \"" + path + "\" cannot be read: ", 0), 0u) << text;
  EXPECT_NE(text.find("line 3"), std::string::npos) << "the parser's reason: " << text;
  EXPECT_NE(text.find("\nThe template was not applied: the menu is unchanged."), std::string::npos) << text;
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
  EXPECT_EQ(frame.MenuData().root->next->text, "Start");
  EXPECT_EQ(frame.MenuData().CountItems(), items);
  EXPECT_TRUE(frame.Editor().CanUndo());
}

TEST_F(CommandsMessages, AConfigurationsImpossibleStageIsBlamedAndTheMenuStillBuilds) {
  std::ifstream in(std::filesystem::path(testing::TemplateFolder("Ocean").str()) / "Config_V.xml",
                   std::ios::binary);
  std::stringstream original;
  original << in.rdbuf();
  const std::string config =
      std::regex_replace(original.str(), std::regex("stageWidth=\"[0-9]+\""), "stageWidth=\"100000\"");
  ASSERT_NE(config, original.str());
  const CString folder = CopyTemplate(Out(), "Ocean", config);
  frame.SetTemplateIdentity(1, 1, "Standard\\Ocean");
  boxes.Answer(IDOK);
  ASSERT_TRUE(frame.LoadTemplate(folder, false));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  const std::string text = boxes.Texts()[0];
  EXPECT_NE(text.find("Config_V.xml"), std::string::npos) << text;
  EXPECT_NE(text.find("stageWidth = \"100000\""), std::string::npos) << text;
  // The preview is built with the stage the menu uses instead.
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.previewWidth, 300);
}

}  // namespace
}  // namespace zentrix::editor
