// Export SWF, Publish and the end of build jobs (0x467) over a headless frame: the files written,
// what the window is asked to show or open, and the jobs whose results are no longer wanted.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/frame_commands.h"
#include "editor/commands/frame_strings.h"
#include "editor/commands/mounted_file_system.h"
#include "editor/commands/save_folders.h"
#include "editor/commands/save_paths.h"
#include "editor/publish/label_faces.h"
#include "editor/publish/player_folder.h"
#include "editor/tests/commands_fixture.h"
#include "menu/builder/menu_builder.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/build_worker.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;
using testing::ReadBytes;
using testing::ScriptedWindow;

class CommandsExport : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ApplyTemplate());
    ASSERT_TRUE(WaitForJobs());
    window.previews.clear();
  }
  std::optional<testing::SmallPlayerFiles> player{std::in_place};
};

bool IsSwf(const std::filesystem::path& path) {
  const auto bytes = ReadBytes(path);
  if (bytes.size() < 8) return false;
  return (bytes[0] == 'F' || bytes[0] == 'C') && bytes[1] == 'W' && bytes[2] == 'S';
}

TEST(CommandsSavePaths, DefaultExtensionIsAddedOnlyToANameWithoutOne) {
  const struct {
    const char* path;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/out/menu", "*.swf", "/out/menu.swf"},
      {"/out/menu.swf", "*.swf", "/out/menu.swf"},
      {"/out/menu.SWF", "*.swf", "/out/menu.SWF"},
      {"/out.d/menu", "*.html", "/out.d/menu.html"},
      {"/out/menu.htm", "*.html", "/out/menu.htm"},
      {"menu", ".vqz", "menu.vqz"},
      {"/out/menu", "", "/out/menu"},
      {"", "*.swf", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithDefaultExtension(c.path, c.extension), CString(c.expected)) << c.path << " " << c.extension;
}

// What a save dialog's name stands for decides what is asked: nothing for a new name, whether to
// replace a file (or a link to one), and for a pipe, a device or a folder one message naming it and
// why, never the question about replacing a file; nothing is opened or changed. Before, the
// dialog asked "already exists. Replace?" of a pipe as of a file.
TEST(CommandsSavePaths, OnlyAFileIsAskedAboutAndWhatIsNotOneIsRefusedByName) {
  const std::filesystem::path folder = zentrix::testing::OutputDir() / "targets";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "folder.vqz");
  std::ofstream(folder / "file.vqz") << "mine";
  std::filesystem::create_symlink(folder / "file.vqz", folder / "link.vqz");
  ASSERT_EQ(::mkfifo((folder / "pipe.vqz").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", folder / "device.vqz");
  const struct {
    const char* name;
    int answer;  // 0: no box expected
    bool confirmed;
    const char* told;  // in the box, after the path
  } cases[] = {
      {"new.vqz", 0, true, nullptr},
      {"file.vqz", IDYES, true, " already exists.\nDo you want to replace it?"},
      {"file.vqz", IDNO, false, " already exists.\nDo you want to replace it?"},
      {"link.vqz", IDYES, true, " already exists.\nDo you want to replace it?"},
      {"pipe.vqz", IDOK, false,
       " cannot be written: it is not a regular file (a pipe, a device or a socket)"},
      {"device.vqz", IDOK, false,
       " cannot be written: it is not a regular file (a pipe, a device or a socket)"},
      {"folder.vqz", IDOK, false, " cannot be written: it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(c.answer));
    ui::ScriptedResponder boxes;
    if (c.answer != 0) boxes.Answer(c.answer);
    const std::filesystem::path path = folder / c.name;
    EXPECT_EQ(ConfirmSaveTarget(CString(path.string())), c.confirmed);
    if (c.told == nullptr) {
      EXPECT_TRUE(boxes.Texts().empty());
      continue;
    }
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].rfind(path.string() + c.told, 0), 0u) << boxes.Texts()[0];
    const bool question = c.answer != IDOK;
    EXPECT_EQ(boxes.Requests()[0].type & 0xF, question ? MB_YESNO : MB_OK);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.vqz"));
  EXPECT_EQ(testing::ReadBytes(folder / "file.vqz").size(), 4u);
}

TEST_F(CommandsExport, ExportWritesTheChosenFileAndShowsIt) {
  const std::filesystem::path target = Out() / "exported";  // no extension: ".swf" is added
  std::filesystem::remove(target.string() + ".swf");
  window.savePaths.push_back(target.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_EQ(window.saveRequests.size(), 1u);
  const FileDialogRequest& request = window.saveRequests[0];
  EXPECT_EQ(request.title, CString("Export"));
  EXPECT_EQ(request.filter, CString("Zentrix Project(*.swf)|*.swf||"));
  EXPECT_EQ(request.initialName, CString("Untitled.swf"));
  EXPECT_EQ(request.defaultExtension, CString("*.swf"));
  ASSERT_EQ(frame.Builder()->Jobs().size(), 1u);
  EXPECT_FALSE(frame.Builder()->Jobs()[0]->IsPublish());

  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 1u) << "an export is shown in the preview";
  EXPECT_EQ(window.previews[0], target.string() + ".swf");
  EXPECT_TRUE(IsSwf(target.string() + ".swf"));
  EXPECT_TRUE(window.shellOpened.empty());
}

TEST_F(CommandsExport, CancellingTheExportDialogStartsNothing) {
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));  // no answer queued: cancelled
  EXPECT_EQ(window.saveRequests.size(), 1u);
  EXPECT_TRUE(frame.Builder()->Jobs().empty());
  EXPECT_EQ(frame.Editor().History().Count(), 1);
  EXPECT_FALSE(frame.Document().IsModified());
}

