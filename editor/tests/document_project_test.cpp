// The menu document over a headless frame: a project saved and opened again, the files that
// cannot be opened (the open menu stays as it was), File/New back to the template's defaults,
// and the save questions in front of Open and New.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "editor/commands/frame_commands.h"
#include "editor/commands/frame_strings.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/property_view.h"
#include "editor/tests/commands_fixture.h"
#include "menu/data/menu_item.h"
#include "menu/project/project_file.h"
#include "platform/testing/file_size_limit.h"
#include "platform/ui/excerpt.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;
using testing::ReadBytes;

// The items in an item's submenu, at any depth.
std::int64_t CountBelow(const CMenuItem& item) {
  std::int64_t count = 0;
  for (const CMenuItem* child = item.firstChild.get(); child; child = child->next.get())
    count += 1 + CountBelow(*child);
  return count;
}

class DocumentProject : public FrameTest {
 protected:
  // Renames the first top-level item through the edit road.
  void RenameFirstItem(const char* text) {
    ASSERT_TRUE(frame.Editor().Edit([text](CMenuData& data) {
      data.root->next->text = text;
      return true;
    }));
  }

  // Opening `path`, a file past one of a project's bounds, is refused with one message naming it
  // and why; the open menu and the document's file stay.
  void ExpectOpenRefused(const std::filesystem::path& path, const char* reason) {
    const CMenuData* open = &frame.MenuData();
    const CString before = frame.Document().GetPathName();
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(frame.Document().OnOpenDocument(path.string().c_str()));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Unexpected file format.\n" + path.string() + "\n\n" + reason});
    EXPECT_EQ(&frame.MenuData(), open);
    EXPECT_EQ(frame.Document().GetPathName(), before);
  }

