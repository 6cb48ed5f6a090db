#include "bench/editor_hooks/hooks.h"

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/editor_hooks/process_figures.h"
#include "bench/editor_hooks/quiet_start.h"
#include "editor/ui/main_frame.h"
#include "platform/flashplayer/testing/x11_window.h"

namespace zentrix::editor::hooks {
namespace {

// Measures over `milliseconds`, prints the share of one core, then calls `then`.
void Measure(QObject* context, const char* what, int milliseconds, std::function<void()> then) {
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  const std::map<std::string, double> before = CpuSecondsByKind(std::to_string(getpid()));
  QTimer::singleShot(milliseconds, context, [what, timer, before, then] {
    const std::map<std::string, double> after = CpuSecondsByKind(std::to_string(getpid()));
    const double wall = double(timer->elapsed()) / 1000.0;
    double used = 0;
    std::string parts;
    for (const auto& [kind, seconds] : after) {
      const auto then_seconds = before.find(kind);
      const double share = seconds - (then_seconds == before.end() ? 0 : then_seconds->second);
      used += share;
      char part[64];
      std::snprintf(part, sizeof part, "%s%s %.1f %%", parts.empty() ? "" : ", ", kind.c_str(),
                    100.0 * share / wall);
      parts += part;
    }
    std::printf("idle %-8s %6.1f s  CPU %6.2f s  = %5.1f %% of one core (%s)\n", what, wall, used,
                100.0 * used / wall, parts.c_str());
    std::fflush(stdout);
    then();
  });
}

// After the settle time, measures, then calls `then`.
void SettleThenMeasure(CMainFrame& frame, const char* what, int milliseconds, std::function<void()> then) {
  QTimer::singleShot(kSettleMilliseconds, &frame,
                     [&frame, what, milliseconds, then] { Measure(&frame, what, milliseconds, then); });
}

// The window shown, then unmapped (shown as far as the program knows), then hidden; then the
// program ends.
void MeasureShownUnmappedThenHidden(CMainFrame& frame, int milliseconds) {
  const auto hidden = [&frame, milliseconds] {
    frame.hide();
    SettleThenMeasure(frame, "hidden", milliseconds, [] { QApplication::quit(); });
  };
  Measure(&frame, "shown", milliseconds, [&frame, milliseconds, hidden] {
    if (!flashplayer::testing::SetMappedOnX11(frame, false)) return hidden();
    SettleThenMeasure(frame, "unmapped", milliseconds, [&frame, hidden] {
      flashplayer::testing::SetMappedOnX11(frame, true);
      QTimer::singleShot(kSettleMilliseconds, &frame, hidden);
    });
  });
}

}  // namespace

void ArmIdleCost(CMainFrame& frame) {
  const int milliseconds = PositiveSetting("ZENTRIX_IDLE_SECONDS") * 1000;
  if (milliseconds == 0) return;
  // The picker's cold start is no part of what a static preview costs.
  WhenStartIsQuiet(frame, [&frame, milliseconds] { MeasureShownUnmappedThenHidden(frame, milliseconds); });
}

}  // namespace zentrix::editor::hooks
