#include "bench/editor_hooks/hooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_hooks/first_item_rename.h"
#include "bench/editor_hooks/quiet_start.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor::hooks {
namespace {

// The pause between an edit on screen and the next edit.
constexpr int kPauseMilliseconds = 400;
constexpr int kSampleMilliseconds = 4;
// An edit that shows nothing new within this time counts as a failure.
constexpr int kLongestEditMilliseconds = 20000;

struct Timing {
  int total = 0;
  int done = 0;
  QElapsedTimer clock;
  QImage before;
  double shown = -1;    // ms from the rename to movieShown, -1 until then
  double visible = -1;  // ms from the rename to the first changed picture on the screen
  double page = 0;      // the page's own figure: from its start of the load to the movie on show
  std::vector<double> shown_times, visible_times, page_times;
  QTimer sampler;
  QString pictures;  // ZENTRIX_EDIT_TIMING_PICTURES: a folder for the pictures before and at each change
};

// What the screen shows of the preview page now (the window system's picture, not the widgets').
QImage ScreenPicture(CMainFrame& frame) {
  QWidget* page = frame.CentreView()->Preview()->viewport();
  const QPoint at = page->mapToGlobal(QPoint(0, 0));
  QScreen* screen = page->screen() != nullptr ? page->screen() : QGuiApplication::primaryScreen();
  return screen->grabWindow(0, at.x(), at.y(), page->width(), page->height()).toImage();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintSummary(const char* what, const std::vector<double>& values) {
  const double worst = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  std::printf("edit timing %-8s median %7.1f ms  worst %7.1f ms  over %zu edits\n", what, Median(values),
              worst, values.size());
}

void NextEdit(CMainFrame& frame, const std::shared_ptr<Timing>& timing);

void EditEnded(CMainFrame& frame, const std::shared_ptr<Timing>& timing) {
  timing->sampler.stop();
  std::printf("edit %3d: shown %7.1f ms  visible %7.1f ms  (page %6.1f ms)\n", timing->done, timing->shown,
              timing->visible, timing->page);
  std::fflush(stdout);
  timing->shown_times.push_back(timing->shown);
  timing->visible_times.push_back(timing->visible);
  timing->page_times.push_back(timing->page);
  if (timing->done >= timing->total) {
    PrintSummary("shown", timing->shown_times);
    PrintSummary("visible", timing->visible_times);
    PrintSummary("page", timing->page_times);
    std::fflush(stdout);
    // The renames are not the user's: no save question on the way out.
    frame.Logic().Document().SetModifiedFlag(false);
    QApplication::exit(0);
    return;
  }
  QTimer::singleShot(kPauseMilliseconds, &frame, [&frame, timing] { NextEdit(frame, timing); });
}

void NextEdit(CMainFrame& frame, const std::shared_ptr<Timing>& timing) {
  ++timing->done;
  timing->shown = timing->visible = -1;
  timing->before = ScreenPicture(frame);
  timing->clock.start();
  if (!RenameFirstItem(frame, "Item " + std::to_string(timing->done))) {
    std::printf("the menu has no item to rename\n");
    QApplication::exit(1);
    return;
  }
  timing->sampler.start(kSampleMilliseconds);
}

}  // namespace

void ArmEditTiming(CMainFrame& frame) {
  const int total = PositiveSetting("ZENTRIX_EDIT_TIMING");
  if (total == 0) return;
  auto timing = std::make_shared<Timing>();
  timing->total = total;
  timing->sampler.setTimerType(Qt::PreciseTimer);
  timing->pictures = QString::fromLocal8Bit(qgetenv("ZENTRIX_EDIT_TIMING_PICTURES"));
  QObject::connect(&timing->sampler, &QTimer::timeout, &frame, [&frame, timing] {
    const double now = double(timing->clock.nsecsElapsed()) / 1e6;
    if (timing->visible < 0) {
      const QImage picture = ScreenPicture(frame);
      if (picture != timing->before) {
        timing->visible = now;
        if (!timing->pictures.isEmpty()) {
          timing->before.save(QString("%1/edit%2-before.png").arg(timing->pictures).arg(timing->done));
          picture.save(QString("%1/edit%2-visible.png").arg(timing->pictures).arg(timing->done));
        }
      }
    }
    if (timing->visible >= 0 && timing->shown >= 0) {
      EditEnded(frame, timing);
    } else if (now > kLongestEditMilliseconds) {
      std::printf("edit %d: nothing new on screen within %d ms\n", timing->done, kLongestEditMilliseconds);
      QApplication::exit(1);
    }
  });
  flashplayer::FlashPlayerControl* player = frame.CentreView()->Preview()->Player();
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieShown, &frame,
                   [timing](double page_milliseconds) {
                     if (timing->done > 0 && timing->shown < 0) {
                       timing->shown = double(timing->clock.nsecsElapsed()) / 1e6;
                       timing->page = page_milliseconds;
                     }
                   });
  // The edits come once the picker's cold start is over.
  WhenStartIsQuiet(frame, [&frame, timing] { NextEdit(frame, timing); });
}

}  // namespace zentrix::editor::hooks