  // Saving the menu, past one of a project's bounds, to `path` is refused with one message naming
  // it and why; the file keeps `bytes` and the document stays modified.
  void ExpectSaveRefused(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                         const char* reason) {
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(frame.Document().OnSaveDocument(path.string().c_str()));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{std::string(kProjectNotSaved) + path.string() + ".\n\n" + reason});
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(frame.Document().IsModified());
  }

  std::filesystem::path WriteFile(const char* name, const std::vector<unsigned char>& bytes) {
    const auto path = Out() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

TEST_F(DocumentProject, SavedProjectOpensAgainAsItWasSaved) {
  ASSERT_TRUE(ApplyTemplate("Ember", 2));
  RenameFirstItem("Saved item");
  ASSERT_TRUE(frame.Document().IsModified());
  const std::filesystem::path path = Out() / "saved";  // ".vqz" is added
  window.savePaths.push_back(path.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileSave));  // untitled: Save As
  ASSERT_EQ(window.saveRequests.size(), 1u);
  EXPECT_EQ(window.saveRequests[0].filter, CString("Zentrix Project(.vqz)|*.vqz||"));
  EXPECT_EQ(window.saveRequests[0].initialName, CString("Untitled"));
  EXPECT_EQ(frame.Document().GetPathName(), CString((path.string() + ".vqz").c_str()));
  EXPECT_FALSE(frame.Document().IsModified());
  const auto bytes = ReadBytes(path.string() + ".vqz");
  ASSERT_GT(bytes.size(), 16u);
  const std::vector<unsigned char> header(bytes.begin(), bytes.begin() + 16);
  EXPECT_EQ(header, (std::vector<unsigned char>{'V', 'Q', 'Z', 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(WaitForJobs());

  // A second frame opens it: the same identity, items and values, rebuilt with a first preview.
  testing::ScriptedWindow otherWindow;
  CMainFrameLogic other(otherWindow, testing::ProgramFolder().string().c_str());
  otherWindow.openPaths.push_back((path.string() + ".vqz").c_str());
  ASSERT_TRUE(RunFrameCommand(other, kIdCmdFileOpen));
  const CMenuData& read = other.MenuData();
  EXPECT_EQ(read.templateName, CString("Standard\\Ember"));
  EXPECT_EQ(read.orientation, 2);
  EXPECT_EQ(other.Orientation(), 2);
  EXPECT_EQ(other.TemplateName(), CString("Standard\\Ember"));
  ASSERT_TRUE(read.root && frame.MenuData().root);
  EXPECT_TRUE(read.root->IsSameTree(*frame.MenuData().root));
  EXPECT_EQ(read.general->GetValue("bkColor"), frame.MenuData().general->GetValue("bkColor"));
  EXPECT_EQ(read.rootMenu->GetValue("fontColor_n"), frame.MenuData().rootMenu->GetValue("fontColor_n"));
  EXPECT_EQ(other.Editor().History().Count(), 1);
  EXPECT_GT(other.TreeView().NodeCount(), 1u);
  EXPECT_FALSE(other.Document().IsModified());
  EXPECT_EQ(other.Document().GetTitle(), CString("saved.vqz"));
  ASSERT_EQ(other.Builder()->Jobs().size(), 1u);
  // The second frame is the window its jobs report to now.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!other.Builder()->Jobs().empty() && std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(otherWindow.previews.size(), 1u);
  EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(DocumentProject, FilesThatCannotBeReadLeaveTheOpenMenuAlone) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path good = Out() / "good.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(good.string().c_str()));
  const auto bytes = ReadBytes(good);
  auto cut = bytes;
  cut.resize(bytes.size() - 3);
  auto badMagic = bytes;
  badMagic[0] = 'v';
  auto tooNew = bytes;
  tooNew[5] = 9;
  auto zero = bytes;
  zero[3] = zero[4] = zero[5] = 0;
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    std::vector<std::string> messages;
  } cases[] = {
      {"cut.vqz", cut, {"Unexpected file format."}},
      {"magic.vqz", badMagic, {"Unexpected file format."}},
      {"new.vqz",
       tooNew,
       {"Zentrix version is too low to open this file that was created by Zentrix 1.0.9. Please install the "
        "last version and try again.",
        "Unexpected file format."}},
      {"zero.vqz",
       zero,
       {"This file is too old to open. Please try to open it by Zentrix 0.0.0.", "Unexpected file format."}},
      {"header-only.vqz",
       std::vector<unsigned char>(bytes.begin(), bytes.begin() + 16),
       {"Unexpected file format."}},
  };
  frame.Document().SetPathName(good.string().c_str());
  const CMenuData* open = &frame.MenuData();
  for (const auto& c : cases) {
    ui::ScriptedResponder caseBoxes;
    for (std::size_t i = 0; i < c.messages.size(); ++i) caseBoxes.Answer(IDOK);
    EXPECT_FALSE(frame.Document().OnOpenDocument(WriteFile(c.name, c.bytes).string().c_str())) << c.name;
    // The format message names the file.
    std::vector<std::string> expected = c.messages;
    expected.back() += "\n" + (Out() / c.name).string();
    EXPECT_EQ(caseBoxes.Texts(), expected) << c.name;
    EXPECT_EQ(&frame.MenuData(), open) << c.name;
    EXPECT_EQ(frame.Editor().History().Count(), 1) << c.name;
    EXPECT_EQ(frame.Document().GetPathName(), CString(good.string().c_str())) << c.name;
    EXPECT_TRUE(frame.Builder()->Jobs().empty()) << c.name;
  }
  // A missing file is the file error of the framework.
  ui::ScriptedResponder missingBoxes;
  missingBoxes.Answer(IDOK);
  EXPECT_FALSE(frame.Document().OnOpenDocument((Out() / "missing.vqz").string().c_str()));
  EXPECT_EQ(missingBoxes.Requests().size(), 1u);
  EXPECT_EQ(&frame.MenuData(), open);
}

// A project opened through a symbolic link is saved to the file the link leads to, and a project
// with a second hard link stays one file under both names. Links that lead back to themselves are
// told with that reason, on Open and on Save.
TEST_F(DocumentProject, ALinkedProjectIsSavedWhereItsLinksLead) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const fs::path real = Out() / "real.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(real.string().c_str()));
  fs::remove_all(Out() / "link");
  fs::create_directories(Out() / "link");
  const fs::path link = Out() / "link" / "menu.vqz";
  fs::create_symlink("../real.vqz", link);
  const fs::path other = Out() / "other name.vqz";
  fs::remove(other);
  fs::create_hard_link(real, other);
  ASSERT_TRUE(frame.Document().OnOpenDocument(link.string().c_str()));
  ASSERT_TRUE(WaitForJobs());
  RenameFirstItem("Through the link");
  ASSERT_TRUE(frame.Document().OnFileSave());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::hard_link_count(real), 2u);
  EXPECT_EQ(ReadBytes(other), ReadBytes(real));
  const auto saved = ReadBytes(real);
  const std::string renamed = "Through the link";
  EXPECT_NE(std::search(saved.begin(), saved.end(), renamed.begin(), renamed.end()), saved.end());

  const fs::path loop = Out() / "loop.vqz";
  fs::remove(loop);
  fs::create_symlink("loop.vqz", loop);
  const std::string told =
      loop.string() +
      " cannot be reached: it is a symbolic link that leads back to itself, or through too many links.";
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  EXPECT_FALSE(frame.Document().OnOpenDocument(loop.string().c_str()));
  EXPECT_FALSE(frame.Document().OnSaveDocument(loop.string().c_str()));
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{told, told}));

  // A link into the devices folder is refused as a save there is.
  const fs::path device = "/dev/zentrix-linked-project.vqz";
  const fs::path toDevices = Out() / "to devices.vqz";
  fs::remove(toDevices);
  fs::create_symlink(device, toDevices);
  ui::ScriptedResponder deviceBoxes;
  deviceBoxes.Answer(IDOK);
  EXPECT_FALSE(frame.Document().OnSaveDocument(toDevices.string().c_str()));
  ASSERT_EQ(deviceBoxes.Texts().size(), 1u);
  EXPECT_EQ(deviceBoxes.Texts()[0].rfind(device.string() + " cannot be saved: the folder /dev holds", 0), 0u)
      << deviceBoxes.Texts()[0];
  EXPECT_FALSE(fs::exists(fs::symlink_status(device)));
}

// A project that declares a text longer than a project may hold is refused at once, by name and
// with the reason; a menu holding such a text is not saved, and the file saved before stays.
TEST_F(DocumentProject, ATextLongerThanAProjectHoldsIsToldOnOpenAndOnSave) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  RenameFirstItem("Marked");
  const std::filesystem::path good = Out() / "long text.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(good.string().c_str()));
  const auto bytes = ReadBytes(good);
  // The item's text "Marked" (length byte 6) now declares one byte more than the bound.
  const std::vector<unsigned char> marked = {6, 'M', 'a', 'r', 'k', 'e', 'd'};
  const auto at = std::search(bytes.begin(), bytes.end(), marked.begin(), marked.end());
  ASSERT_NE(at, bytes.end());
  const auto declared = static_cast<std::uint32_t>(menu::kMaxProjectTextBytes + 1);
  std::vector<unsigned char> damaged(bytes.begin(), at);
  for (unsigned char b : {0xFF, 0xFF, 0xFF}) damaged.push_back(b);
  for (int shift = 0; shift < 32; shift += 8)
    damaged.push_back(static_cast<unsigned char>(declared >> shift));
  damaged.insert(damaged.end(), at + 1, bytes.end());
  ExpectOpenRefused(WriteFile("declares a long text.vqz", damaged), kProjectTextTooLong);
  EXPECT_EQ(frame.Document().GetPathName(), CString(good.string().c_str()));
  RenameFirstItem(std::string(menu::kMaxProjectTextBytes + 1, 'x').c_str());
  ExpectSaveRefused(good, bytes, kProjectTextTooLong);
}

