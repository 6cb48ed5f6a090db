// The player folder beside a published page: the page's set of player files is copied whole,
// stale player builds go, and a copy that fails part-way (the disk full) leaves every file either
// as it was or whole, never cut short under its name, and no private file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/publish/player_folder.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes Filled(std::size_t size, unsigned char value) {
  return Bytes(size, value);
}

// Writes beyond `limit` bytes into one file fail with EFBIG (as on a full disk) while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = limit;
    set_ = setrlimit(RLIMIT_FSIZE, &lower) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  void (*old_signal_)(int) = nullptr;
  bool set_ = false;
};

// A program folder's player files: the page's set in "page", another file beside it.
fs::path MakePlayerFiles(const fs::path& root, unsigned char value, std::size_t wasmSize) {
  const fs::path from = root / "player";
  zentrix::testing::WriteFile(from / "page" / "ruffle.js", Filled(1000, value));
  zentrix::testing::WriteFile(from / "page" / "page.js", Filled(500, value));
  zentrix::testing::WriteFile(from / "page" / "abc.wasm.js", Filled(wasmSize, value));
  zentrix::testing::WriteFile(from / "host.html", Filled(10, value));
  return from;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PlayerFolder, TheSetOfThePageIsCopiedAndStaleBuildsGo) {
  const fs::path root = zentrix::testing::OutputDir();
  fs::remove_all(root / "site");
  const fs::path from = MakePlayerFiles(root, 'a', 3000);
  // What an earlier publish of another player build left, and a file of the user's.
  zentrix::testing::WriteFile(root / "site" / kPagePlayerFolder / "old.wasm", Filled(100, 'x'));
  zentrix::testing::WriteFile(root / "site" / kPagePlayerFolder / "old.wasm.js", Filled(100, 'x'));
  zentrix::testing::WriteFile(root / "site" / kPagePlayerFolder / "core.ruffle.old.js", Filled(100, 'x'));
  zentrix::testing::WriteFile(root / "site" / kPagePlayerFolder / "notes.txt", Filled(100, 'x'));
  CString problem;
  ASSERT_TRUE(
      CopyPlayerBesidePage(CString((root / "site" / "menu.html").string()), CString(from.string()), problem))
      << problem.str();
  EXPECT_EQ(NamesIn(root / "site" / kPagePlayerFolder),
            (std::vector<std::string>{"abc.wasm.js", "notes.txt", "page.js", "ruffle.js"}));
  EXPECT_EQ(zentrix::testing::ReadFile(root / "site" / kPagePlayerFolder / "abc.wasm.js"), Filled(3000, 'a'));
}

TEST(PlayerFolder, ACopyThatFailsLeavesEveryFileAsItWasOrWhole) {
  const fs::path root = zentrix::testing::OutputDir();
  fs::remove_all(root);
  const CString page((root / "site" / "menu.html").string());
  CString problem;
  // An earlier publish, complete.
  ASSERT_TRUE(
      CopyPlayerBesidePage(page, CString(MakePlayerFiles(root / "first", 'a', 300000).string()), problem))
      << problem.str();
  // The next one's module cannot be written whole: the disk takes 200 000 bytes to a file.
  const fs::path next = MakePlayerFiles(root / "second", 'b', 400000);
  bool copied = true;
  {
    FileSizeLimit limit(200000);
    ASSERT_TRUE(limit.Set());
    copied = CopyPlayerBesidePage(page, CString(next.string()), problem);
  }
  EXPECT_FALSE(copied);
  EXPECT_FALSE(problem.IsEmpty());
  const fs::path folder = root / "site" / kPagePlayerFolder;
  EXPECT_EQ(NamesIn(folder),
            (std::vector<std::string>{"abc.wasm.js", "page.js", "ruffle.js"}));  // no private file
  EXPECT_EQ(zentrix::testing::ReadFile(folder / "abc.wasm.js"), Filled(300000, 'a'));
  for (const char* name : {"page.js", "ruffle.js"}) {
    const Bytes bytes = zentrix::testing::ReadFile(folder / name);
    EXPECT_TRUE(bytes == zentrix::testing::ReadFile(root / "first" / "player" / "page" / name) ||
                bytes == zentrix::testing::ReadFile(next / "page" / name))
        << name;
  }
}

}  // namespace
}  // namespace zentrix::editor
