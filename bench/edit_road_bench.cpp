// The edit road, timed whole: an item's text is committed in the link panel of a headless main frame
// with a bundled template, and the clock stops when the preview job's end message (0x467) has been
// handled and the preview file written. Wall time per edit (median and 95th percentile) and the
// process's CPU time per edit (all threads), at 10, 100 and 1000 items; the UI thread's own time per
// edit (the commit, and the handling of the end message), as wall time and as the UI thread's own
// CPU time (which a loaded machine's waits for a core do not inflate); the build of the preview
// alone; and the process's peak resident memory after each size.
//
// The same run also times the build alone without the frame (the builder's preview build started
// directly and its end message waited for) as the in-run baseline: the road's cost beyond it is the
// frame's own work (the undo snapshot, the tree, the script).
//
//   edit_road_bench [--edits N] [--template Ocean] [--items N]   (--items: one size instead of all three;
//                   10000 and more: a few edits, as each build takes seconds)
//
// The program lives in the program folder (it finds Templates/ and Classes/FP7 beside itself).
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/commands/frame_window.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/logic/info_view.h"
#include "editor/logic/menu_tree_view.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_item.h"
#include "menu/jobs/export_context.h"
#include "platform/ui/posted_messages.h"
#include "swf/util/file_utils.h"

namespace {

// The calling thread's CPU time in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

using zentrix::editor::CMainFrameLogic;
using zentrix::editor::IFrameWindow;
using zentrix::editor::InfoBox;
using Clock = std::chrono::steady_clock;

// The UI thread's queue: posting wakes the waiting thread, which delivers on its own thread.
class WaitingQueue : public zentrix::ui::MessageSink {
 public:
  WaitingQueue() { previous_ = zentrix::ui::SetMessageSink(this); }
  ~WaitingQueue() override { zentrix::ui::SetMessageSink(previous_); }
  void Post(const zentrix::ui::PostedMessage& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(message);
    ready_.notify_one();
  }
  // Delivers messages until `done` holds; false after a minute without it.
  bool DeliverUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
      zentrix::ui::PostedMessage message;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!ready_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return false;
        message = queue_.front();
        queue_.pop_front();
      }
      const auto t0 = Clock::now();
      const double cpu0 = ThreadCpuMs();
      zentrix::ui::DeliverMessage(message);
      deliveringMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      deliveringCpuMs += ThreadCpuMs() - cpu0;
    }
    return true;
  }
  // Time spent handling messages on the waiting (UI) thread: wall time and the thread's CPU time.
  double deliveringMs = 0;
  double deliveringCpuMs = 0;

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<zentrix::ui::PostedMessage> queue_;
  zentrix::ui::MessageSink* previous_ = nullptr;
};

class CountingWindow : public IFrameWindow {
 public:
  CString AskSavePath(const zentrix::editor::FileDialogRequest&) override { return {}; }
  CString AskOpenPath(const zentrix::editor::FileDialogRequest&) override { return {}; }
  void OpenInShell(const CString&) override {}
  void ShowPreviewMovie(const zentrix::editor::PreviewMovie& movie) override {
    ++previews;
    lastPreview = movie.path.str();
  }
  void ShowPickerPage() override {}
  void ApplySelectedTemplate() override {}
  void ShowHelp() override {}
  void ShowAboutBox() override {}
  void DestroyWindow() override {}
  void StateChanged() override {}
  int previews = 0;
  std::string lastPreview;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Sample {
  double wallMs;
  double cpuMs;
  double uiMs;     // the UI thread's own work
  double uiCpuMs;  // the same work as the UI thread's CPU time
};

struct Summary {
  double median = 0, p95 = 0, cpuMin = 0, cpuMedian = 0, uiMedian = 0, uiMax = 0, uiCpuMedian = 0,
         uiCpuMax = 0;
};

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const std::size_t index =
      std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5));
  return values[index];
}

Summary Summarise(const std::vector<Sample>& samples) {
  std::vector<double> wall, cpu, ui, uiCpu;
  for (const Sample& s : samples) {
    wall.push_back(s.wallMs);
    cpu.push_back(s.cpuMs);
    ui.push_back(s.uiMs);
    uiCpu.push_back(s.uiCpuMs);
  }
  return {Quantile(wall, 0.5),
          Quantile(wall, 0.95),
          *std::min_element(cpu.begin(), cpu.end()),
          Quantile(cpu, 0.5),
          Quantile(ui, 0.5),
          *std::max_element(ui.begin(), ui.end()),
          Quantile(uiCpu, 0.5),
          *std::max_element(uiCpu.begin(), uiCpu.end())};
}

// Appends items "Item n" after the template's own until the menu has `count` top-level items.
void GrowMenu(CMenuData& data, int count) {
  CMenuItem* last = data.root.get();
  int existing = 0;
  while (last->next) {
    last = last->next.get();
    ++existing;
  }
  for (int n = existing; n < count; ++n) {
    auto item = std::make_unique<CMenuItem>();
    item->text.Format("Item %d", n);
    item->link.Format("http://example.com/%d", n);
    item->target = "_self";
    last->next = std::move(item);
    last = last->next.get();
  }
}

struct Road {
  CountingWindow window;
  WaitingQueue queue;
  CMainFrameLogic frame;

  explicit Road(const CString& programFolder) : frame(window, programFolder) {}

  bool WaitForPreview(int before) {
    return queue.DeliverUntil([&] { return window.previews > before && frame.Builder()->Jobs().empty(); });
  }