TEST_F(CommandsExport, PublishWritesThePageAndTheMovieAndOpensThePage) {
  const std::filesystem::path page = Out() / "published.htm";
  const std::filesystem::path movie = Out() / "published.swf";
  std::filesystem::remove(page);
  std::filesystem::remove(movie);
  window.savePaths.push_back(page.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_EQ(window.saveRequests.size(), 1u);
  EXPECT_EQ(window.saveRequests[0].title, CString("Publish"));
  EXPECT_EQ(window.saveRequests[0].filter, CString("All formats(*.htm;*.html)|*.htm;*.html||"));
  EXPECT_TRUE(window.saveRequests[0].initialName.IsEmpty());
  EXPECT_EQ(window.saveRequests[0].defaultExtension, CString("*.html"));
  EXPECT_EQ(frame.IsPublishing(), 0);
  EXPECT_EQ(frame.PublishedPagePath(), CString(page.string().c_str()));
  EXPECT_EQ(frame.PublishedMoviePath(), CString(movie.string().c_str()));
  ASSERT_EQ(frame.Builder()->Jobs().size(), 1u);
  EXPECT_TRUE(frame.Builder()->Jobs()[0]->IsPublish());

  ASSERT_TRUE(WaitForJobs());
  EXPECT_TRUE(IsSwf(movie));
  const auto html = ReadBytes(page);
  EXPECT_NE(std::string(html.begin(), html.end()).find("published.swf"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(Out() / "published.swf.js"));
  EXPECT_TRUE(std::filesystem::is_regular_file(Out() / kPagePlayerFolder / "small.wasm.js"));
  ASSERT_EQ(window.shellOpened.size(), 1u);
  EXPECT_EQ(window.shellOpened[0], page.string());
  EXPECT_TRUE(window.previews.empty()) << "a publish is opened, not previewed";
}

// A '\' is a character of a Linux file name: Export and Publish write the files the user named,
// in the folder chosen, never into a folder named by the text before the '\'.
TEST_F(CommandsExport, ANameWithABackslashIsWrittenAsNamed) {
  const struct {
    int command;
    const char* chosen;
    std::vector<const char*> written;
  } cases[] = {
      {kIdCmdExportSwf, "q'b\\s.swf", {"q'b\\s.swf"}},
      {kIdCmdPublish, "q'b\\p.html", {"q'b\\p.html", "q'b\\p.swf", "q'b\\p.swf.js"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    window.savePaths.push_back((Out() / c.chosen).string().c_str());
    ASSERT_TRUE(RunFrameCommand(frame, c.command));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    for (const char* name : c.written) EXPECT_TRUE(std::filesystem::is_regular_file(Out() / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(Out() / "q'b"));
  }
  // The page plays the movie of its own name ("\\" escaped in the address).
  const auto html = ReadBytes(Out() / "q'b\\p.html");
  EXPECT_NE(std::string(html.begin(), html.end()).find("b%5Cp.swf"), std::string::npos);
}

TEST_F(CommandsExport, APublishThatCannotBeWrittenWholeLeavesTheOldOneAsItWas) {
  const std::filesystem::path site = Out() / "site";
  const std::filesystem::path page = site / "menu.html";
  std::filesystem::create_directories(site);
  window.savePaths.push_back(page.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.shellOpened.size(), 1u) << (boxes.Requests().empty() ? "" : boxes.Requests()[0].text);
  const auto old = zentrix::testing::FilesUnder(site);
  ASSERT_EQ(old.size(), 6u);  // the page, the movie, its script and three player files

  // Another menu and another player build, on a disk that takes 100,000 bytes to a file: the
  // module of 300,000 bytes (and the script with its faces) cannot be written.
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Changed";
    return true;
  }));
  ASSERT_TRUE(WaitForJobs());
  player.reset();
  player.emplace(300000, 'q');
  boxes.Answer(IDOK);
  window.savePaths.push_back(page.string().c_str());
  {
    zentrix::testing::FileSizeLimit full(100000);
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
    ASSERT_TRUE(WaitForJobs());
  }
  EXPECT_EQ(window.shellOpened.size(), 1u) << "a failed publish opens no page";
  ASSERT_FALSE(boxes.Requests().empty());
  // The publish is told by its page, and the file that could not be written by its own path.
  EXPECT_EQ(boxes.Requests().back().text.rfind("The menu could not be published to " + page.string(), 0), 0u)
      << boxes.Requests().back().text;
  EXPECT_NE(boxes.Requests().back().text.find("Cannot write " + site.string()), std::string::npos)
      << boxes.Requests().back().text;
  EXPECT_TRUE(zentrix::testing::FilesUnder(site) == old)
      << "every file of the old publish is as it was, and nothing more";

  // With room, the next publish replaces every file, the old player build's module included.
  window.savePaths.push_back(page.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.shellOpened.size(), 2u);
  const auto now = zentrix::testing::FilesUnder(site);
  ASSERT_EQ(now.size(), old.size());
  for (const char* name :
       {"menu.swf", "menu.swf.js", "zentrix-player/page.js", "zentrix-player/small.wasm.js"})
    EXPECT_NE(now.at(name), old.at(name)) << name;
  EXPECT_EQ(now.at("menu.html"), old.at("menu.html"));
}

TEST_F(CommandsExport, APublishedPageCarriesOnlyTheFacesItsLabelsDrawIn) {
  // Ocean's labels: Arial, bold and regular. Its movie names more (the player's defaults, the
  // text field face): the page carries none of those, nor Arial's italic faces.
  EXPECT_EQ(MenuLabelFaces(frame.MenuData()),
            (std::vector<flashplayer::WantedFace>{{"Arial", true, false}, {"Arial", false, false}}));
  window.savePaths.push_back((Out() / "faces.html").string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_TRUE(WaitForJobs());
  const auto bytes = ReadBytes(Out() / "faces.swf.js");
  std::istringstream script(std::string(bytes.begin(), bytes.end()));
  std::set<std::string> carried;  // the font files named in the script's notices
  for (std::string line; std::getline(script, line);) {
    const std::size_t colon = line.find(".ttf: ");
    if (line.rfind("// ", 0) == 0 && colon != std::string::npos) carried.insert(line.substr(3, colon + 1));
  }
  EXPECT_EQ(carried, (std::set<std::string>{"LiberationSans-Bold.ttf", "LiberationSans-Regular.ttf"}));
}

TEST_F(CommandsExport, EveryPublishOpensItsOwnPage) {
  const std::filesystem::path first = Out() / "first.html";
  const std::filesystem::path second = Out() / "second.html";
  window.savePaths.push_back(first.string().c_str());
  window.savePaths.push_back(second.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  ASSERT_EQ(frame.Builder()->Jobs().size(), 2u);
  EXPECT_FALSE(frame.Builder()->Jobs()[0]->IsCancelled()) << "the user asked for both";
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(window.shellOpened, (std::vector<std::string>{first.string(), second.string()}));
  EXPECT_TRUE(IsSwf(Out() / "first.swf"));
  EXPECT_TRUE(IsSwf(Out() / "second.swf"));
}

TEST_F(CommandsExport, EditsCancelPreviewsButNeverAnExportOrPublish) {
  const std::filesystem::path exported = Out() / "exported-while-editing.swf";
  const std::filesystem::path page = Out() / "while-editing.html";
  window.savePaths.push_back(exported.string().c_str());
  window.savePaths.push_back(page.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
  for (const char* text : {"One", "Two", "Three"})
    ASSERT_TRUE(frame.Editor().Edit([text](CMenuData& data) {
      data.root->next->text = text;
      return true;
    }));
  const auto& jobs = frame.Builder()->Jobs();
  ASSERT_EQ(jobs.size(), 5u);
  EXPECT_FALSE(jobs[0]->IsCancelled());
  EXPECT_FALSE(jobs[1]->IsCancelled());
  EXPECT_TRUE(jobs[2]->IsCancelled());
  EXPECT_TRUE(jobs[3]->IsCancelled());
  EXPECT_FALSE(jobs[4]->IsCancelled());
  std::vector<std::string> cancelledPreviews = {jobs[2]->GetOutputPath().str(),
                                                jobs[3]->GetOutputPath().str()};
  const std::string lastPreview = frame.Builder()->GetPreviewPath().str();
  ASSERT_TRUE(WaitForJobs());
  EXPECT_TRUE(IsSwf(exported));
  EXPECT_TRUE(IsSwf(Out() / "while-editing.swf"));
  EXPECT_EQ(window.shellOpened, std::vector<std::string>{page.string()});
  EXPECT_EQ(window.previews, (std::vector<std::string>{exported.string(), lastPreview}));
  // Previews that are not shown leave no file; the one on show stays.
  for (const std::string& path : cancelledPreviews) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(lastPreview));
  EXPECT_EQ(frame.ShownPreview(), CString(lastPreview.c_str()));
}

TEST_F(CommandsExport, TheShownPreviewStaysUntilTheNextOneIsShown) {
  const std::string first = frame.ShownPreview().str();
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "Renamed";
    return true;
  }));
  EXPECT_TRUE(std::filesystem::exists(first)) << "the window may still read it";
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_NE(window.previews[0], first) << "every build writes its own file";
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(std::filesystem::exists(window.previews[0]));
}

// An export or publish ends as the user asked also when another document took its menu's place
// meanwhile (a template applied, a project opened, File/New): the movie is written and the page
// opened, but the export's movie is never shown in the preview of the document open now, which
// shows only its own; the status bar names the file and the document it was made from. Before, the
// export's movie took the new document's preview.
TEST_F(CommandsExport, AnExportOfAReplacedMenuIsWrittenButNotShownOverTheOpenOne) {
  const std::filesystem::path project = Out() / "other.vqz";
  ASSERT_TRUE(frame.Document().OnSaveDocument(project.string().c_str()));
  ASSERT_TRUE(WaitForJobs());
  const struct {
    const char* name;
    std::function<bool()> replace;
  } roads[] = {
      {"template applied", [&] { return ApplyTemplate("Ember", 2); }},
      {"project opened", [&] { return frame.Document().OnOpenDocument(project.string().c_str()); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    const std::filesystem::path exported = Out() / "replaced.swf";
    const std::filesystem::path page = Out() / "replaced.html";
    std::filesystem::remove(exported);
    window.savePaths.push_back(exported.string().c_str());
    window.savePaths.push_back(page.string().c_str());
    window.previews.clear();
    window.shellOpened.clear();
    const std::string from = frame.Document().GetTitle().str();
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
    // Another document replaces the menu while both are still building (or their messages wait).
    ASSERT_TRUE(road.replace());
    const std::string preview = frame.Builder()->GetPreviewPath().str();
    ASSERT_TRUE(WaitForJobs());
    TearDown();  // every message of the replaced builder's jobs handled
    EXPECT_TRUE(IsSwf(exported));
    EXPECT_EQ(window.shellOpened, std::vector<std::string>{page.string()});
    EXPECT_EQ(window.previews, std::vector<std::string>{preview})
        << "only the open document's preview is shown";
    std::vector<std::string> results;
    for (const auto& status : window.buildStatuses)
      if (status.text.starts_with("Exported to ")) results.push_back(status.text);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), "Exported to " + exported.string() + " (from " + from + ")");
  }
}

TEST_F(CommandsExport, AFailedBuildIsReportedWithItsReasonAndTheEditorGoesOn) {
  const auto previous =
      menu::SetJobEmitterFactory([](CSWFExportContext&) -> std::unique_ptr<menu::JobEmitter> {
        throw std::runtime_error("a broken face");
      });
  window.savePaths.push_back((Out() / "broken.swf").string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  menu::SetJobEmitterFactory(previous);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("a broken face"), std::string::npos) << boxes.Texts()[0];
  EXPECT_TRUE(window.previews.empty());
  // The next build works.
  ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
    data.root->next->text = "After";
    return true;
  }));
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(window.previews.size(), 1u);
}