// A menu of more items than a project file holds is not saved (it could not be opened again): the
// file saved before stays, and why is told. A file declaring more is told with the same reason.
TEST_F(DocumentProject, MoreItemsThanAProjectHoldsAreToldOnOpenAndOnSave) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path good = Out() / "many items.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(good.string().c_str()));
  const auto bytes = ReadBytes(good);
  // The header, template "T", style 2, orientation 1, three empty sets, then one item too many.
  std::vector<unsigned char> declared = {'V', 'Q', 'Z', 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'T'};
  const auto count = static_cast<std::uint32_t>(CMenuItem::kMaxItemsInFile + 1);
  for (std::uint32_t value : {2u, 1u, 0u, 0u, 0u, count})
    for (int shift = 0; shift < 32; shift += 8)
      declared.push_back(static_cast<unsigned char>(value >> shift));
  frame.Document().SetPathName(good.string().c_str());
  ExpectOpenRefused(WriteFile("declares many items.vqz", declared), kProjectTooManyItems);
  // The template's items and their submenus, then top-level items up to one past the bound, made
  // without the edit road (its undo snapshot is not what is tried).
  CMenuData& data = frame.MenuData();
  std::int64_t items = 0;
  CMenuItem* last = nullptr;
  for (CMenuItem* item = data.root.get(); item; item = item->next.get()) {
    items += 1 + CountBelow(*item);
    last = item;
  }
  for (; items <= CMenuItem::kMaxItemsInFile; ++items)
    last = (last->next = std::make_unique<CMenuItem>()).get();
  frame.Document().SetModifiedFlag(true);
  ExpectSaveRefused(good, bytes, kProjectTooManyItems);
}

TEST_F(DocumentProject, StoredValuesThatCannotBeUsedAreToldAndReplaced) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const struct {
    CPropertySet* (*set)(CMenuData&);
    const char* key;
    const char* given;
    const char* line;  // the message's line for the value
    const char* used;
  } cases[] = {
      {[](CMenuData& d) -> CPropertySet* { return d.general.get(); }, "stageWidth", "-5",
       "\nstageWidth = \"-5\" (it must be a whole number from 1 to 2880): 300", "300"},
      {[](CMenuData& d) -> CPropertySet* { return d.general.get(); }, "stageHeight", "2147483647",
       "\nstageHeight = \"2147483647\" (it must be a whole number from 1 to 2880): 400", "400"},
      {[](CMenuData& d) -> CPropertySet* { return d.rootMenu.get(); }, "width", "0",
       "\nRoot width = \"0\" (it must be a number from 0.05 to 3276.7): 120", "120"},
      {[](CMenuData& d) -> CPropertySet* { return d.subMenu.get(); }, "fontColor_n", "0xZZ",
       "\nSub fontColor_n = \"0xZZ\" (it must be a colour 0xRRGGBB): 0xFFFFFF", "0xFFFFFF"},
  };
  ASSERT_TRUE(frame.Editor().Edit([&cases](CMenuData& data) {
    for (const auto& c : cases) c.set(data)->SetValue(c.key, c.given);
    return true;
  }));
  const std::filesystem::path path = Out() / "unusable.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(path.string().c_str()));
  ASSERT_TRUE(WaitForJobs());
  window.previews.clear();

  ui::ScriptedResponder openBoxes;
  openBoxes.Answer(IDOK);
  ASSERT_TRUE(frame.Document().OnOpenDocument(path.string().c_str()));
  ASSERT_EQ(openBoxes.Texts().size(), 1u);
  const std::string text = openBoxes.Texts()[0];
  EXPECT_EQ(text.rfind("The project file \"" + path.string() + "\" gives values that cannot be used", 0), 0u)
      << text;
  EXPECT_EQ(openBoxes.Requests()[0].type, MB_OK | MB_ICONWARNING);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(c.set(frame.MenuData())->GetValue(c.key), c.used);
    // The row as the property panel names it.
    const std::string caption = PropertyCaption(CString(c.key)).GetString();
    ASSERT_FALSE(caption.empty());
    EXPECT_NE(text.find(std::string(c.line) + " (the row \"" + caption + "\")"), std::string::npos) << text;
  }
  // The menu is built with the values used: a stage of 300 by 400 pixels, previewed.
  EXPECT_EQ(frame.Builder()->Settings().stageWidth, 300);
  EXPECT_EQ(frame.Builder()->Settings().stageHeight, 400);
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.previewWidth, 300);
  EXPECT_EQ(window.previewHeight, 400);
}

TEST_F(DocumentProject, OpeningAsksToSaveAModifiedMenuFirst) {
  ASSERT_TRUE(ApplyTemplate());
  RenameFirstItem("Changed");
  boxes.Answer(IDCANCEL);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileOpen));
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_TRUE(window.openRequests.empty()) << "Cancel ends the command";
  EXPECT_TRUE(frame.Document().IsModified());
  ASSERT_TRUE(WaitForJobs());
}

TEST_F(DocumentProject, ADroppedFileIsOpenedAfterTheSaveQuestion) {
  ASSERT_TRUE(ApplyTemplate("Ember", 2));
  const std::filesystem::path path = Out() / "dropped.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(path.string().c_str()));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_TRUE(ApplyTemplate("Ocean", 1));
  RenameFirstItem("Unsaved");
  ASSERT_TRUE(WaitForJobs());
  // Cancel keeps the open menu; No opens the file.
  boxes.Answer(IDCANCEL);
  EXPECT_FALSE(frame.Document().OpenDocumentFile(path.string().c_str()));
  EXPECT_EQ(frame.MenuData().templateName, CString("Standard\\Ocean"));
  boxes.Answer(IDNO);
  EXPECT_TRUE(frame.Document().OpenDocumentFile(path.string().c_str()));
  EXPECT_EQ(frame.MenuData().templateName, CString("Standard\\Ember"));
  EXPECT_EQ(frame.Document().GetPathName(), CString(path.string().c_str()));
  EXPECT_EQ(boxes.Texts(),
            (std::vector<std::string>{"Save changes to dropped.vqz?", "Save changes to dropped.vqz?"}));
  ASSERT_TRUE(WaitForJobs());
}

