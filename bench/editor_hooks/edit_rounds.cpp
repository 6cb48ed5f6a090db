/*
 * Drives the editor through a chain of renames of the first menu item, each started after the
 * player reports the previous movie on show, and prints memory and CPU figures along the way. The
 * movieShown handler is the only loop: it reports, ends the run, or counts one more edit and
 * schedules the next rename with a zero-length timer. done starts at minus the warm-up count, so
 * the first twenty edits go unmeasured, and the report at done == 0 takes the baseline clock, CPU
 * and resident size. Reports at each hundredth edit and at the end compare against that baseline,
 * and with mappings on, per-mapping growth of the editor and its largest player process is printed
 * too.
 */
#include "bench/editor_hooks/hooks.h"

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/editor_hooks/first_item_rename.h"
#include "bench/editor_hooks/process_figures.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor::hooks {
namespace {

// Edits run before the baseline; done counts up from -20 to 0 during them.
constexpr int kWarmUpEdits = 20;
constexpr int kReportEvery = 100;
// How many of the fastest-growing mappings are printed per process.
constexpr int kMappingsShown = 6;

double Megabytes(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

struct Rounds {
  int total = 0;
  // Negative during the warm-up, 0 at the baseline report, above 0 for measured edits.
  int done = -kWarmUpEdits;
  // Set at the first movieShown; the warm report requires it, which matters only if the warm-up
  // count were 0 and done were 0 at the very first preview.
  bool started = false;
  bool trim = false;
  bool mappings = false;
  // Per process ("editor" and the largest player process): resident kilobytes by mapping
  // at the warm-up.
  std::map<std::string, std::map<std::string, long>> warm;
  QElapsedTimer clock;
  double warm_cpu = 0;
  double warm_resident = 0;
  // ZENTRIX_EDIT_ROUNDS_MOST_MB: how much the program's resident size may grow from the warm-up
  // to the end; 0: no bound.
  double most_growth = 0;
};

// The player process that holds most, the one whose mappings are followed.
std::string LargestDescendant(const std::string& self) {
  // Empty when there are no descendants; the strict > keeps the first of several equal sizes.
  std::string largest;
  double most = -1;
  for (const std::string& pid : Descendants(self)) {
    const double resident = ResidentMegabytes(pid);
    if (resident > most) most = resident, largest = pid;
  }
  return largest;
}

// Both maps hold kilobytes by mapping; with then {a:100, b:50} and now {a:130, c:20}, growth is a
// +30 and c +20, and total is 30 + 20 - 50 = 0 KB because b is gone.
void PrintGrowth(const char* who, const std::map<std::string, long>& then,
                 const std::map<std::string, long>& now) {
  std::vector<std::pair<long, std::string>> growth;
  long total = 0;
  for (const auto& [key, kilobytes] : now) {
    const auto before = then.find(key);
    const long grown = kilobytes - (before == then.end() ? 0 : before->second);
    total += grown;
    if (grown != 0) growth.emplace_back(grown, key);
  }
  for (const auto& [key, kilobytes] : then)
    if (now.find(key) == now.end()) total -= kilobytes;
  // Anonymous mappings made since the warm-up, counted together.
  long fresh = 0;
  int fresh_count = 0;
  for (const auto& [grown, key] : growth)
    if (key.rfind("anon@", 0) == 0 && then.find(key) == then.end()) fresh += grown, ++fresh_count;
  // Sorting in reverse puts the largest growth first; shrinking mappings, with negative growth,
  // fall to the end.
  std::sort(growth.rbegin(), growth.rend());
  std::printf("  %-8s grown %8.1f MB since warm-up; %d new anonymous mappings %8.1f MB; most:", who,
              double(total) / 1024.0, fresh_count, double(fresh) / 1024.0);
  for (int i = 0; i < kMappingsShown && i < int(growth.size()); ++i)
    std::printf(" %s %+.1f", growth[size_t(i)].second.c_str(), double(growth[size_t(i)].first) / 1024.0);
  std::printf("\n");
}

// Called once at the warm-up (done <= 0) to set the baseline and later to print against it;
// trimming first, when asked, keeps free heap memory that could be returned out of the figures.
void Report(Rounds& rounds, const char* when, flashplayer::FlashPlayerControl* player) {
  QElapsedTimer trimming;
  trimming.start();
  if (rounds.trim) malloc_trim(0);
  const double trim_milliseconds = double(trimming.nsecsElapsed()) / 1e6;
  const std::string self = std::to_string(getpid());
  std::map<std::string, double> engine;
  double engine_total = 0;
  for (const std::string& pid : Descendants(self)) {
    const double resident = ResidentMegabytes(pid);
    // Player processes are summed by kind; an empty kind is printed as "other".
    engine[ProcessKind(pid)] += resident;
    engine_total += resident;
  }
  const double cpu = CpuSecondsWithDescendants(self);
  const double resident = ResidentMegabytes(self);
  // True only at the warm report, which restarts the clock and takes the CPU and resident
  // baseline.
  if (rounds.done <= 0) {
    rounds.clock.start();
    rounds.warm_cpu = cpu;
    rounds.warm_resident = resident;
  }
  // In glibc, uordblks + hblkhd is the bytes in use including mmapped blocks, and arena + hblkhd
  // is what the heap holds from the system.
  const struct mallinfo2 heap = mallinfo2();
  std::printf(
      "%-6s edits %5d  resident %8.1f MB  heap in use %7.1f MB (of %7.1f)  player processes %8.1f MB (", when,
      std::max(rounds.done, 0), resident, Megabytes(double(heap.uordblks + heap.hblkhd)),
      Megabytes(double(heap.arena + heap.hblkhd)), engine_total);
  bool first = true;
  for (const auto& [kind, resident] : engine) {
    std::printf("%s%s %.1f", first ? "" : ", ", kind.empty() ? "other" : kind.c_str(), resident);
    first = false;
  }
  std::printf(")  %.0f s, CPU %.0f s since warm-up", double(rounds.clock.elapsed()) / 1000.0,
              cpu - rounds.warm_cpu);
  if (rounds.trim) std::printf(", trim %.1f ms", trim_milliseconds);
  std::printf("\n");
  if (rounds.mappings) {
    // The player's own count of its script heap, printed when it answers.
    const int edits = std::max(rounds.done, 0);
    // The answer can come after later lines are printed, so the edit count is captured by value
    // rather than read from rounds then.
    player->ReadScriptMemory([edits](double used, double held) {
      std::printf("  script heap at %d edits: %.1f MB in use of %.1f MB\n", edits, Megabytes(used),
                  Megabytes(held));
      std::fflush(stdout);
    });
  }
  if (rounds.mappings) {
    const std::pair<const char*, std::string> followed[] = {{"editor", self},
                                                            {"engine", LargestDescendant(self)}};
    for (const auto& [who, pid] : followed) {
      auto now = ResidentKilobytesByMapping(pid);
      // At the warm report the snapshot becomes the baseline; at later reports it is compared
      // against that baseline.
      if (rounds.done <= 0)
        rounds.warm[who] = std::move(now);
      else
        PrintGrowth(who, rounds.warm[who], now);
    }
  }
  std::fflush(stdout);
}

flashplayer::FlashPlayerControl* PreviewPlayer(CMainFrame& frame) {
  return frame.CentreView()->Preview()->Player();
}

}  // namespace

void ArmEditRounds(CMainFrame& frame) {
  const int total = PositiveSetting("ZENTRIX_EDIT_ROUNDS");
  if (total == 0) return;
  auto rounds = std::make_shared<Rounds>();
  rounds->total = total;
  rounds->trim = PositiveSetting("ZENTRIX_EDIT_ROUNDS_TRIM") > 0;
  rounds->mappings = PositiveSetting("ZENTRIX_EDIT_ROUNDS_MAPPINGS") > 0;
  // atof turns a non-numeric value into 0, which means no bound.
  if (const char* most = std::getenv("ZENTRIX_EDIT_ROUNDS_MOST_MB")) rounds->most_growth = std::atof(most);
  auto edit = [&frame, rounds] {
    // The text carries the edit count, so each rename gives a name different from the previous
    // one.
    if (!RenameFirstItem(frame, "Item " + std::to_string(rounds->done))) {
      std::printf("the menu has no item to rename\n");
      QApplication::exit(1);
    }
  };
  QObject::connect(
      frame.CentreView()->Preview()->Player(), &flashplayer::FlashPlayerControl::movieShown, &frame,
      [&frame, rounds, edit](double) {
        if (rounds->done == 0 && rounds->started) Report(*rounds, "warm", PreviewPlayer(frame));
        // With total 250 this reports at 100, 200 and 250.
        if (rounds->done > 0 && (rounds->done % kReportEvery == 0 || rounds->done >= rounds->total))
          Report(*rounds, "edits", PreviewPlayer(frame));
        if (rounds->done >= rounds->total) {
          // The renames are not the user's: no save question on the way out.
          frame.Logic().Document().SetModifiedFlag(false);
          const double growth = ResidentMegabytes(std::to_string(getpid())) - rounds->warm_resident;
          // Only a positive bound can fail the run: 40 MB of growth against a 30 MB bound exits
          // with status 1.
          const bool kept = rounds->most_growth > 0 && growth > rounds->most_growth;
          if (kept)
            std::printf("the resident size grew by %.1f MB over %d edits, more than %.1f MB\n", growth,
                        rounds->done, rounds->most_growth);
          std::fflush(stdout);
          QApplication::exit(kept ? 1 : 0);
          return;
        }
        rounds->started = true;
        // Counted before the rename, so the movie the rename brings is handled with done already
        // at that edit's number.
        ++rounds->done;
        // Outside the player's signal: the edit hands it the next movie.
        QTimer::singleShot(0, edit);
      });
}

}  // namespace zentrix::editor::hooks
