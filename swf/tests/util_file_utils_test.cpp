// File and path utilities: the path splitters over both separators, names, folders and trees.
#include "swf/util/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/testing/test_output.h"
#include "platform/win32/files.h"
#include "platform/win32/module.h"

namespace {

namespace fs = std::filesystem;

TEST(FileUtils, PathSplitters) {
  struct Case {
    const char* path;
    const char* titleFromPath;
    const char* name;
    const char* extensionLower;
    const char* title;
    const char* folder;
  };
  // GetFileTitleFromPath is empty when the name has no dot. GetFileExtension takes the last dot in
  // the whole path, so "C:\\a.b\\file" yields "b\\file". GetFileTitle returns the whole path when
  // no extension is found. GetFolderFromPath returns its input unchanged when no separator lies
  // past position 0. Both separators split, even when mixed in one path.
  const Case cases[] = {
      {"C:\\dir\\readme", "", "readme", "", "C:\\dir\\readme", "C:\\dir"},
      {"C:\\a.b\\file", "", "file", "b\\file", "file", "C:\\a.b"},
      {"C:\\dir\\Image.PNG", "Image", "Image.PNG", "png", "Image", "C:\\dir"},
      {"/srv/menus/base.kqz", "base", "base.kqz", "kqz", "base", "/srv/menus"},
      {"movie.swf", "movie", "movie.swf", "swf", "movie", "movie.swf"},
      {"/top", "", "top", "", "/top", "/top"},  // separator at position 0: the whole path
      {"Templates\\Blue/main.kqz", "main", "main.kqz", "kqz", "main", "Templates\\Blue"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileTitleFromPath(c.path), c.titleFromPath) << c.path;
    EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(GetFileExtension(c.path, true), c.extensionLower) << c.path;
    EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
    EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
  }
  EXPECT_EQ(GetFileExtension("a.PNG", false), "PNG");
  EXPECT_EQ(ReplaceFileExtension("movie.fla", "swf"), "movie.swf");
  // Without a dot the new extension is appended with no dot of its own: "movie" becomes
  // "movieswf".
  EXPECT_EQ(ReplaceFileExtension("movie", "swf"), "movieswf");
  EXPECT_EQ(ReplaceFileExtension(".hidden", "swf"), ".hiddenswf");  // a dot at position 0 does not count
}

TEST(FileUtils, CombinePath) {
  struct Case {
    const char* name;
    const char* folder;
    const char* combined;
  };
  // Backslashes in the name become forward slashes and a trailing slash on the folder is dropped.
  // "." and ".." are resolved, so "../b/./c" under "/opt/zentrix/bin" gives "/opt/zentrix/b/c". An
  // absolute name ignores the folder, an empty name gives the folder alone, and ".." past the root
  // stops at "/".
  const Case cases[] = {
      {"a.swf", "/tmp/x", "/tmp/x/a.swf"},
      {"a.swf", "/tmp/x/", "/tmp/x/a.swf"},
      {"Templates\\Blue\\Config_V.xml", "/opt/zentrix", "/opt/zentrix/Templates/Blue/Config_V.xml"},
      {"../b/./c", "/opt/zentrix/bin", "/opt/zentrix/b/c"},
      {"/abs/file", "/ignored", "/abs/file"},
      {"", "/tmp/x/", "/tmp/x"},
      {"../../../..", "/a", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(CombinePath(c.name, c.folder), c.combined) << c.name;
  // A null folder means the module folder.
  EXPECT_EQ(CombinePath("Classes", nullptr), GetModuleFolder() + "/Classes");
}

TEST(FileUtils, ModuleAndTempFolders) {
  // In a program the module folder is the program's folder.
  EXPECT_EQ(GetModuleFolder().str(), fs::path(zentrix::win32::ProgramPath()).parent_path().string());
  const CString temp = GetTempFolder();
  ASSERT_FALSE(temp.IsEmpty());
  // The temp folder ends in a separator, so a file name can be appended to it directly, as the
  // next test does.
  EXPECT_EQ(temp.Right(1), "/");
  EXPECT_TRUE(fs::is_directory(temp.str()));
}

TEST(FileUtils, TemporaryAndNumberedNames) {
  // The file is created, not only named: afterwards it exists in the temp folder, and its name
  // begins with the first three letters of the prefix.
  const CString created = CreateTempFileName("sound");
  ASSERT_FALSE(created.IsEmpty());
  EXPECT_TRUE(fs::exists(created.str()));
  EXPECT_EQ(GetFolderFromPath(created) + "/", GetTempFolder());
  EXPECT_EQ(GetFileNameFromPath(created).Left(3), "sou");

  const fs::path dir = zentrix::testing::OutputDir();
  // Both candidates are removed first so numbering starts from a clean folder.
  // MakeNumberedFileName picks the lowest number that has no file, so writing ~preview0.swf moves
  // the next answer to 1.
  fs::remove(dir / "~preview0.swf");
  fs::remove(dir / "~preview1.swf");
  const CString first = MakeNumberedFileName(dir.c_str(), "~preview", "swf");
  EXPECT_EQ(first.str(), (dir / "~preview0.swf").string());
  zentrix::testing::WriteFile(first.str(), {});
  EXPECT_EQ(MakeNumberedFileName(dir.c_str(), "~preview", "swf").str(), (dir / "~preview1.swf").string());
  // Null arguments fall back to the temp folder, the prefix "~" and the extension "tmp".
  const CString defaults = MakeNumberedFileName(nullptr, nullptr, nullptr);
  EXPECT_EQ(defaults, GetTempFolder() + "~0.tmp");

  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    CString path;
    ASSERT_EQ(MakeRandomFileName(dir.c_str(), "img", "png", path), 1);
    const CString name = GetFileNameFromPath(path);
    EXPECT_EQ(name.GetLength(), 12);  // "img_" + 4 + ".png"
    EXPECT_EQ(name.Left(4), "img_");
    // Each name is written to disk before the next draw, so twenty distinct paths show that no
    // draw returned a name already on disk.
    zentrix::testing::WriteFile(path.str(), {});
    names.insert(path.str());
  }
  EXPECT_EQ(names.size(), 20u);
  CString path("unchanged");
  // The ten-letter prefix is refused: the result is 0 and path is emptied rather than left with
  // its old value.
  EXPECT_EQ(MakeRandomFileName(dir.c_str(), "longprefix", "png", path), 0);
  EXPECT_TRUE(path.IsEmpty());
}

TEST(FileUtils, ValidityRules) {
  struct Case {
    const char* path;
    int valid;
  };
  // Only absolute paths pass, and a UNC root is accepted with either separator. An empty component
  // ("/a//b"), a "//" with a single part, the bare root, a tab, "?" and the empty string all fail,
  // while a trailing separator is allowed.
  const Case paths[] = {{"/a/b", 1},
                        {"//server/share", 1},
                        {"\\\\server\\share", 1},
                        {"/a//b", 0},
                        {"/a?b", 0},
                        {"//a", 0},
                        {"/", 0},
                        {"relative/x", 0},
                        {"/a\tb", 0},
                        {"/a/b/", 1},
                        {"", 0}};
  for (const Case& c : paths) EXPECT_EQ(IsValidPath(c.path), c.valid) << c.path;
  EXPECT_EQ(IsValidFileName("menu.vqz"), 1);
  EXPECT_EQ(IsValidFileName(""), 0);
  // A file name rejects both separators and each of : * ? " < > |.
  for (const char* bad : {"a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
    EXPECT_EQ(IsValidFileName(bad), 0) << bad;
}

TEST(FileUtils, FoldersAndTrees) {
  const fs::path dir = zentrix::testing::OutputDir() / "tree";
  fs::remove_all(dir);
  const std::string deep = (dir / "a" / "b" / "c").string();
  // The intermediate folders a and b are created along with c.
  EXPECT_EQ(CreateFolderPath(deep.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(EnsureFolder(deep.c_str()), 1);
  EXPECT_EQ(EnsureFolder("relative"), 0);
  // A tree that holds only folders counts as having no files; once a file exists under a, or when
  // the folder is missing, the answer is 0.
  EXPECT_EQ(FolderHasNoFiles(dir.c_str()), 1);
  zentrix::testing::WriteFile(dir / "a" / "file.bin", {1, 2, 3});
  zentrix::testing::WriteFile(dir / "a" / "b" / "x.tmp", {});
  EXPECT_EQ(FolderHasNoFiles((dir / "a").c_str()), 0);
  EXPECT_EQ(FolderHasNoFiles((dir / "none").c_str()), 0);
  EXPECT_EQ(GetFileSizeByPath((dir / "a" / "file.bin").c_str()), 3u);
  // A missing file reports size 0.
  EXPECT_EQ(GetFileSizeByPath((dir / "none").c_str()), 0u);

  EXPECT_EQ(CopyFileRetry((dir / "a" / "file.bin").c_str(), (dir / "copy.bin").c_str(), true, false), 1);
  SetFileAttributesA((dir / "copy.bin").c_str(), FILE_ATTRIBUTE_READONLY);
  // With the last flag true, copying over the now read-only copy.bin returns 0.
  EXPECT_EQ(CopyFileRetry((dir / "a" / "file.bin").c_str(), (dir / "copy.bin").c_str(), true, true), 0);
  EXPECT_EQ(CopyFileRetry((dir / "missing").c_str(), (dir / "copy2.bin").c_str(), false, false), 0);
  // With true passed, RemoveFile deletes copy.bin despite its read-only attribute.
  EXPECT_EQ(RemoveFile((dir / "copy.bin").c_str(), true), 1);

  // With false only the files directly in a are deleted; b and its file remain.
  EXPECT_EQ(DeleteFilesInFolder((dir / "a").c_str(), false), 1);
  EXPECT_FALSE(fs::exists(dir / "a" / "file.bin"));
  EXPECT_TRUE(fs::exists(dir / "a" / "b" / "x.tmp"));  // subfolders stay

  // A link inside the tree is removed, not followed.
  const fs::path outside = zentrix::testing::OutputDir() / "outside";
  fs::create_directories(outside);
  zentrix::testing::WriteFile(outside / "keep.txt", {});
  fs::create_directory_symlink(outside, dir / "a" / "link");
  // DeleteTree removes the link itself, and keep.txt outside the tree still exists afterwards.
  DeleteTree(dir.c_str());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));

  fs::create_directories(dir / "x");
  zentrix::testing::WriteFile(dir / "x" / ".dotfile", {});
  DeleteTree(dir.c_str());
  EXPECT_TRUE(fs::exists(dir / "x" / ".dotfile"));  // entries beginning with a dot are skipped
}

TEST(FileUtils, CopyStreamBytes) {
  const fs::path dir = zentrix::testing::OutputDir();
  std::vector<unsigned char> data(10000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
  zentrix::testing::WriteFile(dir / "in.bin", data);
  CFile in((dir / "in.bin").c_str(), CFile::modeRead);
  CMemFile out;
  // Returns the count of bytes copied, moved in pieces of the last argument's size; -1 copies the
  // rest. The second call continues from the stream position: 2500 then 7500 rebuild all 10000
  // bytes.
  EXPECT_EQ(CopyStreamBytes(&out, &in, 2500, 1000), 2500);
  EXPECT_EQ(CopyStreamBytes(&out, &in, -1, 333), 7500);
  EXPECT_EQ(out.Bytes(), data);
}

}  // namespace
