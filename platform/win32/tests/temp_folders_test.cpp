// Temporary folders left by processes that died without cleaning up are removed by the next one;
// folders in use, and anything that is not one of ours, stay.
#include "platform/win32/temp_folders.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testing/test_output.h"
#include "platform/win32/temp.h"
#include "platform/win32/tests/fresh_folder.h"

namespace {

namespace fs = std::filesystem;
using win32_test::FreshFolder;  // a fresh folder standing in for /tmp
using zentrix::win32::MakeOwnedTempFolder;
using zentrix::win32::OwnedTempFolder;
using zentrix::win32::RemoveAbandonedTempFolders;

// A folder as its owner leaves it when it dies: the lock file is there, nobody holds its lock.
std::string DeadFolder(const fs::path& base) {
  // Closing the descriptor is what leaves the lock unheld, and EXPECT_GE fails the test if the
  // folder was made without one.
  OwnedTempFolder made = MakeOwnedTempFolder(base.string());
  EXPECT_GE(made.lockFd, 0);
  ::close(made.lockFd);
  return made.path;
}

// Hands the text's bytes to the shared test-output writer.
void WriteText(const fs::path& path, const std::string& text) {
  zentrix::testing::WriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

TEST(TempFolders, AFolderOfAKilledProcessGoesAndOneInUseStays) {
  const fs::path base = FreshFolder("base");
  const fs::path outside = zentrix::testing::OutputDir() / "outside";
  fs::remove_all(outside);
  WriteText(outside / "keep.txt", "mine");

  // After SIGKILL the child's state can only be seen from outside, so it reports over the pipe
  // whether it got a lock descriptor, and the parent's read blocks until that byte arrives.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // makes its folder, fills it, and is killed before it can clean up
    OwnedTempFolder made = MakeOwnedTempFolder(base.string());
    const fs::path folder = made.path;
    std::error_code ignored;
    fs::create_directories(folder / "deep" / "deeper", ignored);
    // A file link and a folder link point out of the folder, so the test can check that removal
    // deletes links without following them into outside.
    fs::create_symlink(outside / "keep.txt", folder / "deep" / "file_link", ignored);
    fs::create_directory_symlink(outside, folder / "deep" / "deeper" / "folder_link", ignored);
    if (FILE* preview = std::fopen((folder / "preview.swf").c_str(), "w")) std::fclose(preview);
    const char ready = made.lockFd >= 0 ? 'y' : 'n';
    (void)!::write(pipeFds[1], &ready, 1);
    ::raise(SIGKILL);
  }
  ::close(pipeFds[1]);
  char ready = 0;
  ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1);
  ::close(pipeFds[0]);
  int status = 0;
  // The child must have died by a signal, so none of its own cleanup ran.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(ready, 'y');

  fs::path killed;
  // At this point base holds only the child's folder, so the loop leaves that folder's path in
  // killed.
  for (const auto& entry : fs::directory_iterator(base)) killed = entry.path();
  ASSERT_TRUE(fs::exists(killed / "deep" / "deeper" / "folder_link"));

  // This folder's lock descriptor stays open, so its lock is held and the folder must survive
  // removal.
  OwnedTempFolder inUse = MakeOwnedTempFolder(base.string());
  ASSERT_GE(inUse.lockFd, 0);
  WriteText(fs::path(inUse.path) / "preview.swf", "in use");

  EXPECT_EQ(RemoveAbandonedTempFolders(base.string(), ::getuid()), 1);
  // symlink_status looks at the entry itself, so a dangling link left at that path would still
  // fail the test.
  EXPECT_FALSE(fs::exists(fs::symlink_status(killed)));
  EXPECT_TRUE(fs::exists(fs::path(inUse.path) / "preview.swf"));
  EXPECT_TRUE(fs::exists(fs::path(inUse.path) / zentrix::win32::kTempLockName));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));  // links inside were removed, not followed

  ::close(inUse.lockFd);  // now its owner is gone too
  // Once its lock is released the second folder is abandoned too, and removing it leaves base
  // empty.
  EXPECT_EQ(RemoveAbandonedTempFolders(base.string(), ::getuid()), 1);
  EXPECT_TRUE(fs::is_empty(base));
}

