// A publish places its whole set (page, movie, the movie's script, the player files) or none of
// it: a failure at any step of any file leaves the old publish byte for byte as it was, with no
// private file behind, and a publish that succeeds replaces every file and drops the player build
// the page no longer loads.
#include "editor/publish/page_publish.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "editor/publish/page_movie.h"
#include "editor/publish/player_folder.h"
#include "editor/publish/publish_set.h"
#include "platform/flashplayer/page_scripts.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/test_output.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, Bytes>;

// A program folder's player files: the page's set in "page" (its module named `module`), and a
// file beside it that is not the page's.
fs::path MakePlayerFiles(const fs::path& root, unsigned char fill, const std::string& module,
                         std::size_t size) {
  const fs::path from = root / "player";
  zentrix::testing::WriteFile(from / "page" / "ruffle.js", Bytes(1000, fill));
  zentrix::testing::WriteFile(from / "page" / "page.js", Bytes(500, fill));
  zentrix::testing::WriteFile(from / "page" / module, Bytes(size, fill));
  zentrix::testing::WriteFile(from / "host.html", Bytes(10, fill));
  return from;
}

class PagePublishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = zentrix::testing::OutputDir();
    fs::remove_all(root);
    site = root / "site";
    fs::create_directories(site);
  }
  void TearDown() override { CPublishSet::SetFaultForTesting({}); }

  // Publishes menu.html with the movie `movie` and the player files of `from`.
  bool Publish(const std::string& movie, const fs::path& from, CString& problem) {
    PagePublish request;
    request.htmlPath = CString((site / "menu.html").string());
    request.page.swfPath = CString((site / "menu.swf").string());
    request.page.stageWidth = 200;
    request.page.stageHeight = 100;
    request.playerFiles = CString(from.string());
    win32::SiblingTempFile written(request.page.swfPath.str());
    std::ofstream(written.Path(), std::ios::binary) << movie;
    return PublishPage(request, written, problem);
  }

  // The publish that a failing one must leave as it was (movie "FWS old", player build "a"); its
  // files in `old`.
  ::testing::AssertionResult PublishTheOldOne(Files& old) {
    CString problem;
    if (!Publish("FWS old", MakePlayerFiles(root / "a", 'a', "a.wasm.js", 3000), problem))
      return ::testing::AssertionFailure() << problem.str();
    old = zentrix::testing::FilesUnder(site);
    return ::testing::AssertionSuccess();
  }

  fs::path root, site;
};

TEST_F(PagePublishTest, APublishPlacesTheWholeSetAndDropsThePlayerBuildItReplaced) {
  CString problem;
  ASSERT_TRUE(Publish("FWS first", MakePlayerFiles(root / "a", 'a', "a.wasm.js", 3000), problem))
      << problem.str();
  zentrix::testing::WriteFile(site / kPagePlayerFolder / "notes.txt", Bytes(5, 'n'));  // the user's
  ASSERT_TRUE(Publish("FWS second", MakePlayerFiles(root / "b", 'b', "b.wasm.js", 4000), problem))
      << problem.str();
  const Files files = zentrix::testing::FilesUnder(site);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"menu.html", "menu.swf", "menu.swf.js",
                                             "zentrix-player/b.wasm.js", "zentrix-player/notes.txt",
                                             "zentrix-player/page.js", "zentrix-player/ruffle.js"}));
  EXPECT_EQ(files.at("menu.swf"), Bytes({'F', 'W', 'S', ' ', 's', 'e', 'c', 'o', 'n', 'd'}));
  const std::string script(files.at("menu.swf.js").begin(), files.at("menu.swf.js").end());
  EXPECT_NE(script.find(flashplayer::Base64(files.at("menu.swf"))), std::string::npos)
      << "the script plays the movie beside it";
  EXPECT_EQ(files.at("zentrix-player/page.js"), Bytes(500, 'b'));
  EXPECT_EQ(files.at("zentrix-player/b.wasm.js"), Bytes(4000, 'b'));
  const std::string page(files.at("menu.html").begin(), files.at("menu.html").end());
  EXPECT_NE(page.find("\"menu.swf\""), std::string::npos);
}

TEST_F(PagePublishTest, AFailureAtAnyStepOfAnyFileLeavesTheOldPublishAsItWas) {
  CString problem;
  Files old;
  ASSERT_TRUE(PublishTheOldOne(old));
  const fs::path next = MakePlayerFiles(root / "b", 'b', "b.wasm.js", 4000);
  // Each step of each file of the next publish fails in turn, until one publish gets through.
  std::vector<std::string> failed;
  for (int failAt = 0;; ++failAt) {
    int calls = 0;
    std::string where;
    CPublishSet::SetFaultForTesting([&](std::string_view step, const std::string& target) {
      if (calls++ != failAt) return 0;
      where = std::string(step) + " " + fs::path(target).filename().string();
      return ENOSPC;
    });
    const bool published = Publish("FWS new", next, problem);
    if (where.empty()) {
      EXPECT_TRUE(published) << problem.str();
      break;
    }
    SCOPED_TRACE(where);
    failed.push_back(where);
    EXPECT_FALSE(published);
    EXPECT_NE(problem.Find(fs::path(where.substr(where.find(' ') + 1)).string().c_str()), -1)
        << problem.str();
    EXPECT_TRUE(zentrix::testing::FilesUnder(site) == old)
        << "the old publish changed, or a private file was left";
    ASSERT_LT(failAt, 100);
  }
  // Each of the six files was written, kept aside and placed, the page last.
  EXPECT_EQ(failed.size(), 6u * 3u) << ::testing::PrintToString(failed);
  EXPECT_EQ(failed.back(), "place menu.html");
  EXPECT_EQ(zentrix::testing::FilesUnder(site).at("menu.swf"), Bytes({'F', 'W', 'S', ' ', 'n', 'e', 'w'}));
}