TEST_F(DocumentProject, AFileThatCannotBeWrittenIsReportedAndKeepsTheDocumentAsItWas) {
  ASSERT_TRUE(ApplyTemplate());
  RenameFirstItem("Unsaved");
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path path = Out() / "no-such-folder" / "menu.vqz";
  window.savePaths.push_back(path.string().c_str());
  boxes.Answer(IDOK);
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
  EXPECT_EQ(boxes.Requests().size(), 1u) << "the file error";
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  EXPECT_TRUE(frame.Document().IsModified());
  // The save question of a close that cannot save keeps the window.
  boxes.Answer(IDYES);
  window.savePaths.push_back(path.string().c_str());
  boxes.Answer(IDOK);
  EXPECT_FALSE(frame.OnClose());
  EXPECT_EQ(boxes.Requests().size(), 3u);
}

// Saving to the project's own file once its folder has gone, or a file stands in the folder's place
// (Ctrl+S, and Yes to the save question before another project opens): the message names the
// folder as the save dialog does, by excerpt when the path is long, and the document stays as it
// was. Before, it said only that the project "was not found" (or that its path was not valid).
TEST_F(DocumentProject, ASaveWhoseFolderIsGoneNamesTheFolder) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path other = Out() / "other.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(other.string().c_str()));
  const std::size_t unscripted = boxes.UnscriptedCount();
  const std::string longName(200, 'f');
  const struct {
    const char* name;
    std::filesystem::path folder;
    bool fileInItsPlace;
  } cases[] = {
      {"removed", Out() / "removed", false},
      {"a file in its place", Out() / "replaced", true},
      {"long path, removed", Out() / longName / longName / "deep", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(c.folder);
    const std::filesystem::path path = c.folder / "menu.vqz";
    ASSERT_TRUE(frame.Document().OnSaveDocument(path.string().c_str()));
    RenameFirstItem(c.name);
    ASSERT_TRUE(WaitForJobs());
    std::filesystem::remove_all(c.folder);
    if (c.fileInItsPlace) WriteFile(c.folder.filename().c_str(), {'x'});
    const std::string folder = ui::PathExcerpt(c.folder.string());
    const std::string told =
        ui::PathExcerpt(path.string()) + " cannot be saved: " +
        (c.fileInItsPlace ? folder + " is not a folder." : "the folder " + folder + " does not exist.");
    const std::size_t before = boxes.Requests().size();
    boxes.Answer(IDOK);
    EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSave));
    boxes.Answer(IDYES);
    boxes.Answer(IDOK);
    EXPECT_FALSE(frame.Document().OpenDocumentFile(other.string().c_str()));
    const std::vector<std::string> texts = boxes.Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()),
              (std::vector<std::string>{told, "Save changes to menu.vqz?", told}));
    EXPECT_EQ(frame.Document().GetPathName(), CString(path.string().c_str()));
    EXPECT_TRUE(frame.Document().IsModified());
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(c.folder);
  }
  EXPECT_EQ(boxes.UnscriptedCount(), unscripted);
}

// A name holding a line or paragraph separator is quoted on one line, the separator shown by its
// code: in the message about a folder that is not there, and in the questions whether to save the
// menu before another project opens or another template is applied. Before, each such box was
// broken over lines where the name held one.
TEST_F(DocumentProject, NamesWithLineSeparatorsAreQuotedOnOneLine) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const std::string lineSeparator = "\xE2\x80\xA8";
  const std::string paragraphSeparator = "\xE2\x80\xA9";
  const std::filesystem::path other = Out() / "other.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(other.string().c_str()));
  const std::filesystem::path saved = Out() / ("menu" + lineSeparator + "old.vqz");
  ASSERT_TRUE(frame.Document().OnSaveDocument(saved.string().c_str()));
  const std::filesystem::path gone = Out() / ("gone" + paragraphSeparator + "here");
  const struct {
    const char* name;
    std::function<void()> road;
    std::string told;
  } roads[] = {
      {"Save As into a folder that is not there",
       [&] {
         window.savePaths.push_back((gone / "menu.vqz").string().c_str());
         boxes.Answer(IDOK);
         EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
       },
       Out().string() + "/gone\\u2029here/menu.vqz cannot be saved: the folder " + Out().string() +
           "/gone\\u2029here does not exist."},
      {"the save question",
       [&] {
         boxes.Answer(IDCANCEL);
         EXPECT_FALSE(frame.Document().OpenDocumentFile(other.string().c_str()));
       },
       "Save changes to menu\\u2028old.vqz?"},
      {"the save question before another template",
       [&] {
         boxes.Answer(IDCANCEL);
         EXPECT_EQ(frame.PromptSaveChanges(), IDCANCEL);
       },
       "Save changes to menu\\u2028old?"},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    RenameFirstItem(road.name);
    ASSERT_TRUE(WaitForJobs());
    const std::size_t before = boxes.Texts().size();
    road.road();
    ASSERT_EQ(boxes.Texts().size(), before + 1);
    EXPECT_EQ(boxes.Texts().back(), road.told);
  }
  EXPECT_EQ(frame.Document().GetPathName(), CString(saved.string().c_str()));
}

