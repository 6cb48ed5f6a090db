// CFile and CMemFile: opening, errors as CFileException with the path, reading back.
#include "platform/mfc/file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/test_output.h"

namespace {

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
  const std::string windowsStyle = dir.string() + "\\data.bin";
  {
    CFile out(windowsStyle.c_str(), CFile::modeCreate | CFile::modeWrite);
    out.Write("0123456789", 10);
    EXPECT_EQ(out.GetLength(), 10u);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "data.bin"));
  CFile in((dir / "data.bin").c_str(), CFile::modeRead);
  char buffer[16] = {};
  EXPECT_EQ(in.Seek(4, CFile::begin), 4u);
  EXPECT_EQ(in.Read(buffer, 16), 6u);
  EXPECT_STREQ(buffer, "456789");
  EXPECT_EQ(in.Read(buffer, 4), 0u);
  EXPECT_EQ(in.GetFileName(), "data.bin");
  in.Close();
  CFile::Remove((dir / "data.bin").c_str());
  try {
    CFile::Remove((dir / "data.bin").c_str());
    FAIL() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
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
