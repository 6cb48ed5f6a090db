/*
 * Runs a fixed number of item renames for memory measurement when ZENTRIX_EDIT_ROUNDS holds a
 * positive count. Each movieLoaded signal from the preview's player counts one round and queues
 * the next rename, so edits advance only as fast as previews load. Rounds is shared by both
 * lambdas through a shared_ptr, so it outlives ArmEditRounds. Figures are printed after the
 * uncounted warm-up, at kCheckpointEdits and at the end.
 */
#include "editor/app/edit_rounds.h"

#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/process_figures.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/info_view.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor {
namespace {

constexpr int kWarmUpEdits = 20;
constexpr int kCheckpointEdits = 200;

// Adds up the resident sizes of all descendant processes beside the program's own. The flush makes
// each line appear at once when output is piped.
void Report(const char* when, int edits) {
  const std::string self = std::to_string(getpid());
  double engine = 0;
  for (const std::string& pid : Descendants(self)) engine += ResidentMegabytes(pid);
  std::printf("%-6s edits %5d  resident %8.1f MB  web engine processes %8.1f MB\n", when, edits,
              ResidentMegabytes(self), engine);
  std::fflush(stdout);
}

struct Rounds {
  int total = 0;
  // Starts negative so the warm-up runs first. With total 5, loads see -20 up to 0, where the warm
  // figure is printed, then 1 to 5, where the run ends.
  int done = -kWarmUpEdits;
  bool started = false;
};

}  // namespace

void ArmEditRounds(CMainFrame& frame) {
  const char* value = std::getenv("ZENTRIX_EDIT_ROUNDS");
  if (value == nullptr || std::atoi(value) <= 0) return;
  auto rounds = std::make_shared<Rounds>();
  rounds->total = std::atoi(value);
  auto edit = [&frame, rounds] {
    CMenuTreeView& tree = frame.Logic().TreeView();
    const auto& items = tree.Children(tree.Root());
    if (items.empty()) {
      std::printf("the menu has no item to rename\n");
      QApplication::quit();
      return;
    }
    tree.SelectNode(items.front());
    CInfoView& info = frame.Logic().InfoView();
    // done has already been raised when this runs, so each rename gives a new name, starting at
    // "Item -19".
    info.OnBoxEdited(InfoBox::Text, ("Item " + std::to_string(rounds->done)).c_str());
    info.OnKillFocusText();
  };
  QObject::connect(frame.CentreView()->Preview()->Player(), &flashplayer::FlashPlayerControl::movieLoaded,
                   &frame, [&frame, rounds, edit](int, int, double) {
                     if (rounds->done == 0 && rounds->started) Report("warm", 0);
                     if (rounds->done == kCheckpointEdits || rounds->done >= rounds->total)
                       Report("edits", rounds->done);
                     if (rounds->done >= rounds->total) {
                       // The renames are not the user's: no save question on the way out.
                       frame.Logic().Document().SetModifiedFlag(false);
                       QApplication::quit();
                       return;
                     }
                     rounds->started = true;
                     ++rounds->done;
                     // Outside the player's signal: the edit hands it the next movie.
                     QTimer::singleShot(0, edit);
                   });
}

}  // namespace zentrix::editor