// What stands where a file or folder of the publish goes, and is not what the publish can replace,
// is told by its own path and the true reason, and stays; a symbolic link to a file is replaced as
// the file would be. Before, a pipe that took a file's place after it was written was told as
// "Cannot keep the old file ...: File exists", a link refused the publish so, and a file in the
// player folder's place as "Cannot make the folder ...: Not a directory".
TEST_F(PagePublishTest, WhatStandsInAFilesPlaceIsToldByItsPathAndTheTrueReason) {
  Files old;
  ASSERT_TRUE(PublishTheOldOne(old));
  const fs::path from = MakePlayerFiles(root / "b", 'b', "b.wasm.js", 4000);
  CString problem;

  // A pipe put in a file's place once the set is written, before it is placed.
  {
    const fs::path target = site / "late.js";
    CPublishSet set;
    ASSERT_TRUE(set.Add(target.string(), "x", problem)) << problem.str();
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_FALSE(set.Place(problem));
    EXPECT_NE(problem.Find(target.string().c_str()), -1) << problem.str();
    EXPECT_NE(problem.Find("not a regular file"), -1) << problem.str();
    EXPECT_EQ(problem.Find("File exists"), -1) << problem.str();
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(target)));
    fs::remove(target);
  }

  // A file where the player folder goes.
  {
    const fs::path player = site / kPagePlayerFolder;
    fs::remove_all(player);
    zentrix::testing::WriteFile(player, Bytes(5, 'p'));
    EXPECT_FALSE(Publish("FWS new", from, problem));
    EXPECT_NE(problem.Find(player.string().c_str()), -1) << problem.str();
    EXPECT_NE(problem.Find("not a folder"), -1) << problem.str();
    EXPECT_EQ(problem.Find("Not a directory"), -1) << problem.str();
    EXPECT_EQ(zentrix::testing::ReadFile(player), Bytes(5, 'p'));
    fs::remove(player);
  }

  // A symbolic link to a file in the movie script's place: the publish replaces it, and the file
  // it named stays as it was.
  {
    const fs::path script = PageMovieScriptPath(CString((site / "menu.swf").string())).str();
    const fs::path named = root / "named.js";
    zentrix::testing::WriteFile(named, Bytes(3, 'n'));
    fs::remove(script);
    fs::create_symlink(named, script);
    EXPECT_TRUE(Publish("FWS new", from, problem)) << problem.str();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(script)));
    EXPECT_EQ(zentrix::testing::ReadFile(named), Bytes(3, 'n'));
  }
}

// The private files a writer killed mid-way leaves: ".<name>.<12 hex digits>~".
bool IsPrivateName(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.size() > 2 && name.front() == '.' && name.back() == '~';
}