  // One edit: commit a new text for the node, wait for its preview.
  bool Edit(zentrix::editor::NodeId node, int serial, Sample& sample) {
    zentrix::editor::CMenuTreeView& tree = frame.TreeView();
    tree.SelectNode(node);
    zentrix::editor::CInfoView& panel = frame.InfoView();
    panel.OnSetFocus(InfoBox::Text);
    CString text;
    text.Format("Edit %d", serial);
    panel.OnBoxEdited(InfoBox::Text, text);
    const int before = window.previews;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    const double threadCpu0 = ThreadCpuMs();
    if (!panel.OnKillFocusText()) return false;
    const double commitMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const double commitCpuMs = ThreadCpuMs() - threadCpu0;
    queue.deliveringMs = 0;
    queue.deliveringCpuMs = 0;
    if (!WaitForPreview(before)) return false;
    sample.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    sample.cpuMs = (CpuSeconds() - cpu0) * 1e3;
    sample.uiMs = commitMs + queue.deliveringMs;
    sample.uiCpuMs = commitCpuMs + queue.deliveringCpuMs;
    return std::filesystem::exists(window.lastPreview);
  }

  // The preview build alone, started on the builder as the road would start it.
  bool BuildOnly(Sample& sample) {
    const int before = window.previews;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    const double threadCpu0 = ThreadCpuMs();
    frame.RefreshPreview();
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const double startCpuMs = ThreadCpuMs() - threadCpu0;
    queue.deliveringMs = 0;
    queue.deliveringCpuMs = 0;
    if (!WaitForPreview(before)) return false;
    sample.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    sample.cpuMs = (CpuSeconds() - cpu0) * 1e3;
    sample.uiMs = startMs + queue.deliveringMs;
    sample.uiCpuMs = startCpuMs + queue.deliveringCpuMs;
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  int edits = 40;
  std::string templateName = "Ocean";
  std::vector<int> sizes = {10, 100, 1000};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--edits") == 0) edits = std::max(5, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--template") == 0) templateName = argv[i + 1];
    if (std::strcmp(argv[i], "--items") == 0) sizes = {std::max(1, std::atoi(argv[i + 1]))};
  }
  const CString programFolder = GetModuleFolder();
  const CString templateFolder =
      (std::filesystem::path(programFolder.str()) / "Templates" / "Standard" / templateName).string().c_str();

  if (!std::filesystem::is_directory(templateFolder.str())) {
    std::fprintf(stderr, "no template folder %s: the program runs from the program folder\n",
                 templateFolder.GetString());
    return 1;
  }
  std::printf("edit road, template %s, %d edits per size (after 3 unmeasured)\n", templateName.c_str(),
              edits);
  std::printf("%6s | %-10s | %9s %9s %9s %9s %9s %9s\n", "items", "what", "median ms", "p95 ms", "cpu min",
              "cpu med", "ui med", "ui max");
  for (int items : sizes) {
    Road road(programFolder);
    road.frame.SetTemplateIdentity(1, 1, CString(("Standard\\" + templateName).c_str()));
    if (!road.frame.LoadTemplate(templateFolder, false) || !road.WaitForPreview(0)) {
      std::fprintf(stderr, "the template %s did not load and build\n", templateName.c_str());
      return 1;
    }
    GrowMenu(road.frame.MenuData(), items);
    road.frame.TreeView().RebuildTree(road.frame.MenuData());
    const std::vector<zentrix::editor::NodeId> nodes =
        road.frame.TreeView().Children(road.frame.TreeView().Root());
    if (static_cast<int>(nodes.size()) != items) {
      std::fprintf(stderr, "the tree holds %zu items, not %d\n", nodes.size(), items);
      return 1;
    }
    const int measured = items >= 10000 ? std::min(edits, 5) : items >= 1000 ? std::max(5, edits / 2) : edits;
    std::vector<Sample> road_samples, build_samples;
    const int warmup = items >= 10000 ? 1 : 3;
    for (int e = 0; e < measured + warmup; ++e) {
      Sample sample{};
      if (!road.Edit(nodes[static_cast<std::size_t>(e) % nodes.size()], e, sample)) {
        std::fprintf(stderr, "edit %d at %d items did not end in a preview\n", e, items);
        return 1;
      }
      if (e >= warmup) road_samples.push_back(sample);
      Sample build{};
      if (!road.BuildOnly(build)) {
        std::fprintf(stderr, "build %d at %d items did not end in a preview\n", e, items);
        return 1;
      }
      if (e >= warmup) build_samples.push_back(build);
    }
    const Summary r = Summarise(road_samples);
    const Summary b = Summarise(build_samples);
    std::printf("%6d | %-10s | %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", items, "edit road", r.median, r.p95,
                r.cpuMin, r.cpuMedian, r.uiMedian, r.uiMax);
    std::printf("%6d | %-10s | %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", items, "build only", b.median, b.p95,
                b.cpuMin, b.cpuMedian, b.uiMedian, b.uiMax);
    std::printf("%6d | %-10s | %9.2f %9s %9.2f\n", items, "road/build", r.median / b.median, "",
                r.cpuMin / b.cpuMin);
    std::printf("%6d | %-10s | edit %.2f ms median, %.2f max; build only %.2f median, %.2f max\n", items,
                "ui cpu", r.uiCpuMedian, r.uiCpuMax, b.uiCpuMedian, b.uiCpuMax);
    std::printf("%6d | %-10s | %9.1f MB (process peak so far)\n", items, "peak rss", PeakResidentMb());
    std::error_code error;
    const auto movieBytes = std::filesystem::file_size(road.window.lastPreview, error);
    std::printf("%6d | %-10s | script %.2f MB, preview movie %.2f MB\n", items, "output",
                static_cast<double>(road.frame.Builder()->GetScript().GetLength()) / 1048576.0,
                error ? 0.0 : static_cast<double>(movieBytes) / 1048576.0);
    std::fflush(stdout);
    road.frame.RemovePreviewFile();
  }
  return 0;
}
