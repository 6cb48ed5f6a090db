// Which folders Export and Publish refuse before writing, told by the file system a folder is on:
// the devices' file system (/dev) and the system's own (/proc, /dev/pts) are refused; a writable
// file system mounted below /dev (/dev/shm, memory the user may write files in) is a folder like
// any other. Before, every folder whose path started with /dev was refused as the devices'.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/commands/save_folders.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

TEST(FolderTakesNoFile, IsToldByTheFolder_sFileSystem) {
  const fs::path plain = zentrix::testing::OutputDir() / "plain";
  fs::create_directories(plain);
  struct Case {
    fs::path folder;
    const char* told;  // the start of what is told after "<path> cannot be exported: "; none: refused not
  };
  std::vector<Case> cases = {
      {"/dev", "the folder /dev holds the system's devices, not files."},
      {"/proc", "no file can be made in the folder /proc ("},
      {plain, nullptr},
  };
  if (fs::is_directory("/dev/pts"))
    cases.push_back({"/dev/pts", "no file can be made in the folder /dev/pts ("});
  if (fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK | X_OK) == 0)
    cases.push_back({"/dev/shm", nullptr});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    const std::string path = (c.folder / "zentrix-menu.swf").string();
    EXPECT_EQ(TellFolderTakesNoFile(CString(path.c_str()), kExportedWord), c.told != nullptr);
    if (c.told == nullptr) {
      EXPECT_TRUE(boxes.Texts().empty());
      continue;
    }
    ASSERT_EQ(boxes.Texts().size(), 1u);
    const std::string head = path + " cannot be exported: " + c.told;
    EXPECT_EQ(boxes.Texts()[0].rfind(head, 0), 0u) << boxes.Texts()[0];
  }
}

}  // namespace
}  // namespace zentrix::editor