TEST_F(CommandsExport, ClosingWithBuildsRunningStopsAndFreesThem) {
  // A frame of its own, destroyed while an export and a preview are on their way.
  ScriptedWindow other;
  auto closing = std::make_unique<CMainFrameLogic>(other, testing::ProgramFolder().string().c_str());
  closing->SetTemplateIdentity(1, 1, "Standard\\Ocean");
  ASSERT_TRUE(closing->LoadTemplate(testing::TemplateFolder("Ocean"), false));
  other.savePaths.push_back((Out() / "at-close.swf").string().c_str());
  ASSERT_TRUE(RunFrameCommand(*closing, kIdCmdExportSwf));
  closing.reset();
  EXPECT_EQ(menu::PendingBuildJobs(), 0) << "no build outlives the window";
  // Their end messages go nowhere; the jobs were freed with the frame (the leak check holds the rest).
  queue.Drain();
  EXPECT_TRUE(other.previews.empty());
}

// Holds the build worker in Emit until opened, then writes a small file: an export that is still
// being written.
struct HeldBuild {
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline bool open = false;
  static inline bool entered = false;

  static void Open() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    changed.notify_all();
  }
  // Opens the worker's way when the test ends, however it ends.
  struct OpenAtEnd {
    ~OpenAtEnd() { Open(); }
  };
};