TEST_F(PagePublishTest, AKillBeforeThePlacingLeavesTheOldPublishAndTheNextOneRemovesWhatItLeft) {
  CString problem;
  Files old;
  ASSERT_TRUE(PublishTheOldOne(old));
  const fs::path next = MakePlayerFiles(root / "b", 'b', "b.wasm.js", 4000);
  // Killed at each write and at each keeping aside of an old file (6 files: 12 steps).
  for (int killAt = 0; killAt < 12; ++killAt) {
    SCOPED_TRACE(killAt);
    EXPECT_EXIT(
        {
          int calls = 0;
          CPublishSet::SetFaultForTesting([&](std::string_view, const std::string&) {
            if (calls++ == killAt) ::raise(SIGKILL);
            return 0;
          });
          CString lost;
          Publish("FWS new", next, lost);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    Files seen = zentrix::testing::FilesUnder(site);
    std::erase_if(seen, [](const auto& file) { return IsPrivateName(file.first); });
    EXPECT_TRUE(seen == old) << "the old publish changed";
  }
  ASSERT_TRUE(Publish("FWS new", next, problem)) << problem.str();
  for (const auto& [name, bytes] : zentrix::testing::FilesUnder(site))
    EXPECT_FALSE(IsPrivateName(name)) << name << " was left";
  EXPECT_EQ(zentrix::testing::FilesUnder(site).at("menu.swf"), Bytes({'F', 'W', 'S', ' ', 'n', 'e', 'w'}));
}

TEST_F(PagePublishTest, AFullDiskLeavesTheOldPublishAndTheFirstPublishLeavesNothing) {
  CString problem;
  // No publish yet: nothing is left of one that fails, not even the player folder.
  const fs::path big = MakePlayerFiles(root / "big", 'x', "x.wasm.js", 200000);
  {
    zentrix::testing::FileSizeLimit full(100000);
    EXPECT_FALSE(Publish("FWS first", big, problem));
  }
  EXPECT_TRUE(zentrix::testing::FilesUnder(site).empty());
  Files old;
  ASSERT_TRUE(PublishTheOldOne(old));
  const fs::path next = MakePlayerFiles(root / "b", 'b', "b.wasm.js", 200000);
  {
    zentrix::testing::FileSizeLimit full(100000);
    EXPECT_FALSE(Publish("FWS new", next, problem));
  }
  EXPECT_FALSE(problem.IsEmpty());
  EXPECT_TRUE(zentrix::testing::FilesUnder(site) == old);
}

// A name as long as the folder takes: the old file is kept aside under a shortened private name.
// A set given up in a folder where nothing may be removed (append-only) keeps the folders it made
// there as well as its files: each is named. Before, a folder made for the player's files stayed,
// empty and unnamed, under a message that said none of the files was written.
TEST_F(PagePublishTest, AFolderMadeForASetThatCannotBeRemovedIsNamed) {
  const fs::path folder = site / "made" / "player";
  CPublishSet::SetFaultForTesting(
      [](std::string_view step, const std::string&) { return step == "remove" ? EPERM : 0; });
  std::vector<menu::LeftBehindFile> left;
  {
    CPublishSet set;
    CString problem;
    ASSERT_TRUE(set.MakeFolder(folder.string(), problem)) << problem.str();
    left = set.Discard();
  }
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].path, folder.string() + "/");
  EXPECT_EQ(left[1].path, (site / "made").string() + "/");
  EXPECT_EQ(left[0].osError, EPERM);
  CPublishSet::SetFaultForTesting({});
  {
    CPublishSet set;
    CString problem;
    ASSERT_TRUE(set.MakeFolder((site / "gone").string(), problem));
    EXPECT_TRUE(set.Discard().empty());
  }
  EXPECT_FALSE(fs::exists(site / "gone"));
}

TEST_F(PagePublishTest, AFileOfTheLongestNameIsReplacedWithAWayBack) {
  const fs::path target = site / (std::string(250, 'n') + ".swf");
  zentrix::testing::WriteFile(target, Bytes(5, 'o'));
  CString problem;
  {
    CPublishSet set;
    ASSERT_TRUE(set.Add(target.string(), "new", problem)) << problem.str();
    ASSERT_TRUE(set.Place(problem)) << problem.str();
  }
  const Files files = zentrix::testing::FilesUnder(site);
  ASSERT_EQ(files.size(), 1u) << "a private file was left";
  EXPECT_EQ(files.begin()->second, Bytes({'n', 'e', 'w'}));
}

TEST_F(PagePublishTest, WriteHtmlPageReplacesAnOldPageWholeOnlyWhenTheSetIsPlaced) {
  const fs::path page = site / "site.html";
  zentrix::testing::WriteFile(page, Bytes(20000, 'o'));
  HtmlPageSource source;
  source.swfPath = (site / "site.swf").string().c_str();
  source.stageWidth = 300;
  source.stageHeight = 400;
  source.backgroundColor = 0x0000FF;
  const std::string built = BuildHtmlPage(source).str();
  CString problem;
  {
    CPublishSet set;
    ASSERT_TRUE(WriteHtmlPage(set, page.string().c_str(), source, problem)) << problem.str();
    EXPECT_EQ(zentrix::testing::FilesUnder(site).at(page.filename().string()), Bytes(20000, 'o'));
    ASSERT_TRUE(set.Place(problem)) << problem.str();
  }
  const Files files = zentrix::testing::FilesUnder(site);
  ASSERT_EQ(files.size(), 1u) << "a private file was left";
  EXPECT_EQ(files.begin()->second, Bytes(built.begin(), built.end()));
  EXPECT_NE(built.find("width=\"300\" height=\"400\" id=\"site.swf\""), std::string::npos);

  // A page that cannot be written says where: a folder stands at its name.
  fs::create_directories(site / "taken.html" / "inside");
  CPublishSet set;
  const bool written =
      WriteHtmlPage(set, (site / "taken.html").string().c_str(), source, problem) && set.Place(problem);
  EXPECT_FALSE(written);
  EXPECT_FALSE(problem.IsEmpty());
}

TEST_F(PagePublishTest, MissingPlayerFilesOrAnUnreadableMovieRefuseThePublish) {
  CString problem;
  Files old;
  ASSERT_TRUE(PublishTheOldOne(old));
  EXPECT_FALSE(Publish("FWS new", root / "nothing", problem));
  EXPECT_NE(problem.Find("web player files are missing"), -1) << problem.str();
  EXPECT_FALSE(Publish("", root / "a" / "player", problem));
  EXPECT_NE(problem.Find("Cannot read the movie"), -1) << problem.str();
  EXPECT_TRUE(zentrix::testing::FilesUnder(site) == old);
}

}  // namespace
}  // namespace zentrix::editor
