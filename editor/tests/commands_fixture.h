#pragma once
// A headless main frame for the command and document tests: the frame's logic over a scripted
// window (save and open answers queued, every call recorded), a manual message queue for 0x402
// and 0x467, and scripted message boxes. Templates come from the bundled set of the build's
// program folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/commands/frame_window.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/menu_editor.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/jobs/export_context.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor::testing {

class ScriptedWindow : public IFrameWindow {
 public:
  CString AskSavePath(const FileDialogRequest& request) override {
    saveRequests.push_back(request);
    return Next(savePaths);
  }
  CString AskOpenPath(const FileDialogRequest& request) override {
    openRequests.push_back(request);
    return Next(openPaths);
  }
  void OpenInShell(const CString& path) override { shellOpened.push_back(path.str()); }
  void ShowPreviewMovie(const PreviewMovie& movie) override {
    previews.push_back(movie.path.str());
    pageShows = movie.path.str();
    previewColour = movie.colourText.str();
    previewWidth = movie.width;
    previewHeight = movie.height;
    previewFaces = movie.faces;
    if (onPreviewMovie) onPreviewMovie(movie.path, movie.colourText, movie.width, movie.height);
  }
  void ShowPreviewNotice(const CString& text) override {
    notices.push_back(text.str());
    pageShows = text.str();
    if (onPreviewNotice) onPreviewNotice(text);
  }
  void ShowPickerPage() override { ++pickerShown; }
  void ApplySelectedTemplate() override {
    ++applyRequests;
    if (onApply) onApply();
  }
  void ShowHelp() override { ++helpShown; }
  void ShowAboutBox() override { ++aboutShown; }
  void DestroyWindow() override { ++destroyed; }
  void StateChanged() override {
    ++stateChanges;
    if (onStateChanged) onStateChanged();
  }
  void ShowBuildStatus(const CString& text, bool underWay) override {
    buildStatuses.push_back({text.str(), underWay});
  }

  std::deque<CString> savePaths;  // answers of the save dialogs, in order; none left: cancelled
  std::deque<CString> openPaths;
  std::vector<FileDialogRequest> saveRequests;
  std::vector<FileDialogRequest> openRequests;
  std::vector<std::string> shellOpened;
  std::vector<std::string> previews;
  std::vector<std::string> notices;  // the preview page's notices, in order
  // What the preview page shows now: the path of the movie last given it, or the notice last given.
  std::string pageShows;
  std::string previewColour;
  int previewWidth = 0;
  int previewHeight = 0;
  std::vector<flashplayer::WantedFace> previewFaces;
  int pickerShown = 0;
  int applyRequests = 0;
  int helpShown = 0;
  int aboutShown = 0;
  int destroyed = 0;
  int stateChanges = 0;
  struct BuildStatus {
    std::string text;
    bool underWay = false;
  };
  std::vector<BuildStatus> buildStatuses;  // every status bar text of an export or publish, in order
  std::function<void()> onApply;
  // Called at every StateChanged, as the window then reads the commands' states.
  std::function<void()> onStateChanged;
  // Called with what the preview page is given, for a page that shows it.
  std::function<void(const CString&, const CString&, int, int)> onPreviewMovie;
  std::function<void(const CString&)> onPreviewNotice;

 private:
  static CString Next(std::deque<CString>& answers) {
    if (answers.empty()) return CString();
    CString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

inline std::filesystem::path ProgramFolder() {
  return ZENTRIX_PROGRAM_FOLDER;
}

// The folder of a bundled template, as the picker hands it over ("Standard\\Ocean").
inline CString TemplateFolder(const char* name) {
  return (ProgramFolder() / "Templates" / "Standard" / name).string().c_str();
}

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stand-in for the program's web player files while it lives (ZENTRIX_PLAYER_DIR): the page's
// two scripts and a module of `moduleSize` bytes, so that a publish writes a few kilobytes.
class SmallPlayerFiles {
 public:
  explicit SmallPlayerFiles(std::size_t moduleSize = 4000, unsigned char fill = 'p')
      : folder_(zentrix::testing::OutputDir() / (std::string("program-player-") + char(fill))),
        playerDir_("ZENTRIX_PLAYER_DIR", folder_.string()) {
    zentrix::testing::WriteFile(folder_ / "page" / "ruffle.js", std::vector<unsigned char>(300, fill));
    zentrix::testing::WriteFile(folder_ / "page" / "page.js", std::vector<unsigned char>(200, fill));
    zentrix::testing::WriteFile(folder_ / "page" / "small.wasm.js",
                                std::vector<unsigned char>(moduleSize, fill));
  }
  SmallPlayerFiles(const SmallPlayerFiles&) = delete;
  SmallPlayerFiles& operator=(const SmallPlayerFiles&) = delete;

 private:
  std::filesystem::path folder_;
  zentrix::testing::ScopedEnv playerDir_;
};

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : frame(window, ProgramFolder().string().c_str()) {}

  // Applies a bundled template with its own items (the picker's road).
  bool ApplyTemplate(const char* name = "Ocean", int orientation = 1, bool reuse = false) {
    frame.SetTemplateIdentity(1, orientation, (std::string("Standard\\") + name).c_str());
    return frame.LoadTemplate(TemplateFolder(name), reuse);
  }

  // Delivers end messages until every job of the builder has been handed back (or a minute passed).
  bool WaitForJobs() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      queue.Drain();
      if (frame.Builder()->Jobs().empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Jobs of replaced builders end on their own: their messages are handled before the frame goes,
  // so that every job is freed (those that ended without a window to hear them go as well), however
  // long a busy machine takes to finish them.
  void TearDown() override {
    WaitForJobs();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      queue.Drain();
      menu::ReleaseOrphanJobs();
      if (menu::OrphanBuildJobs().empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::filesystem::path Out() const { return zentrix::testing::OutputDir(); }

  ui::ManualMessageQueue queue;
  ui::ScriptedResponder boxes;
  ScriptedWindow window;
  CMainFrameLogic frame;
};

// A frame whose publish copies the player files of the build's program folder, which the player
// plays with too. The folder stays named until the frame's jobs have ended.
class PlayerFrameTest : public FrameTest {
 protected:
  zentrix::testing::ScopedEnv playerDir_{"ZENTRIX_PLAYER_DIR", ZENTRIX_PROGRAM_FOLDER "/player"};
};

}  // namespace zentrix::editor::testing