// Save As into a folder that is there but takes no new file: a folder of the system's (sysfs
// refuses even the administrator, procfs makes no file, /dev keeps its files in memory only), or one
// the user may not write. The save ends with one message naming the file and the folder, the
// document keeps its name and its modified mark, and no file is made. Before, the message said only
// that access to the file "was denied" or that it "was not found", and the administrator's save
// to /dev/null.vqz was reported as done.
TEST_F(DocumentProject, ASaveInAFolderThatTakesNoFileNamesTheFolder) {
  ASSERT_TRUE(ApplyTemplate());
  RenameFirstItem("Unsaved");
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path closed = Out() / "closed";
  std::filesystem::create_directories(closed);
  std::filesystem::permissions(closed,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::vector<std::filesystem::path> folders = {"/sys", "/proc"};
  // The administrator writes in any folder of a disk.
  if (::geteuid() != 0) folders.push_back(closed);
  for (const std::filesystem::path& folder : folders) {
    SCOPED_TRACE(folder.string());
    const std::filesystem::path path = folder / "menu.vqz";
    window.savePaths.push_back((folder / "menu").string().c_str());  // the extension is added
    const std::size_t before = boxes.Requests().size();
    boxes.Answer(IDOK);
    EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
    const std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), before + 1);
    const std::string told = ui::PathExcerpt(path.string()) +
                             " cannot be saved: no file can be made in the folder " +
                             ui::PathExcerpt(folder.string()) + " (";
    EXPECT_EQ(texts.back().rfind(told, 0), 0u) << texts.back();
    EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
    EXPECT_TRUE(frame.Document().IsModified());
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);

  // /dev/null made a project's name: the devices' folder keeps no file beyond the next start, and
  // the administrator may write there; no other user may.
  window.savePaths.push_back("/dev/null");
  boxes.Answer(IDOK);
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
  EXPECT_EQ(boxes.Texts().back(),
            "/dev/null.vqz cannot be saved: the folder /dev holds the system's devices, not files.\nChoose "
            "another folder.");
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  EXPECT_TRUE(frame.Document().IsModified());
  EXPECT_FALSE(std::filesystem::exists("/dev/null.vqz"));
}

// Save As to a symbolic link that leads into a folder that is not there (a broken link, absolute or
// relative): the message names the folder that is missing and the file the link leads to. Before,
// it said that no file could be made in the link's own folder, which is there and writable.
TEST_F(DocumentProject, ASaveThroughABrokenLinkNamesTheMissingFolder) {
  ASSERT_TRUE(ApplyTemplate());
  RenameFirstItem("Unsaved");
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path links = Out() / "links";
  std::filesystem::remove_all(links);
  std::filesystem::create_directories(links);
  const struct {
    const char* name;
    std::string target;          // as the link holds it
    std::filesystem::path file;  // where it leads
  } cases[] = {
      {"absolute.vqz", (Out() / "gone" / "deeper" / "menu.vqz").string(),
       Out() / "gone" / "deeper" / "menu.vqz"},
      {"relative.vqz", "../gone/menu.vqz", links / "../gone/menu.vqz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path link = links / c.name;
    std::filesystem::create_symlink(c.target, link);
    window.savePaths.push_back(link.string().c_str());
    boxes.Answer(IDOK);
    EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
    EXPECT_EQ(boxes.Texts().back(), link.string() + " cannot be saved: it is a symbolic link to " +
                                        c.file.string() + ", and the folder " +
                                        c.file.parent_path().string() + " does not exist.");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(std::filesystem::exists(Out() / "gone"));
    EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
    EXPECT_TRUE(frame.Document().IsModified());
  }
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// A folder where files can be made but not renamed over or removed (append-only), here as the
// system would answer in one: the save fails once its private file is written, and that file stays.
// The message names it, beside why the save failed; the document keeps its modified mark. Before,
// it said that no file could be made in the folder, and the file it left was not named.
TEST_F(DocumentProject, ASaveWhosePrivateFileCannotBeRemovedNamesIt) {
  ASSERT_TRUE(ApplyTemplate());
  RenameFirstItem("Unsaved");
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path folder = Out() / "append only";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "menu.vqz";
  const std::string privatePrefix = (folder / ".menu.vqz.").string();
  win32::SetSiblingTempFaultForTesting([&privatePrefix](std::string_view, const std::string& file) {
    return file.starts_with(privatePrefix) ? EPERM : 0;
  });
  window.savePaths.push_back(path.string().c_str());
  boxes.Answer(IDOK);
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
  win32::SetSiblingTempFaultForTesting(nullptr);
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path());
  ASSERT_EQ(left.size(), 1u) << "the private file stays, and nothing else is made";
  EXPECT_EQ(left[0].string().rfind(privatePrefix, 0), 0u) << left[0];
  EXPECT_GT(std::filesystem::file_size(left[0]), 0u);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  const std::string text = boxes.Texts()[0];
  EXPECT_EQ(text.rfind(std::string(kProjectNotSaved) + path.string() + ".\n\n", 0), 0u) << text;
  EXPECT_NE(text.find(std::string(kProjectLeftBehind) + left[0].string() +
                      ": it could not be removed (Operation not permitted)."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("no file can be made"), std::string::npos) << text;
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  EXPECT_TRUE(frame.Document().IsModified());
}

// A folder where files can be made but not renamed over or removed (append-only), here as the
// system answers in one: Ctrl+S, Save As onto another file and Save As to a new name write their
// private file, which then can neither take its name nor go. The message names the step that failed
// and the folder as what refused, never the file, which may be written; the private file is named.
// Before, it said that access to the file was denied.
TEST_F(DocumentProject, ASaveRefusedByItsFolderNamesTheFolder) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const fs::path folder = Out() / "append only";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path own = folder / "own.vqz";
  const fs::path other = folder / "other.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(other.string().c_str()));
  ASSERT_TRUE(frame.Document().OnSaveDocument(own.string().c_str()));
  RenameFirstItem("Never written");
  ASSERT_TRUE(WaitForJobs());
  const std::string refused = " (Operation not permitted).";
  const std::string takesNoPlace =
      "The folder " + folder.string() + " does not let the new file take the place of the old one" + refused;
  const struct {
    const char* name;
    UINT command;
    fs::path chosen;  // Save As's answer; empty for Save
    fs::path file;    // what the save writes
    std::string why;
  } cases[] = {
      {"Save", kIdCmdFileSave, {}, own, takesNoPlace},
      {"Save As onto a file", kIdCmdFileSaveAs, other, other, takesNoPlace},
      {"Save As to a new name", kIdCmdFileSaveAs, folder / "new.vqz", folder / "new.vqz",
       "The folder " + folder.string() + " does not let the file take its name" + refused},
  };
  const std::string privatePrefix = (folder / ".").string();
  struct NoFaultsAfter {
    ~NoFaultsAfter() { win32::SetSiblingTempFaultForTesting(nullptr); }
  } noFaultsAfter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().starts_with(".")) fs::remove(entry.path());
    const bool existed = fs::exists(c.file);
    const std::vector<unsigned char> before = existed ? ReadBytes(c.file) : std::vector<unsigned char>{};
    win32::SetSiblingTempFaultForTesting([&privatePrefix](std::string_view, const std::string& file) {
      return file.starts_with(privatePrefix) ? EPERM : 0;
    });
    if (!c.chosen.empty()) window.savePaths.push_back(c.chosen.string().c_str());
    const std::size_t shown = boxes.Texts().size();
    boxes.Answer(IDOK);
    EXPECT_TRUE(RunFrameCommand(frame, c.command));
    win32::SetSiblingTempFaultForTesting(nullptr);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().string().starts_with(privatePrefix)) left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u) << "the private file stays";
    ASSERT_EQ(boxes.Texts().size(), shown + 1);
    EXPECT_EQ(boxes.Texts().back(), std::string(kProjectNotSaved) + c.file.string() + ".\n\n" + c.why +
                                        "\n\n" + kProjectLeftBehind + left[0].string() +
                                        ": it could not be removed" + refused);
    EXPECT_EQ(fs::exists(c.file), existed);
    if (existed) {
      EXPECT_EQ(ReadBytes(c.file), before);
    }
    EXPECT_EQ(frame.Document().GetPathName(), CString(own.string().c_str()));
    EXPECT_TRUE(frame.Document().IsModified());
  }
}

