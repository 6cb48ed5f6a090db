// Memory of the edit road, whole-program: a headless main frame (the editor's logic without its
// window) applies a bundled template, then renames an item through the edit road again and again,
// each preview built and handed to the window before the next edit, then undoes and redoes. Heap
// in use (malloc's statistics) and resident size are printed after a warm-up and at each
// checkpoint, so a leak shows as growth between two checkpoints of one run.
//
//   edit_memory [edits=1000] [template=Ocean]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "editor/commands/frame_window.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/logic/menu_editor.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/sound/library_sound.h"
#include "platform/testing/heap_in_use.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace {

using namespace zentrix;

class QuietWindow : public editor::IFrameWindow {
 public:
  CString AskSavePath(const editor::FileDialogRequest&) override { return CString(); }
  CString AskOpenPath(const editor::FileDialogRequest&) override { return CString(); }
  void OpenInShell(const CString&) override {}
  void ShowPreviewMovie(const zentrix::editor::PreviewMovie&) override { ++previews; }
  void ShowPickerPage() override {}
  void ApplySelectedTemplate() override {}
  void ShowHelp() override {}
  void ShowAboutBox() override {}
  void DestroyWindow() override {}
  int previews = 0;
};

// Answers every message box with its first button.
class AnswerAll : public ui::MessageBoxResponder {
 public:
  AnswerAll() { previous_ = ui::SetMessageBoxResponder(this); }
  ~AnswerAll() override { ui::SetMessageBoxResponder(previous_); }
  int Respond(const ui::MessageBoxRequest& request) override {
    ++shown;
    std::fprintf(stderr, "message: %s\n", request.text.c_str());
    return IDOK;
  }
  int shown = 0;

 private:
  ui::MessageBoxResponder* previous_ = nullptr;
};

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapMegabytes() {
  return static_cast<double>(testing::HeapInUse()) / (1024.0 * 1024.0);
}

// Hands every ended job to the frame until the builder has none left.
bool Settle(ui::ManualMessageQueue& queue, editor::CMainFrameLogic& frame) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    if (frame.Builder()->Jobs().empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void Report(const char* when, int edits) {
  std::printf("%-10s edits %5d  heap in use %8.1f MB  resident %8.1f MB\n", when, edits, HeapMegabytes(),
              ResidentMegabytes());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int edits = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string name = argc > 2 ? argv[2] : "Ocean";
  InitSoundDefinitions();
  ui::ManualMessageQueue queue;
  AnswerAll boxes;
  QuietWindow window;
  const std::string program = ZENTRIX_PROGRAM_FOLDER;
  auto frame = std::make_unique<editor::CMainFrameLogic>(window, program.c_str());
  frame->SetTemplateIdentity(1, 1, ("Standard\\" + name).c_str());
  if (!frame->LoadTemplate((program + "/Templates/Standard/" + name).c_str(), false) ||
      !Settle(queue, *frame)) {
    std::fprintf(stderr, "the template %s did not load\n", name.c_str());
    return 1;
  }
  const auto rename = [&frame, &queue](int round) {
    frame->Editor().Edit([round](CMenuData& data) {
      data.root->next->text.Format("Item %d", round);
      return true;
    });
    return Settle(queue, *frame);
  };
  constexpr int kWarmUp = 20;
  for (int i = 0; i < kWarmUp; ++i) rename(i);
  Report("warm", 0);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= edits; ++i) {
    if (!rename(kWarmUp + i)) {
      std::fprintf(stderr, "edit %d: the preview did not end\n", i);
      return 1;
    }
    if (i == 200 || i == edits) Report("edits", i);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int i = 0; i < 20; ++i) {
    frame->Editor().Undo();
    Settle(queue, *frame);
  }
  for (int i = 0; i < 20; ++i) {
    frame->Editor().Redo();
    Settle(queue, *frame);
  }
  Report("undo/redo", edits);
  std::printf("%d edits in %.1f s (%.1f ms each, preview built and shown); %d previews shown; %d messages\n",
              edits, seconds, 1000.0 * seconds / edits, window.previews, boxes.shown);
  frame.reset();
  Report("closed", edits);
  return 0;
}