class HeldEmitter : public menu::JobEmitter {
 public:
  bool Emit() override {
    std::unique_lock lock(HeldBuild::mutex);
    HeldBuild::entered = true;
    HeldBuild::changed.notify_all();
    HeldBuild::changed.wait(lock, [] { return HeldBuild::open; });
    return true;
  }
  int Write(const char* path) override {
    std::ofstream(path, std::ios::binary) << "FWS";
    return 1;
  }
};

// Exports to `target` with every build held in Emit until HeldBuild::Open (or the test's end);
// answers once the export has entered it. The previous emitter maker is put back by the caller.
class CommandsExportHeld : public CommandsExport {
 protected:
  void StartHeldExport(const std::filesystem::path& target) {
    HeldBuild::open = false;
    HeldBuild::entered = false;
    previous = menu::SetJobEmitterFactory([](CSWFExportContext&) -> std::unique_ptr<menu::JobEmitter> {
      return std::make_unique<HeldEmitter>();
    });
    std::filesystem::remove(target);
    window.savePaths.push_back(target.string().c_str());
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
    std::unique_lock lock(HeldBuild::mutex);
    ASSERT_TRUE(
        HeldBuild::changed.wait_for(lock, std::chrono::seconds(60), [] { return HeldBuild::entered; }));
  }