// A file that will not be replaced (made unchangeable) in a folder that takes new files, here as
// the system answers for one: the private file is made and written, and its rename over the file is
// refused. Ctrl+S, Save As onto it and a save through a symbolic link to it name the file as what
// refused; a new name the folder would not let the file take names the folder. The file keeps its
// bytes and nothing is left beside it. Before, each said that no file could be made in the folder.
TEST_F(DocumentProject, ASaveThatCannotReplaceItsFileNamesTheFile) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const fs::path folder = Out() / "fixed";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path own = folder / "own.vqz";
  const fs::path other = folder / "other.vqz";
  const fs::path real = folder / "real.vqz";
  const fs::path link = folder / "link.vqz";
  for (const fs::path& file : {other, real})
    ASSERT_TRUE(frame.Document().OnSaveDocument(file.string().c_str()));
  fs::create_symlink("real.vqz", link);
  ASSERT_TRUE(frame.Document().OnSaveDocument(own.string().c_str()));
  RenameFirstItem("Never written");
  ASSERT_TRUE(WaitForJobs());
  const std::string refused = " (Operation not permitted).";
  const struct {
    const char* name;
    UINT command;
    fs::path chosen;  // Save As's answer; empty for Save
    fs::path file;    // what the save writes
    std::string told;
  } cases[] = {
      {"Save",
       kIdCmdFileSave,
       {},
       own,
       own.string() + " cannot be saved: the file cannot be replaced" + refused},
      {"Save As onto a file", kIdCmdFileSaveAs, other, other,
       other.string() + " cannot be saved: the file cannot be replaced" + refused},
      {"Save As through a link", kIdCmdFileSaveAs, link, real,
       link.string() + " cannot be saved: it is a symbolic link to " + real.string() +
           ", which cannot be replaced" + refused},
      {"Save As to a new name", kIdCmdFileSaveAs, folder / "new.vqz", folder / "new.vqz",
       (folder / "new.vqz").string() + " cannot be saved: the folder " + folder.string() +
           " does not let the file take its name" + refused},
  };
  const std::string privatePrefix = (folder / ".").string();
  struct NoFaultsAfter {
    ~NoFaultsAfter() { win32::SetSiblingTempFaultForTesting(nullptr); }
  } noFaultsAfter;
  win32::SetSiblingTempFaultForTesting([&privatePrefix](std::string_view step, const std::string& file) {
    return step == "rename" && file.starts_with(privatePrefix) ? EPERM : 0;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool existed = fs::exists(c.file);
    const std::vector<unsigned char> before = existed ? ReadBytes(c.file) : std::vector<unsigned char>{};
    if (!c.chosen.empty()) window.savePaths.push_back(c.chosen.string().c_str());
    const std::size_t shown = boxes.Texts().size();
    boxes.Answer(IDOK);
    EXPECT_TRUE(RunFrameCommand(frame, c.command));
    ASSERT_EQ(boxes.Texts().size(), shown + 1);
    EXPECT_EQ(boxes.Texts().back(), c.told);
    EXPECT_EQ(fs::exists(c.file), existed);
    if (existed) {
      EXPECT_EQ(ReadBytes(c.file), before);
    }
    EXPECT_EQ(frame.Document().GetPathName(), CString(own.string().c_str()));
    EXPECT_TRUE(frame.Document().IsModified());
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"link.vqz", "other.vqz", "own.vqz", "real.vqz"}));
}

