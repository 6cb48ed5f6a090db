// The program's settings store over QSettings: the recent-file list written by one run is read by
// the next.
#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>

#include "editor/app/profile_settings.h"
#include "editor/document/recent_files.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

// The ini sits in the test output folder and is removed first, so entries left by an earlier run
// cannot satisfy the reads below.
TEST(ProfileSettings, TheRecentFileListOutlivesTheProgram) {
  const QString ini = QString::fromStdString((zentrix::testing::OutputDir() / "settings.ini").string());
  std::filesystem::remove(ini.toStdString());
  {
    // The first store and list are destroyed at the closing brace, before a second pair reopens
    // the same file.
    CQtProfileStore store(ini);
    CRecentFileList list(store);
    // The last path has a non-ASCII character, so the list must keep it through the file
    // unchanged.
    for (const char* path : {"/p/one.vqz", "/p/two.vqz", "/p/three.vqz", "/p/four.vqz", "/p/fünf.vqz"})
      list.Add(path);
  }
  CQtProfileStore store(ini);
  CRecentFileList list(store);
  list.ReadList();
  // Only four entries are kept, newest first: after one, two, three, four and fünf, the list reads
  // fünf, four, three, two, and one is dropped.
  ASSERT_EQ(list.Entries().size(), 4u);
  EXPECT_EQ(list.Entries().front(), CString("/p/fünf.vqz"));
  EXPECT_EQ(list.Entries().back(), CString("/p/two.vqz"));
  // No File5 key is written, so the default comes back.
  EXPECT_EQ(store.GetProfileString("Recent File List", "File5", "none"), CString("none"));
  // Reading the file directly shows the key numbering: File1 is the newest, so File2 holds four.
  EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("Recent File List/File2").toString(), "/p/four.vqz");
}

}  // namespace
}  // namespace zentrix::editor