  const HeldBuild::OpenAtEnd openAtEnd;
  menu::JobEmitterFactory previous = nullptr;
};

TEST_F(CommandsExportHeld, ClosingWhileAnExportIsWrittenAsksFirst) {
  const std::filesystem::path target = Out() / "still-writing.swf";
  ASSERT_NO_FATAL_FAILURE(StartHeldExport(target));

  // No: the window stays and the export goes on. Yes: the window may close.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  EXPECT_FALSE(frame.OnClose());
  EXPECT_TRUE(frame.OnClose());
  ASSERT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.Texts()[0], "The movie is still being written to " + target.string() +
                                  ".\n\nClose anyway? It will not be written.");
  EXPECT_EQ(boxes.Requests()[0].type, MB_YESNO | MB_ICONEXCLAMATION);

  HeldBuild::Open();
  ASSERT_TRUE(WaitForJobs());
  menu::SetJobEmitterFactory(previous);
  EXPECT_TRUE(std::filesystem::exists(target));
  // Once written, closing asks nothing more.
  EXPECT_TRUE(frame.OnClose());
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

TEST_F(CommandsExportHeld, ClosingAsksAlsoForTheExportOfAMenuSinceReplaced) {
  const std::filesystem::path target = Out() / "replaced-menu.swf";
  ASSERT_NO_FATAL_FAILURE(StartHeldExport(target));
  // Another template replaces the menu and its builder; the export is still being written.
  ASSERT_TRUE(ApplyTemplate("Ember"));
  frame.Document().SetModifiedFlag(false);
  ASSERT_EQ(menu::OrphanBuildJobs().size(), 1u);

  boxes.Answer(IDNO);
  EXPECT_FALSE(frame.OnClose());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "The movie is still being written to " + target.string() +
                                  ".\n\nClose anyway? It will not be written.");

  // The window stayed: the export is written, and then closing asks nothing.
  HeldBuild::Open();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!menu::OrphanBuildJobs().empty() && std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WaitForJobs());
  menu::SetJobEmitterFactory(previous);
  EXPECT_TRUE(menu::OrphanBuildJobs().empty());
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_TRUE(frame.OnClose());
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(CommandsExport, AMovieThatCannotBeWrittenIsReportedAndNeverShown) {
  const std::filesystem::path target = Out() / "no-such-folder" / "menu.swf";
  window.savePaths.push_back(target.string().c_str());
  ASSERT_TRUE(RunFrameCommand(frame, kIdCmdExportSwf));
  ASSERT_TRUE(WaitForJobs());
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(window.previews.empty());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0].rfind("The movie could not be written to " + target.string() + ".", 0), 0u)
      << boxes.Texts()[0];
}

