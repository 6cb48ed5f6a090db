/*
 * Reports the editor's start when ZENTRIX_STARTUP_TIMING is positive: prints when the main window
 * first paints, then exits with 0 once the first preview is on show, or with 1 if the player stops
 * the preview script or a minute passes first. The FirstPaint filter removes and deletes itself
 * after one paint.
 */
#include "bench/editor_hooks/hooks.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor::hooks {
namespace {

constexpr int kLongestStartMilliseconds = 60000;

// Flushed so each line reaches a pipe before the program exits.
void SayNow(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// Says once when the watched widget first paints.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QObject* parent) : QObject(parent) {}

 protected:
  // Returns false so the paint still reaches the widget; removing the filter first stops later
  // paints from printing again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      SayNow("Main window painted");
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void ArmStartupTiming(CMainFrame& frame) {
  if (PositiveSetting("ZENTRIX_STARTUP_TIMING") == 0) return;
  frame.installEventFilter(new FirstPaint(&frame));
  flashplayer::FlashPlayerControl* player = frame.CentreView()->Preview()->Player();
  // A menu whose script the player stopped shows no menu: no first preview.
  QObject::connect(player, &flashplayer::FlashPlayerControl::scriptStopped, &frame, [](const QString&) {
    SayNow("Preview script stopped by the player");
    QApplication::exit(1);
  });
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieShown, &frame, [](double) {
    SayNow("First preview on show");
    QApplication::exit(0);
  });
  // Whichever of the three exits is called first sets the exit code.
  QTimer::singleShot(kLongestStartMilliseconds, &frame, [] {
    SayNow("No preview on show within a minute");
    QApplication::exit(1);
  });
}

}  // namespace zentrix::editor::hooks
