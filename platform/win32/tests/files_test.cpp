// Win32 file calls over POSIX, the private temporary folder and temporary names.
#include "platform/win32/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "platform/testing/test_output.h"
#include "platform/win32/temp.h"

namespace {

namespace fs = std::filesystem;

TEST(Win32Files, AttributesCopyMoveDelete) {
  const fs::path dir = zentrix::testing::OutputDir();
  // Leftovers of an earlier run are removed first, so that creating sub succeeds.
  fs::remove_all(dir / "sub");
  const std::string a = (dir / "a.txt").string(), b = (dir / "b.txt").string();
  zentrix::testing::WriteFile(a, {'x', 'y'});
  // b must not exist, so that the first copy with failIfExists TRUE succeeds.
  fs::remove(b);
  EXPECT_EQ(GetFileAttributesA(a.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
  // The result is masked because a folder may carry other attributes too.
  EXPECT_EQ(GetFileAttributesA(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);

  EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));  // fail if exists
  EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
  EXPECT_EQ(zentrix::testing::ReadFile(b), (std::vector<unsigned char>{'x', 'y'}));

  EXPECT_TRUE(SetFileAttributesA(b.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributesA(b.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(SetFileAttributesA(b.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(GetFileAttributesA(b.c_str()) & FILE_ATTRIBUTE_READONLY);

  EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));  // an existing target is not replaced
  EXPECT_TRUE(DeleteFileA(b.c_str()));
  EXPECT_TRUE(MoveFileA(a.c_str(), b.c_str()));
  EXPECT_FALSE(fs::exists(a));

  const std::string sub = (dir / "sub").string();
  const std::string deeper = (dir / "sub" / "deeper").string();
  const std::string backslashed = dir.string() + "/sub\\deeper";  // one name, beside the folder
  EXPECT_TRUE(CreateDirectoryA(sub.c_str()));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str()));
  EXPECT_TRUE(CreateDirectoryA(deeper.c_str()));
  // A backslash is an ordinary name character here, so this makes a sibling of sub rather than
  // sub/deeper, which already exists.
  EXPECT_TRUE(CreateDirectoryA(backslashed.c_str()));
  EXPECT_TRUE(fs::is_directory(backslashed));
  EXPECT_FALSE(DeleteFileA(sub.c_str()));       // not a file
  EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));  // not empty
  EXPECT_TRUE(RemoveDirectoryA(backslashed.c_str()));
  // Removing the backslashed folder left sub/deeper in place, which shows the two are distinct.
  EXPECT_TRUE(fs::is_directory(deeper));
  EXPECT_TRUE(RemoveDirectoryA(deeper.c_str()));
  EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
}

TEST(Win32Files, PrivateTemporaryFolder) {
  char buffer[MAX_PATH];
  // This answers the process's private folder, not the system-wide /tmp.
  DWORD length = GetTempPathA(MAX_PATH, buffer);
  ASSERT_GT(length, 0u);
  const std::string folder(buffer, length);
  EXPECT_EQ(folder, zentrix::win32::PrivateTempFolder());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_NE(folder, "/tmp/");
  struct stat info;
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);  // nobody else can list or plant files in it
  char small[4];
  // With a buffer too small, the call answers the size needed, terminator included: the path
  // length plus 1.
  EXPECT_EQ(GetTempPathA(sizeof small, small), folder.size() + 1);
}

TEST(Win32Files, TempFileNamesAreNewFiles) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    char name[MAX_PATH];
    // The number 0 asks for a new unique name; the file is created empty, and only three
    // characters of the prefix are used.
    UINT number = GetTempFileNameA(folder, "~asfile", 0, name);
    ASSERT_NE(number, 0u);
    const std::string path(name);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(fs::path(path).filename().string().substr(0, 3), "~as");  // three prefix characters
    EXPECT_EQ(fs::path(path).extension(), ".tmp");
    names.insert(path);
  }
  // Fifty distinct paths show that no name was reused while the earlier files still existed.
  EXPECT_EQ(names.size(), 50u);
  for (const auto& name : names) DeleteFileA(name.c_str());
}

// Entries come back sorted by name, a leading-dot name is marked hidden, and "." and ".." are left
// out, so three entries remain.
TEST(Win32Files, ListFolderSortedWithAttributes) {
  const fs::path dir = zentrix::testing::OutputDir() / "list";
  fs::remove_all(dir);
  fs::create_directories(dir / "b-folder");
  zentrix::testing::WriteFile(dir / "a.txt", {});
  zentrix::testing::WriteFile(dir / ".hidden", {});
  std::vector<zentrix::win32::FolderEntry> entries;
  ASSERT_TRUE(zentrix::win32::ListFolder(dir.string(), entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, ".hidden");
  EXPECT_TRUE(entries[0].attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(entries[1].attributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(entries[2].attributes, FILE_ATTRIBUTE_DIRECTORY);
  // A missing folder makes ListFolder fail.
  EXPECT_FALSE(zentrix::win32::ListFolder((dir / "none").string(), entries));
}

}  // namespace