// Export and Publish into a folder that takes no file (the system's devices, kept in memory only;
// its own state, /proc and /sys; a folder this user may not write in; a link to such a folder) are
// told as Save As tells them, by file and folder, before any movie is built: nothing is started and
// nothing is written. Before, the movie was built first and the box said only that it "could not be
// written" (with the system's word for why), and the administrator's export into /dev was written.
TEST_F(CommandsExport, ExportAndPublishIntoAFolderThatTakesNoFileNameItBeforeBuilding) {
  const std::filesystem::path closed = Out() / "closed";
  std::filesystem::create_directories(closed);
  std::filesystem::permissions(closed,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::filesystem::path toDevices = Out() / "to devices";
  std::filesystem::remove(toDevices);
  std::filesystem::create_symlink("/dev", toDevices);
  struct Folder {
    std::filesystem::path folder;
    const char* told;  // after "<path> cannot be <word>: "
  };
  std::vector<Folder> folders = {
      {"/dev", "the folder /dev holds the system's devices, not files.\nChoose another folder."},
      {toDevices, nullptr},
      {"/proc", "no file can be made in the folder /proc ("},
      {"/sys", "no file can be made in the folder /sys ("},
  };
  // The administrator writes in any folder of a disk.
  if (::geteuid() != 0) folders.push_back({closed, nullptr});
  const struct {
    UINT command;
    const char* word;
    const char* extension;
  } uses[] = {{kIdCmdExportSwf, "exported", ".swf"}, {kIdCmdPublish, "published", ".html"}};
  for (const auto& use : uses) {
    for (const Folder& each : folders) {
      SCOPED_TRACE(std::string(use.word) + " into " + each.folder.string());
      const std::filesystem::path chosen = each.folder / "zentrix-refused-menu";
      const std::filesystem::path path = chosen.string() + use.extension;
      const std::string told =
          each.told
              ? each.told
              : (each.folder == toDevices ? "the folder " + toDevices.string() + " holds the system's devices"
                                          : "no file can be made in the folder " + closed.string() + " (");
      window.savePaths.push_back(chosen.string().c_str());  // the extension is added
      window.buildStatuses.clear();
      const std::size_t before = boxes.Texts().size();
      boxes.Answer(IDOK);
      ASSERT_TRUE(RunFrameCommand(frame, use.command));
      EXPECT_TRUE(frame.Builder()->Jobs().empty()) << "no build is started";
      ASSERT_TRUE(WaitForJobs());
      ASSERT_EQ(boxes.Texts().size(), before + 1);
      const std::string text = boxes.Texts().back();
      EXPECT_EQ(text.rfind(path.string() + " cannot be " + use.word + ": " + told, 0), 0u) << text;
      EXPECT_EQ(boxes.Requests().back().type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
      EXPECT_TRUE(window.buildStatuses.empty());
      EXPECT_TRUE(window.shellOpened.empty());
      std::error_code error;
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path, error)));
      std::filesystem::remove(path, error);  // a build that wrote it anyway leaves no file in /dev
      std::filesystem::remove(std::filesystem::path(path).replace_extension(".swf"), error);
    }
  }
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// Save As, Export and Publish into a folder of a file system mounted read-only, as the table of
// mounts says (here a table written for the test: the folder "read only" mounted read-only over a
// disk that takes files), are told before anything is written, by file and folder and the system's
// reason. A folder beside it whose name only starts alike is on the disk, and is not refused.
// Before, the table's read-only mounts were never looked at.
TEST_F(CommandsExport, AFolderMountedReadOnlyIsNamedBeforeAnythingIsWritten) {
  namespace fs = std::filesystem;
  const fs::path readOnly = Out() / "read only";
  const fs::path alike = Out() / "read only2";
  fs::remove_all(readOnly);
  fs::create_directories(readOnly);
  fs::create_directories(alike);
  struct stat folder {};
  ASSERT_EQ(::stat(readOnly.c_str(), &folder), 0);
  const std::string device =
      std::to_string(major(folder.st_dev)) + ":" + std::to_string(minor(folder.st_dev));
  std::string escaped = fs::canonical(readOnly).string();  // as the table writes a space
  escaped.replace(escaped.find(' '), 1, "\\040");
  const fs::path table = Out() / "mountinfo";
  std::ofstream(table) << "20 1 " << device << " / / rw,relatime shared:1 - ext4 /dev/disk rw\n"
                       << "21 20 " << device << " /kept " << escaped
                       << " ro,relatime shared:1 - ext4 /dev/disk rw\n"
                       << "22 1 0:21 / /proc rw,relatime - proc proc rw\n";
  SetMountTableForTesting(table.string());
  struct SystemTableAfter {
    ~SystemTableAfter() { SetMountTableForTesting({}); }
  } systemTableAfter;

  EXPECT_FALSE(TellFolderTakesNoFile(CString((alike / "menu.swf").string()), kExportedWord));
  const struct {
    UINT command;
    const char* word;
    const char* chosen;
  } uses[] = {
      {kIdCmdFileSaveAs, "saved", "menu.vqz"},
      {kIdCmdExportSwf, "exported", "menu.swf"},
      {kIdCmdPublish, "published", "menu.html"},
  };
  for (const auto& use : uses) {
    SCOPED_TRACE(use.word);
    const fs::path path = readOnly / use.chosen;
    window.savePaths.push_back(path.string().c_str());
    const std::size_t before = boxes.Texts().size();
    boxes.Answer(IDOK);
    ASSERT_TRUE(RunFrameCommand(frame, use.command));
    EXPECT_TRUE(frame.Builder()->Jobs().empty()) << "no build is started";
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(boxes.Texts().size(), before + 1);
    EXPECT_EQ(boxes.Texts().back(), path.string() + " cannot be " + use.word +
                                        ": no file can be made in the folder " + readOnly.string() +
                                        " (Read-only file system).\nChoose another folder.");
    EXPECT_TRUE(fs::is_empty(readOnly));
    EXPECT_TRUE(window.shellOpened.empty());
  }
  EXPECT_TRUE(frame.Document().GetPathName().IsEmpty());
}

