// CFile and CMemFile: opening, errors as CFileException with the path, reading back.
#include "platform/mfc/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/test_output.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CFile, OpenFailureFillsTheExceptionWithCauseAndPath) {
  const auto missing = zentrix::testing::OutputDir() / "missing" / "x.kqz";
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_strFileName.str(), missing.string());
  CString message;
  EXPECT_TRUE(error.GetErrorMessage(message));
  EXPECT_EQ(message.str(), missing.string() + " was not found.");

  try {
    CFile thrower(missing.c_str(), CFile::modeRead);
    FAIL() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
  // A folder is not a file.
  EXPECT_FALSE(file.Open(zentrix::testing::OutputDir().c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(CFile, WriteReadSeekAndBackslashPaths) {
  const auto dir = zentrix::testing::OutputDir();
  // A '\' is a character of the name, even beside a folder it would name on Windows.
  std::filesystem::create_directories(dir / "a");
  const std::string named = (dir / "a\\data.bin").string();
  {
    CFile out(named.c_str(), CFile::modeCreate | CFile::modeWrite);
    out.Write("0123456789", 10);
    EXPECT_EQ(out.GetLength(), 10u);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(named));
  EXPECT_FALSE(std::filesystem::exists(dir / "a" / "data.bin"));
  CFile in(named.c_str(), CFile::modeRead);
  char buffer[16] = {};
  EXPECT_EQ(in.Seek(4, CFile::begin), 4u);
  EXPECT_EQ(in.Read(buffer, 16), 6u);
  EXPECT_STREQ(buffer, "456789");
  EXPECT_EQ(in.Read(buffer, 4), 0u);
  EXPECT_EQ(in.GetFileName(), "a\\data.bin");
  in.Close();
  CFile::Remove(named.c_str());
  try {
    CFile::Remove(named.c_str());
    FAIL() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
}

TEST(CReplacingFile, TheOldFileStaysWholeUntilTheNewOneIsCommitted) {
  const auto dir = zentrix::testing::OutputDir();
  const auto path = dir / "project.vqz";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream old(path, std::ios::binary);
    old << "old contents";
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  const auto fileCount = [&dir] {
    return std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
  };
  {
    // Abandoned halfway: nothing changes, nothing is left behind.
    CReplacingFile file(path.c_str());
    file.Write("new", 3);
    EXPECT_EQ(file.GetFilePath().str(), path.string());
    EXPECT_EQ(fileCount(), 2);
  }
  EXPECT_EQ(ReadAll(path), "old contents");
  EXPECT_EQ(fileCount(), 1);
  {
    CReplacingFile file(path.c_str());
    file.Write("new contents", 12);
    EXPECT_EQ(ReadAll(path), "old contents") << "readers see the old file until the commit";
    file.Commit();
  }
  EXPECT_EQ(ReadAll(path), "new contents");
  EXPECT_EQ(fileCount(), 1);
  // The replaced file keeps the permissions of the old one.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  // A folder that does not exist: the error names the file asked for.
  const auto missing = dir / "no-folder" / "x.vqz";
  try {
    CReplacingFile file(missing.c_str());
    FAIL() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_strFileName.str(), missing.string());
    e->Delete();
  }
}

// A fresh folder for one test, holding `name` with these contents.
std::filesystem::path FolderWith(const char* name, const char* contents) {
  const auto dir = zentrix::testing::OutputDir();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << contents;
  return dir;
}

std::size_t FileCount(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

void Replace(const std::filesystem::path& path, const std::string& contents) {
  CReplacingFile file(path.c_str());
  file.Write(contents.data(), static_cast<UINT>(contents.size()));
  file.Commit();
}

// Saving through symbolic links writes the file they lead to; the links stay links.
TEST(CReplacingFile, SymbolicLinksStayAndTheirFileGetsTheContents) {
  namespace fs = std::filesystem;
  const auto dir = FolderWith("real.vqz", "old contents");
  fs::permissions(dir / "real.vqz", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_directories(dir / "link");
  fs::create_symlink("../real.vqz", dir / "link" / "hop.vqz");  // relative to the link's folder
  fs::create_symlink(dir / "link" / "hop.vqz", dir / "menu.vqz");
  Replace(dir / "menu.vqz", "new contents");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "menu.vqz")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link" / "hop.vqz")));
  EXPECT_EQ(ReadAll(dir / "real.vqz"), "new contents");
  EXPECT_EQ(fs::status(dir / "real.vqz").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FileCount(dir), 3u);
  EXPECT_EQ(FileCount(dir / "link"), 1u);

  // A link to a missing file makes that file.
  fs::create_symlink("made.vqz", dir / "dangling.vqz");
  Replace(dir / "dangling.vqz", "made");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "dangling.vqz")));
  EXPECT_EQ(ReadAll(dir / "made.vqz"), "made");

  // Links that lead back to themselves are told so, by the path asked for.
  fs::create_symlink("loop-b.vqz", dir / "loop-a.vqz");
  fs::create_symlink("loop-a.vqz", dir / "loop-b.vqz");
  for (const char* name : {"loop-a.vqz", "loop-b.vqz"}) {
    const auto path = dir / name;
    try {
      CReplacingFile file(path.c_str());
      ADD_FAILURE() << "no exception for " << name;
    } catch (CFileException* e) {
      CString message;
      e->GetErrorMessage(message);
      EXPECT_EQ(message.str(), path.string() +
                                   " cannot be reached: it is a symbolic link that leads back to "
                                   "itself, or through too many links.");
      e->Delete();
    }
  }
}

// A file with other hard links keeps them: it is written over in place, from a complete copy.
TEST(CReplacingFile, AHardLinkedFileIsWrittenOverAndStaysLinked) {
  namespace fs = std::filesystem;
  const auto dir = FolderWith("shared.vqz", "old contents");
  fs::create_hard_link(dir / "shared.vqz", dir / "other name.vqz");
  Replace(dir / "shared.vqz", "new contents, longer");
  EXPECT_EQ(fs::hard_link_count(dir / "shared.vqz"), 2u);
  EXPECT_EQ(ReadAll(dir / "other name.vqz"), "new contents, longer");
  Replace(dir / "shared.vqz", "short");
  EXPECT_EQ(ReadAll(dir / "other name.vqz"), "short");
  EXPECT_EQ(FileCount(dir), 2u);

  // Writing over it fails halfway: the complete new contents are kept under a name of their own,
  // which the error's catcher can tell.
  const std::string longer(4096, 'n');
  CReplacingFile file((dir / "shared.vqz").c_str());
  file.Write(longer.data(), static_cast<UINT>(longer.size()));
  try {
    zentrix::testing::FileSizeLimit full(1024);
    file.Commit();
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    EXPECT_EQ(e->m_strFileName.str(), (dir / "shared.vqz").string());
    e->Delete();
  }
  EXPECT_EQ(file.KeptCopyPath().str(), (dir / "shared (saved).vqz").string());
  EXPECT_EQ(ReadAll(dir / "shared (saved).vqz"), longer);
  EXPECT_EQ(fs::hard_link_count(dir / "shared.vqz"), 2u);
  EXPECT_EQ(FileCount(dir), 3u);
}

TEST(CMemFile, GrowsAndReadsBack) {
  CMemFile file;
  file.Write("abc", 3);
  file.Seek(5, CFile::begin);
  file.Write("z", 1);
  EXPECT_EQ(file.GetLength(), 6u);
  file.SeekToBegin();
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 6u);
  EXPECT_EQ(std::string(buffer, 6), std::string("abc\0\0z", 6));
  EXPECT_EQ(file.GetFilePath(), "");
}

TEST(CException, DeleteOnlyFreesHeapExceptions) {
  CMemoryException onStack;  // autoDelete is the default; a stack object must not be passed to Delete
  CString message;
  EXPECT_TRUE(onStack.GetErrorMessage(message));
  EXPECT_EQ(message, "Out of memory.");
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    EXPECT_NE(dynamic_cast<CMemoryException*>(e), nullptr);
    e->Delete();
  }
  class Plain : public CException {
   public:
    Plain() : CException(false) {}
  } plain;
  plain.Delete();  // not auto-deleted: nothing happens
  EXPECT_FALSE(plain.GetErrorMessage(message));
  EXPECT_TRUE(message.IsEmpty());
}

}  // namespace
