// The recent-file list: four entries, newest first, kept in the settings store; the document adds
// the files it opens and saves, and an untitled document adds nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/commands/frame_commands.h"
#include "editor/document/recent_files.h"
#include "editor/tests/commands_fixture.h"
#include "editor/tests/memory_profile.h"

namespace zentrix::editor {
namespace {

using testing::MemoryProfile;

std::vector<std::string> Texts(const std::vector<CString>& entries) {
  std::vector<std::string> texts;
  for (const CString& entry : entries) texts.push_back(entry.str());
  return texts;
}

TEST(RecentFiles, KeepsTheFourNewestFilesFirstInTheStore) {
  MemoryProfile profile;
  CRecentFileList list(profile);
  EXPECT_EQ(list.Size(), 4u);
  for (const char* path : {"/m/a.vqz", "/m/b.vqz", "/m/c.vqz", "/m/d.vqz", "/m/e.vqz"}) list.Add(path);
  EXPECT_EQ(Texts(list.Entries()),
            (std::vector<std::string>{"/m/e.vqz", "/m/d.vqz", "/m/c.vqz", "/m/b.vqz"}));
  // A file already listed moves to the front, once; an empty path is no file.
  list.Add("/m/c.vqz");
  list.Add("/m/x/../b.vqz");
  list.Add("");
  const std::vector<std::string> expected{"/m/b.vqz", "/m/c.vqz", "/m/e.vqz", "/m/d.vqz"};
  EXPECT_EQ(Texts(list.Entries()), expected);
  EXPECT_EQ(profile.values.size(), 4u);
  EXPECT_EQ(profile.values["Recent File List/File1"], "/m/b.vqz");
  EXPECT_EQ(profile.values["Recent File List/File4"], "/m/d.vqz");

  // The next start reads them back; a relative name is kept as an absolute path.
  CRecentFileList next(profile);
  next.ReadList();
  EXPECT_EQ(Texts(next.Entries()), expected);
  next.Add("relative.vqz");
  EXPECT_EQ(next.Entries().front().str(), (std::filesystem::current_path() / "relative.vqz").string());
  EXPECT_EQ(next.Entries().size(), 4u);
}

class DocumentRecentFiles : public testing::FrameTest {
 protected:
  DocumentRecentFiles() : list(profile) { frame.Document().SetRecentFileList(&list); }
  MemoryProfile profile;
  CRecentFileList list;
};

TEST_F(DocumentRecentFiles, OpenedAndSavedFilesAreAddedAndUntitledIsNot) {
  ASSERT_TRUE(ApplyTemplate());
  const std::string saved = (Out() / "saved.vqz").string();
  const std::string copy = (Out() / "copy.vqz").string();
  ASSERT_TRUE(frame.Document().OnSaveDocument(saved.c_str()));
  window.savePaths.push_back(copy.c_str());
  ASSERT_TRUE(frame.Document().OnFileSaveAs());
  EXPECT_EQ(Texts(list.Entries()), (std::vector<std::string>{copy, saved}));
  ASSERT_TRUE(frame.Document().OnOpenDocument(saved.c_str()));
  EXPECT_EQ(Texts(list.Entries()), (std::vector<std::string>{saved, copy}));
  ASSERT_TRUE(WaitForJobs());

  // File/New back to the template's defaults leaves the document untitled and the list as it was.
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Changed";
    return true;
  }));
  frame.Document().SetModifiedFlag(false);
  boxes.Answer(IDOK);
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdFileNew));
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
  EXPECT_EQ(Texts(list.Entries()), (std::vector<std::string>{saved, copy}));
  // Without the flag nothing is added.
  frame.Document().SetPathName((Out() / "other.vqz").string().c_str(), false);
  EXPECT_EQ(list.Entries().size(), 2u);
}

}  // namespace
}  // namespace zentrix::editor