// A project that shares its file with other hard links is written over in place; when that file
// refuses to be written (unchangeable to the administrator, read-only to its user), Save and a save
// through a symbolic link to it name the file as what refused, and why. Every name of the file keeps
// its bytes, the names stay one file, nothing is left beside it and the document stays modified.
// Before, a user's save of a file read-only to them was told as a folder in which no file could be
// made, though the folder takes files.
TEST_F(DocumentProject, ASharedFileThatRefusesToBeWrittenOverIsNamed) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const fs::path folder = Out() / "shared";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path own = folder / "own.vqz";
  const fs::path second = folder / "second name.vqz";
  const fs::path link = folder / "link.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(own.string().c_str()));
  fs::create_hard_link(own, second);
  fs::create_symlink("own.vqz", link);
  const std::vector<unsigned char> before = ReadBytes(own);
  // The administrator writes any file its permissions close: the file is made unchangeable.
  const bool administrator = ::geteuid() == 0;
  const auto setUnchangeable = [&own](bool unchangeable) {
    const int fd = ::open(own.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = unchangeable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) ::close(fd);
    return done;
  };
  struct Restore {
    std::function<void()> restore;
    ~Restore() { restore(); }
  } restore{[&] {
    if (administrator)
      setUnchangeable(false);
    else
      fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  }};
  if (administrator) {
    if (!setUnchangeable(true)) GTEST_SKIP() << "this file system keeps no unchangeable files";
  } else {
    fs::permissions(own, fs::perms::owner_read);
  }
  const std::string reason = administrator ? " (Operation not permitted)." : " (Permission denied).";
  RenameFirstItem("Never written");
  ASSERT_TRUE(WaitForJobs());
  const struct {
    const char* name;
    UINT command;
    fs::path chosen;  // Save As's answer; empty for Save
    std::string told;
  } cases[] = {
      {"Save", kIdCmdFileSave, {}, own.string() + " cannot be saved: the file cannot be replaced" + reason},
      {"Save As through a link", kIdCmdFileSaveAs, link,
       link.string() + " cannot be saved: it is a symbolic link to " + own.string() +
           ", which cannot be replaced" + reason},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.chosen.empty()) window.savePaths.push_back(c.chosen.string().c_str());
    const std::size_t shown = boxes.Texts().size();
    boxes.Answer(IDOK);
    EXPECT_TRUE(RunFrameCommand(frame, c.command));
    ASSERT_EQ(boxes.Texts().size(), shown + 1);
    EXPECT_EQ(boxes.Texts().back(), c.told);
    EXPECT_EQ(ReadBytes(own), before);
    EXPECT_EQ(ReadBytes(second), before);
    EXPECT_EQ(fs::hard_link_count(own), 2u);
    EXPECT_EQ(frame.Document().GetPathName(), CString(own.string().c_str()));
    EXPECT_TRUE(frame.Document().IsModified());
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"link.vqz", "own.vqz", "second name.vqz"}));
}

TEST_F(DocumentProject, AWriteThatFailsHalfwayKeepsTheOldFileWhole) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  const std::filesystem::path path = Out() / "kept.vqz";
  std::filesystem::remove(path);
  window.savePaths.push_back(path.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
  const std::vector<unsigned char> saved = ReadBytes(path);
  ASSERT_GT(saved.size(), 200u);
  RenameFirstItem("Never written");
  ASSERT_TRUE(WaitForJobs());
  boxes.Answer(IDOK);
  {
    // The disk fills up after 100 bytes of the new file.
    zentrix::testing::FileSizeLimit full(100);
    EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSave));
  }
  EXPECT_EQ(boxes.Requests().size(), 1u) << "the file error";
  EXPECT_EQ(ReadBytes(path), saved);
  EXPECT_TRUE(frame.Document().IsModified());
  // Nothing of the failed write is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Out())) files += entry.path() != path;
  EXPECT_EQ(files, 0);
}

// Save and Save As before a template tell it before the save dialog asks for a name (before, the
// user picked a name first, for a file that was then not written).
TEST_F(DocumentProject, NothingToSaveBeforeATemplate) {
  for (const int command : {kIdCmdFileSave, kIdCmdFileSaveAs}) {
    SCOPED_TRACE(command);
    window.savePaths.clear();
    window.savePaths.push_back((Out() / "empty.vqz").string().c_str());
    boxes.Answer(IDOK);
    EXPECT_TRUE(RunFrameCommand(frame, command));
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "There is no menu to save yet: choose a template first.");
    EXPECT_EQ(window.savePaths.size(), 1u) << "the save dialog was shown";
    EXPECT_FALSE(std::filesystem::exists(Out() / "empty.vqz"));
    EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  }
}

TEST_F(DocumentProject, NewBeforeATemplateShowsThePicker) {
  EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  EXPECT_EQ(window.pickerShown, 1);
  EXPECT_TRUE(boxes.Requests().empty());
  EXPECT_FALSE(frame.HasMenu());
}

TEST_F(DocumentProject, NewRightAfterTheTemplateHasNothingToReset) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  EXPECT_EQ(boxes.Texts(),
            std::vector<std::string>{
                "In this template,all attributes and menu struct are already the initial value."});
  EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_TRUE(frame.Builder()->Jobs().empty());
}