// A publish whose movie is made but a file or folder that goes with it cannot be written says so
// under a heading about the publish, naming that file and why, and not as if the movie had failed;
// the status bar says the same. Before, both spoke of the movie.
TEST_F(CommandsExport, APublishThatCannotWriteAFileBesideTheMovieNamesThatFile) {
  const struct {
    const char* name;
    const char* file;  // what stands in the way, beside the page
    bool pipe;
    const char* reason;
  } cases[] = {
      {"the movie's script is a pipe", "site.swf.js", true, "not a regular file"},
      {"a file has the player folder's name", kPagePlayerFolder, false, "not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = Out() / "beside";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path page = folder / "site.html";
    const std::filesystem::path blocking = folder / c.file;
    if (c.pipe)
      ASSERT_EQ(::mkfifo(blocking.c_str(), 0600), 0);
    else
      std::ofstream(blocking) << "mine";
    const std::size_t told = boxes.Texts().size();
    window.buildStatuses.clear();
    boxes.Answer(IDOK);
    window.savePaths.push_back(page.string().c_str());
    ASSERT_TRUE(RunFrameCommand(frame, kIdCmdPublish));
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(boxes.Texts().size(), told + 1);
    const std::string text = boxes.Texts().back();
    EXPECT_EQ(text.rfind("The menu could not be published to " + page.string(), 0), 0u) << text;
    EXPECT_EQ(text.find("The movie could not be written"), std::string::npos) << text;
    EXPECT_NE(text.find(blocking.string() + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    ASSERT_FALSE(window.buildStatuses.empty());
    EXPECT_EQ(window.buildStatuses.back().text,
              "Publish failed: the menu could not be published to " + page.string());
    EXPECT_FALSE(std::filesystem::exists(folder / "site.swf"));
    EXPECT_TRUE(window.shellOpened.empty());
    std::filesystem::remove_all(folder);
  }
}

// Export and Publish into a folder where files can be made but not renamed over or removed
// (append-only), here as the system would answer in one: every private file written for the
// movie, its page and what goes with them stays, and the failure names each of them, as Save
// names its own. Before, they stayed without a word.
TEST_F(CommandsExport, AnExportOrPublishWhosePrivateFilesCannotBeRemovedNamesThem) {
  namespace fs = std::filesystem;
  const struct {
    UINT command;
    const char* chosen;
    const char* head;
  } uses[] = {
      {kIdCmdExportSwf, "menu.swf", "The movie could not be written to "},
      {kIdCmdPublish, "menu.html", "The menu could not be published to "},
  };
  struct NoFaultsAfter {
    ~NoFaultsAfter() { win32::SetSiblingTempFaultForTesting(nullptr); }
  } noFaultsAfter;
  for (const auto& use : uses) {
    SCOPED_TRACE(use.chosen);
    const fs::path folder = Out() / "append only";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string inFolder = folder.string() + "/";
    win32::SetSiblingTempFaultForTesting([&inFolder](std::string_view, const std::string& file) {
      return file.starts_with(inFolder) ? EPERM : 0;
    });
    const std::size_t told = boxes.Texts().size();
    boxes.Answer(IDOK);
    window.savePaths.push_back((folder / use.chosen).string().c_str());
    ASSERT_TRUE(RunFrameCommand(frame, use.command));
    ASSERT_TRUE(WaitForJobs());
    win32::SetSiblingTempFaultForTesting(nullptr);
    std::vector<fs::path> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) left.push_back(entry.path());
    ASSERT_FALSE(left.empty()) << "the private files stay";
    ASSERT_EQ(boxes.Texts().size(), told + 1);
    const std::string text = boxes.Texts().back();
    EXPECT_EQ(text.rfind(use.head + (folder / use.chosen).string(), 0), 0u) << text;
    // One file in a sentence of its own; more, a line each, after why the build failed.
    for (const fs::path& file : left) {
      EXPECT_EQ(file.filename().string().rfind(".", 0), 0u) << file << " is a private file";
      const std::string named = left.size() == 1 ? std::string(kProjectLeftBehind) + file.string() +
                                                       ": it could not be removed (Operation not permitted)."
                                                 : "\n" + file.string() + " (Operation not permitted)";
      EXPECT_NE(text.find(named), std::string::npos) << file << " is named in:\n" << text;
    }
    EXPECT_NE(text.find("\n\n" +
                        std::string(left.size() == 1 ? kProjectLeftBehind : "The files written for it stay")),
              std::string::npos)
        << text;
    EXPECT_TRUE(window.shellOpened.empty());
    EXPECT_TRUE(window.previews.empty());
  }
}

// A movie or page written whole that cannot take its file's place is told by the step and by what
// refused: the folder, when it would let no file go (append-only, here as the system answers in
// one: neither the rename nor the removal of a private file), or the file there (unchangeable: only
// its rename is refused; read-only to a user who is not the administrator). The old files keep their
// bytes. Before, the box said only "Operation not permitted" or "Cannot write <file>: ...", and a
// read-only movie "The file could not be written.", naming no one.
TEST_F(CommandsExport, AFileThatCannotTakeItsPlaceIsToldByWhatRefused) {
  namespace fs = std::filesystem;
  const fs::path folder = Out() / "refusing";
  const std::string takesNoName =
      " folder " + folder.string() + " does not let the file take its name (Operation not permitted)";
  const std::string takesNoPlace = " folder " + folder.string() +
                                   " does not let the new file take the place of the old one (Operation not "
                                   "permitted)";
  enum Refuser { kFolder, kFile, kReadOnly };
  const struct {
    const char* name;
    UINT command;
    const char* chosen;
    const char* existing;  // a file there before, or null
    Refuser refuser;
    std::string told;  // after the box's first paragraph
  } cases[] = {
      {"Export onto a movie, folder", kIdCmdExportSwf, "menu.swf", "menu.swf", kFolder,
       "The" + takesNoPlace + "."},
      {"Export to a new name, folder", kIdCmdExportSwf, "menu.swf", nullptr, kFolder,
       "The" + takesNoName + "."},
      {"Export onto a movie, the movie", kIdCmdExportSwf, "menu.swf", "menu.swf", kFile,
       "The file cannot be replaced (Operation not permitted)."},
      {"Export onto a read-only movie", kIdCmdExportSwf, "menu.swf", "menu.swf", kReadOnly,
       "The file cannot be replaced (Permission denied)."},
      {"Publish, folder", kIdCmdPublish, "site.html", nullptr, kFolder,
       "Cannot write " + (folder / "site.swf.js").string() + ": the" + takesNoName},
      {"Publish onto a page, the page", kIdCmdPublish, "site.html", "site.html", kFile,
       "Cannot write " + (folder / "site.html").string() +
           ": the file cannot be replaced (Operation not permitted)"},
      {"Publish onto a read-only page", kIdCmdPublish, "site.html", "site.html", kReadOnly,
       "Cannot write " + (folder / "site.html").string() +
           ": the file cannot be replaced (Permission denied)"},
  };
  struct NoFaultsAfter {
    ~NoFaultsAfter() { win32::SetSiblingTempFaultForTesting(nullptr); }
  } noFaultsAfter;
  // The administrator writes any file its permissions close.
  const bool administrator = ::geteuid() == 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refuser == kReadOnly && administrator) continue;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path existing = c.existing ? folder / c.existing : fs::path();
    if (c.existing) {
      std::ofstream(existing) << "the old file";
      if (c.refuser == kReadOnly) fs::permissions(existing, fs::perms::owner_read);
    }
    // Private files are named "." and the target's name: the folder refuses them all, the file
    // only the one that would take its place.
    const std::string privatePrefix = c.refuser == kFile
                                          ? (folder / ("." + std::string(c.existing) + ".")).string()
                                          : (folder / ".").string();
    win32::SetSiblingTempFaultForTesting(
        [&privatePrefix, refuser = c.refuser](std::string_view step, const std::string& file) {
          if (refuser == kReadOnly || !file.starts_with(privatePrefix)) return 0;
          return refuser == kFolder || step == "rename" ? EPERM : 0;
        });
    const std::size_t told = boxes.Texts().size();
    boxes.Answer(IDOK);
    window.savePaths.push_back((folder / c.chosen).string().c_str());
    ASSERT_TRUE(RunFrameCommand(frame, c.command));
    ASSERT_TRUE(WaitForJobs());
    win32::SetSiblingTempFaultForTesting(nullptr);
    ASSERT_EQ(boxes.Texts().size(), told + 1);
    const std::string text = boxes.Texts().back();
    const std::size_t paragraph = text.find("\n\n");
    ASSERT_NE(paragraph, std::string::npos) << text;
    EXPECT_EQ(text.substr(paragraph + 2, c.told.size()), c.told) << text;
    if (c.existing) {
      EXPECT_EQ(ReadBytes(existing),
                (std::vector<unsigned char>{'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'}));
    }
    EXPECT_TRUE(window.shellOpened.empty());
    if (c.refuser == kReadOnly) fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write);
  }
  fs::remove_all(folder);
}

TEST_F(CommandsExport, ANullJobMessageIsIgnored) {
  EXPECT_EQ(frame.HandleMessage(kBuildJobEndedMessage, 0, 0), 0);
  EXPECT_TRUE(window.previews.empty());
}

}  // namespace
}  // namespace zentrix::editor
