#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/editor_hooks/hooks.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/resources/editor_commands.h"
#include "editor/ui/main_frame.h"
#include "menu/builder/menu_builder.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor::hooks {
namespace {

constexpr int kClearTickMilliseconds = 5;
// A step whose preview build has not ended by then is reported as such, and the next one starts.
constexpr int kLongestClearStepMilliseconds = 600000;
// The program is left alone this long once its first build has ended, and between the steps.
constexpr int kClearQuietMilliseconds = 3000;

// Answers OK to the Clear question.
class ClearAnswerOk : public ui::MessageBoxResponder {
 public:
  int Respond(const ui::MessageBoxRequest&) override { return IDOK; }
};

struct ClearStep {
  const char* name;
  UINT command;
};
constexpr ClearStep kClearSteps[] = {
    {"clear", ID_DELETE_ALL_ITEMS}, {"undo", ID_EDIT_UNDO}, {"redo", ID_EDIT_REDO}, {"undo", ID_EDIT_UNDO}};

struct ClearRounds {
  ClearAnswerOk answer;
  std::size_t step = 0;
  QElapsedTimer clock;
  qint64 lastTick = 0;
  qint64 longestStall = 0;
  QTimer* ticks = nullptr;
};

bool ClearBuildsRunning(CMainFrame& frame) {
  const CMenuBuilder* builder = frame.Builder();
  return builder != nullptr && !builder->Jobs().empty();
}

void RunClearStep(CMainFrame& frame, const std::shared_ptr<ClearRounds>& rounds);

// Waits for the step's preview build to end, noting the longest stall of the UI thread meanwhile.
void AwaitClearBuild(CMainFrame& frame, const std::shared_ptr<ClearRounds>& rounds, qint64 command) {
  if (ClearBuildsRunning(frame) && rounds->clock.elapsed() < kLongestClearStepMilliseconds) {
    QTimer::singleShot(kClearTickMilliseconds, &frame,
                       [&frame, rounds, command] { AwaitClearBuild(frame, rounds, command); });
    return;
  }
  const ClearStep& step = kClearSteps[rounds->step];
  std::printf("%s: command %lld ms, longest stall %lld ms, builds %s at %.1f s, %d top-level items\n",
              step.name, command, rounds->longestStall, ClearBuildsRunning(frame) ? "still running" : "ended",
              double(rounds->clock.elapsed()) / 1000.0,
              static_cast<int>(frame.TreeLogic().Children(frame.TreeLogic().Root()).size()));
  std::fflush(stdout);
  ++rounds->step;
  QTimer::singleShot(kClearQuietMilliseconds, &frame, [&frame, rounds] { RunClearStep(frame, rounds); });
}

void RunClearStep(CMainFrame& frame, const std::shared_ptr<ClearRounds>& rounds) {
  if (rounds->step >= std::size(kClearSteps)) {
    rounds->ticks->stop();
    ui::SetMessageBoxResponder(nullptr);
    QApplication::exit(0);
    return;
  }
  std::printf("%s: starting\n", kClearSteps[rounds->step].name);
  std::fflush(stdout);
  rounds->clock.restart();
  rounds->lastTick = 0;
  rounds->longestStall = 0;
  frame.RunCommand(kClearSteps[rounds->step].command);
  const qint64 command = rounds->clock.elapsed();
  rounds->longestStall = command;
  rounds->lastTick = command;
  AwaitClearBuild(frame, rounds, command);
}

// Once the first build has ended and the program has been left alone, the steps.
void AwaitFirstClearBuild(CMainFrame& frame, const std::shared_ptr<ClearRounds>& rounds) {
  if (ClearBuildsRunning(frame)) {
    QTimer::singleShot(50, &frame, [&frame, rounds] { AwaitFirstClearBuild(frame, rounds); });
    return;
  }
  QTimer::singleShot(kClearQuietMilliseconds, &frame, [&frame, rounds] { RunClearStep(frame, rounds); });
}

}  // namespace

void ArmClearRounds(CMainFrame& frame) {
  if (PositiveSetting("ZENTRIX_CLEAR_ROUNDS") == 0) return;
  auto rounds = std::make_shared<ClearRounds>();
  ui::SetMessageBoxResponder(&rounds->answer);
  rounds->clock.start();
  rounds->ticks = new QTimer(&frame);
  rounds->ticks->setTimerType(Qt::PreciseTimer);
  QObject::connect(rounds->ticks, &QTimer::timeout, &frame, [rounds] {
    const qint64 now = rounds->clock.elapsed();
    rounds->longestStall = std::max(rounds->longestStall, now - rounds->lastTick);
    rounds->lastTick = now;
  });
  rounds->ticks->start(kClearTickMilliseconds);
  QTimer::singleShot(1000, &frame, [&frame, rounds] { AwaitFirstClearBuild(frame, rounds); });
}

}  // namespace zentrix::editor::hooks