TEST(TempFolders, WhatIsNotOneOfOurAbandonedFoldersStays) {
  const fs::path base = FreshFolder("base");
  const fs::path elsewhere = FreshFolder("elsewhere");
  const fs::path outsideFile = zentrix::testing::OutputDir() / "outside.txt";
  WriteText(outsideFile, "not ours");

  // Each case makes one entry in base that removal must leave alone and returns its path. The
  // entries pile up across cases, and every pass must still remove none of them.
  struct Case {
    const char* what;
    std::string (*make)(const fs::path& base, const fs::path& elsewhere, const fs::path& outsideFile);
  };
  const Case cases[] = {
      {"no lock file",
       [](const fs::path& b, const fs::path&, const fs::path&) {
         const std::string folder = DeadFolder(b);
         fs::remove(fs::path(folder) / zentrix::win32::kTempLockName);
         return folder;
       }},
      {"the lock file is a link",
       [](const fs::path& b, const fs::path&, const fs::path& file) {
         const std::string folder = DeadFolder(b);
         fs::remove(fs::path(folder) / zentrix::win32::kTempLockName);
         fs::create_symlink(file, fs::path(folder) / zentrix::win32::kTempLockName);
         return folder;
       }},
      {"the lock file is a folder",
       [](const fs::path& b, const fs::path&, const fs::path&) {
         const std::string folder = DeadFolder(b);
         fs::remove(fs::path(folder) / zentrix::win32::kTempLockName);
         fs::create_directory(fs::path(folder) / zentrix::win32::kTempLockName);
         return folder;
       }},
      {"a link to an abandoned folder elsewhere",
       [](const fs::path& b, const fs::path& e, const fs::path&) {
         // The target is a real abandoned folder, but base reaches it only through a link, so a
         // pass over base must neither follow the link nor delete it. The later pass over
         // elsewhere removes the target directly.
         const fs::path target = DeadFolder(e);
         const fs::path link = b / "zentrix-Linked";
         fs::create_directory_symlink(target, link);
         return link.string();
       }},
      {"a file of a matching name",
       [](const fs::path& b, const fs::path&, const fs::path&) {
         WriteText(b / "zentrix-File01", "x");
         return (b / "zentrix-File01").string();
       }},
  };
  for (const Case& c : cases) {
    const std::string kept = c.make(base, elsewhere, outsideFile);
    EXPECT_EQ(RemoveAbandonedTempFolders(base.string(), ::getuid()), 0) << c.what;
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << c.what;
  }
  EXPECT_EQ(RemoveAbandonedTempFolders(elsewhere.string(), ::getuid()), 1);  // the link's target
  // The file that one lock-file link pointed at survives every pass.
  EXPECT_TRUE(fs::exists(outsideFile));

  // Other names, holding an unheld lock file each.
  for (const char* name :
       {"zentrix-abc", "zentrix-abcdefg", "zentrix-ab.def", "other-abcdef", "Zentrix-abcdef"}) {
    // Each name gets a real dead folder moved over from elsewhere, so its name is the only thing
    // that can keep it from being removed.
    const fs::path folder = base / name;
    fs::rename(DeadFolder(elsewhere), folder);
    EXPECT_EQ(RemoveAbandonedTempFolders(base.string(), ::getuid()), 0) << name;
    EXPECT_TRUE(fs::exists(folder / zentrix::win32::kTempLockName)) << name;
  }
}

TEST(TempFolders, AnotherUsersFolderStays) {
  const fs::path base = FreshFolder("base");
  const std::string dead = DeadFolder(base);
  // Passing a different uid makes our own folder foreign to the call, which must then remove
  // nothing.
  EXPECT_EQ(RemoveAbandonedTempFolders(base.string(), ::getuid() + 1), 0);
  EXPECT_TRUE(fs::exists(dead));
  // Only root can chown. Here the folder itself belongs to another uid while its lock file stays
  // ours, so the folder's owner alone must keep it.
  if (::geteuid() == 0) {  // a folder really owned by someone else, its lock file ours
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(dead.c_str(), nobody, nobody), 0);
    EXPECT_EQ(RemoveAbandonedTempFolders(base.string(), ::getuid()), 0);
    EXPECT_TRUE(fs::exists(dead));
    // Ownership is handed back so the final pass shows that the folder's owner was the only thing
    // keeping it.
    ASSERT_EQ(::chown(dead.c_str(), ::getuid(), ::getgid()), 0);
  }
  EXPECT_EQ(RemoveAbandonedTempFolders(base.string(), ::getuid()), 1);  // it was otherwise eligible
  EXPECT_FALSE(fs::exists(dead));
}

// The process's own folder has a regular lock file, and a removal pass over that folder's
// grandparent must leave the lock file in place.
TEST(TempFolders, TheProcessFolderIsLockedForItsLife) {
  const fs::path folder = zentrix::win32::PrivateTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::is_regular_file(folder / zentrix::win32::kTempLockName));
  RemoveAbandonedTempFolders(folder.parent_path().parent_path().string(), ::getuid());
  EXPECT_TRUE(fs::exists(folder / zentrix::win32::kTempLockName));
}

}  // namespace
