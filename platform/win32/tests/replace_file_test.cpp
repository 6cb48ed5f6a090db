// Files replaced whole through a private file beside them, and the private files that writers killed
// mid-write leave behind: the next write to the folder removes them, and nothing else.
#include "platform/win32/replace_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/test_output.h"
#include "platform/win32/tests/fresh_folder.h"

namespace {

namespace fs = std::filesystem;
using win32_test::FreshFolder;
using zentrix::win32::IsHeldSiblingTempFile;
using zentrix::win32::RemoveAbandonedSiblingTempFiles;
using zentrix::win32::SiblingTempFile;

void Write(const fs::path& path, const std::string& text) {
  zentrix::testing::WriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string Read(const fs::path& path) {
  const std::vector<unsigned char> bytes = zentrix::testing::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// A writer in a process of its own: it makes its private file for target, writes to it and says
// where it is, then either is killed at once or waits, alive, until it is killed.
struct ChildWriter {
  pid_t pid = -1;
  std::string path;
  ~ChildWriter() { Kill(); }
  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

void StartChildWriter(ChildWriter& child, const fs::path& target, bool killedAtOnce) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    SiblingTempFile temp(target.string());
    if (FILE* file = std::fopen(temp.Path().c_str(), "w")) {
      std::fputs("half a project", file);
      std::fclose(file);
    }
    (void)!::write(pipeFds[1], temp.Path().data(), temp.Path().size());
    ::close(pipeFds[1]);
    if (!killedAtOnce) ::pause();
    ::raise(SIGKILL);
  }
  ::close(pipeFds[1]);
  child.pid = pid;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) child.path.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  if (killedAtOnce) child.Kill();
}

TEST(SiblingTempFile, ACommitReplacesTheTargetAndAnAbandonedFileLeavesItAsItWas) {
  const fs::path folder = FreshFolder("folder");
  const fs::path target = folder / "menu.vqz";
  Write(target, "old");
  {
    SiblingTempFile temp(target.string());
    ASSERT_FALSE(temp.Path().empty());
    EXPECT_EQ(fs::path(temp.Path()).parent_path(), folder);
    EXPECT_TRUE(IsHeldSiblingTempFile(temp.Path()));
    Write(temp.Path(), "half");
  }
  EXPECT_EQ(Read(target), "old");
  SiblingTempFile temp(target.string());
  Write(temp.Path(), "new");
  ASSERT_TRUE(temp.Commit());
  EXPECT_TRUE(temp.Path().empty());
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A folder that lets files be made but not renamed over or removed (append-only), as the system
// answers in one: the commit fails, the target stays as it was, and the private file that could not
// be removed is named with why; where it can be removed, it goes and nothing is named.
TEST(SiblingTempFile, APrivateFileThatCannotBeRemovedIsNamed) {
  const fs::path folder = FreshFolder("append only");
  const fs::path target = folder / "menu.vqz";
  Write(target, "old");
  const struct {
    const char* name;
    bool removable;
  } cases[] = {{"the rename is refused", true}, {"rename and removal are refused", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zentrix::win32::SetSiblingTempFaultForTesting(
        [&c, &folder](std::string_view step, const std::string& path) {
          if (fs::path(path).parent_path() != folder) return 0;
          return step == "rename" || !c.removable ? EPERM : 0;
        });
    SiblingTempFile temp(target.string());
    const std::string written = temp.Path();
    Write(written, "new");
    EXPECT_FALSE(temp.Commit());
    EXPECT_EQ(errno, EPERM) << "the commit's own error";
    zentrix::win32::SetSiblingTempFaultForTesting(nullptr);
    EXPECT_TRUE(temp.Path().empty());
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(fs::exists(written), !c.removable);
    EXPECT_EQ(temp.LeftBehind(), c.removable ? std::string() : written);
    EXPECT_EQ(temp.LeftBehindError(), c.removable ? 0 : EPERM);
    fs::remove(written);
  }
}

// A target whose private name would be longer than a file name can be (255 bytes) gets one cut
// short before a character, which takes the target's name and is swept like any other.
TEST(SiblingTempFile, ALongTargetNameIsCutShortInItsPrivateName) {
  const fs::path folder = FreshFolder("long");
  struct Case {
    std::string name;
    size_t kept;  // bytes of the target's name in the private name
  } cases[] = {
      {std::string(240, 'a'), 240},
      {std::string(255, 'a'), 240},
      {"x" + std::string(254, 'a'), 240},
  };
  std::string accents = "x";
  for (int i = 0; i < 127; ++i) accents += "\xC3\xA9";  // 255 bytes; byte 240 is inside a character
  for (const Case& c : {cases[0], cases[1], cases[2], Case{accents, 239}}) {
    const fs::path target = folder / c.name;
    SiblingTempFile temp(target.string());
    ASSERT_FALSE(temp.Path().empty()) << c.name.size();
    const std::string privateName = fs::path(temp.Path()).filename().string();
    EXPECT_EQ(privateName.size(), c.kept + 15) << c.name.size();
    EXPECT_EQ(privateName.substr(0, c.kept + 2), "." + c.name.substr(0, c.kept) + ".") << c.name.size();
    Write(temp.Path(), "whole");
    ASSERT_TRUE(temp.Commit());
    EXPECT_EQ(Read(target), "whole");
  }
  EXPECT_TRUE(SiblingTempFile((folder / std::string(256, 'a')).string()).Path().empty());
}

TEST(SiblingTempFile, AKilledWritersFileGoesAtTheNextWriteAndLiveOnesAndForeignFilesStay) {
  const fs::path folder = FreshFolder("folder");
  const fs::path outside = FreshFolder("outside");
  Write(outside / "keep.txt", "mine");

  // The live writer starts first: making its file would remove the killed writer's.
  ChildWriter alive, killed;
  StartChildWriter(alive, folder / "menu.swf", false);
  StartChildWriter(killed, folder / "menu.vqz", true);
  ASSERT_TRUE(fs::exists(killed.path)) << killed.path;
  ASSERT_TRUE(fs::exists(alive.path)) << alive.path;
  EXPECT_FALSE(IsHeldSiblingTempFile(killed.path));
  EXPECT_TRUE(IsHeldSiblingTempFile(alive.path));
  SiblingTempFile ownLive((folder / "page.html").string());

  const std::vector<std::string> foreignNames = {
      "menu.vqz.0123456789ab~",   // no leading dot
      ".menu.vqz.0123456789ab",   // no tilde
      ".menu.vqz.0123456789~",    // too few digits
      ".menu.vqz.0123456789AB~",  // not ours: upper-case digits
      ".0123456789ab~",           // no name
      ".menu.vqz-0123456789ab~",  // no dot before the digits
  };
  for (const std::string& name : foreignNames) Write(folder / name, "foreign");
  fs::create_directory(folder / ".folder.0123456789ab~");
  Write(folder / ".folder.0123456789ab~" / "inside", "foreign");
  fs::create_symlink(outside / "keep.txt", folder / ".link.0123456789ab~");
  const bool root = ::geteuid() == 0;
  if (root) {  // a file of another user, abandoned as far as locks go
    Write(folder / ".other.0123456789ab~", "theirs");
    ASSERT_EQ(::chown((folder / ".other.0123456789ab~").c_str(), 65534, 65534), 0);
  }

  SiblingTempFile next((folder / "menu.vqz").string());
  ASSERT_FALSE(next.Path().empty());
  EXPECT_FALSE(fs::exists(killed.path));
  EXPECT_TRUE(fs::exists(alive.path));
  EXPECT_TRUE(fs::exists(ownLive.Path()));
  for (const std::string& name : foreignNames) {
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  }
  EXPECT_TRUE(fs::exists(folder / ".folder.0123456789ab~" / "inside"));
  EXPECT_TRUE(fs::is_symlink(folder / ".link.0123456789ab~"));
  EXPECT_EQ(Read(outside / "keep.txt"), "mine");
  if (root) {
    EXPECT_TRUE(fs::exists(folder / ".other.0123456789ab~"));
  }

  // Once the live writer is killed too, its file is abandoned.
  alive.Kill();
  EXPECT_EQ(RemoveAbandonedSiblingTempFiles(folder.string()), 1);
  EXPECT_FALSE(fs::exists(alive.path));
  EXPECT_TRUE(fs::exists(next.Path()));
  EXPECT_TRUE(fs::exists(ownLive.Path()));
}

}  // namespace