TEST_F(DocumentProject, NewRightAfterASecondTemplateHasNothingToReset) {
  const std::string already =
      "In this template,all attributes and menu struct are already the initial value.";
  const std::string confirm =
      "Are you sure you want to return all the attributes and menu struct to the initial value in this "
      "template?";
  ASSERT_TRUE(ApplyTemplate());
  RenameFirstItem("Changed");
  // The second template with its own items: the history goes on (Undo returns to the first), but
  // nothing of this template has been changed yet.
  ASSERT_TRUE(ApplyTemplate("Ember"));
  ASSERT_EQ(frame.Editor().History().Count(), 3);
  frame.Document().SetModifiedFlag(false);
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], already);
  EXPECT_EQ(frame.Editor().History().Count(), 3) << "nothing reloaded";

  // Edited, the second template has something to go back from; so has the first one that Undo
  // brings back as it was loaded, with redo steps after it.
  RenameFirstItem("Edited");
  frame.Document().SetModifiedFlag(false);
  boxes.Answer(IDCANCEL);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  ASSERT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.Texts()[1], confirm);
  for (int step = 0; step < 3; ++step) ASSERT_TRUE(frame.Editor().Undo());
  ASSERT_EQ(frame.Editor().History().Index(), 0);
  frame.Document().SetModifiedFlag(false);
  boxes.Answer(IDCANCEL);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  ASSERT_EQ(boxes.Texts().size(), 3u);
  EXPECT_EQ(boxes.Texts()[2], confirm);
  ASSERT_TRUE(WaitForJobs());
}

TEST_F(DocumentProject, NewAsksToResetAfterAnyEditOrWithKeptItems) {
  const std::string confirm =
      "Are you sure you want to return all the attributes and menu struct to the initial value in this "
      "template?";
  // An edit and its reversal: the items are the defaults again, but two snapshots are held.
  ASSERT_TRUE(ApplyTemplate());
  const CString first = frame.MenuData().root->next->text;
  RenameFirstItem("Changed");
  RenameFirstItem(first.GetString());
  frame.Document().SetModifiedFlag(false);
  boxes.Answer(IDCANCEL);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], confirm);
  EXPECT_EQ(frame.Editor().History().Count(), 3);
  ASSERT_TRUE(WaitForJobs());

  // Another template applied keeping this menu's items: one snapshot, but not its own items.
  RenameFirstItem("Kept");
  ASSERT_TRUE(ApplyTemplate("Ember", 1, true));
  frame.Document().SetModifiedFlag(false);
  boxes.Answer(IDCANCEL);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  ASSERT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.Texts()[1], confirm);
  EXPECT_EQ(frame.MenuData().root->next->text, CString("Kept"));
}

// File/New over a template whose configuration can no longer be read: its default items are
// unknown, and resetting would leave the menu empty. Nothing changes (no save question, no reset,
// the history stays) and one message names the file and the reason.
TEST_F(DocumentProject, NewKeepsTheMenuWhenTheTemplatesConfigurationCannotBeRead) {
  const struct {
    const char* name;
    const char* config;
    const char* reason;  // what follows the file's name
  } cases[] = {
      {"not XML", "<VQZ>\n<Node>\n", "\" cannot be read: "},
      {"no item holder", "<VQZ><Property/></VQZ>", "\" has no menu items."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = Out() / "Ocean";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(std::filesystem::path(testing::TemplateFolder("Ocean").str()), folder,
                          std::filesystem::copy_options::recursive);
    frame.SetTemplateIdentity(1, 1, "Standard\\Ocean");
    ASSERT_TRUE(frame.LoadTemplate(folder.string().c_str(), false));
    RenameFirstItem("Changed");
    std::ofstream(folder / "Config_V.xml", std::ios::binary | std::ios::trunc) << c.config;
    const std::size_t before = boxes.Texts().size();
    boxes.Answer(IDOK);
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
    ASSERT_EQ(boxes.Texts().size(), before + 1);
    const std::string text = boxes.Texts().back();
    EXPECT_EQ(text.rfind("The template configuration \"" + (folder / "Config_V.xml").string() + c.reason, 0),
              0u)
        << text;
    EXPECT_NE(text.find("\nThe menu keeps its items and values."), std::string::npos) << text;
    EXPECT_EQ(frame.MenuData().root->next->text, CString("Changed"));
    EXPECT_TRUE(frame.Document().IsModified());
    EXPECT_TRUE(frame.Editor().CanUndo());
    EXPECT_EQ(boxes.UnscriptedCount(), 0u);
  }
}

TEST_F(DocumentProject, NewRestoresTheTemplatesDefaults) {
  ASSERT_TRUE(ApplyTemplate());
  const auto defaults = frame.MenuData().root->Clone();
  CMenuItem* last = defaults.get();
  for (const CMenuItem* item = frame.MenuData().root->next.get(); item; item = item->next.get()) {
    last->next = item->Clone();
    last = last->next.get();
  }
  const CString colour = frame.MenuData().general->GetValue("bkColor");
  RenameFirstItem("Changed");
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.general->SetValue("bkColor", "0x123456");
    return true;
  }));
  frame.Document().SetPathName((Out() / "named.vqz").string().c_str());

  // Save question: No; then the reset question: Cancel changes nothing.
  boxes.Answer(IDNO);
  boxes.Answer(IDCANCEL);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  EXPECT_EQ(frame.MenuData().root->next->text, CString("Changed"));
  EXPECT_FALSE(frame.Document().IsModified()) << "No clears the mark";
  ASSERT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.Texts()[0], "Save changes to named?");
  EXPECT_EQ(boxes.Requests()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(boxes.Requests()[1].type, MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(boxes.Texts()[1],
            "Are you sure you want to return all the attributes and menu struct to the initial value in this "
            "template?");

  // OK: the template's items and values again, untitled, one snapshot, a new preview.
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  EXPECT_TRUE(frame.MenuData().root->IsSameTree(*defaults));
  EXPECT_EQ(frame.MenuData().general->GetValue("bkColor"), colour);
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  EXPECT_EQ(frame.Editor().History().Count(), 1);
  EXPECT_EQ(frame.MenuData().templateName, CString("Standard\\Ocean"));
  ASSERT_TRUE(WaitForJobs());
  EXPECT_FALSE(window.previews.empty());
}

}  // namespace
}  // namespace zentrix::editor
