/*
 * Saves a picture of the main window once, when the environment asks for one. Two triggers share
 * one `taken` flag: the preview player's movieLoaded signal and a deadline timer, and only the
 * first of them schedules the grab. The grab runs two seconds after the trigger, writes a PNG and
 * prints the outcome, and it may end the program. A separate flag set by movieShown lets the
 * deadline report that no preview was on show. Every timer and connection uses the frame as its
 * context, so none of them outlives the window.
 */
#include "editor/app/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor {

namespace {
constexpr int kDefaultLatestSeconds = 60;
constexpr int kScreenshotSettleMilliseconds = 2000;

// ZENTRIX_SCREENSHOT_WAIT in whole seconds, when it holds one from 1 to a day; else the default.
int LatestSeconds() {
  const char* text = std::getenv("ZENTRIX_SCREENSHOT_WAIT");
  if (text == nullptr) return kDefaultLatestSeconds;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  // strtol must consume the whole text and land between 1 and 86400: "90" gives 90, while "",
  // "10s", "0" or "100000" all fall back to 60.
  if (end == text || *end != '\0' || seconds < 1 || seconds > 86400) return kDefaultLatestSeconds;
  return static_cast<int>(seconds);
}
}  // namespace

void ArmScreenshot(CMainFrame& frame) {
  const char* path = std::getenv("ZENTRIX_SCREENSHOT");
  if (path == nullptr || *path == '\0') return;
  const QString file = QString::fromLocal8Bit(path);
  const bool quit = std::getenv("ZENTRIX_SCREENSHOT_QUIT") != nullptr;
  // Shared between both triggers, so the later of movieLoaded and the deadline finds it set and
  // returns without taking a second picture.
  auto taken = std::make_shared<bool>(false);
  auto take = [&frame, file, quit, taken] {
    if (*taken) return;
    *taken = true;
    // The two-second delay gives the window time to paint the loaded preview before it is grabbed.
    QTimer::singleShot(kScreenshotSettleMilliseconds, &frame, [&frame, file, quit] {
      // Creates any missing parent folders of the target file, so a path into a new folder still
      // saves.
      QDir().mkpath(QFileInfo(file).absolutePath());
      const bool saved = frame.grab().save(file, "PNG");
      std::printf(saved ? "Screenshot saved to %s\n" : "Could not save the screenshot to %s\n",
                  file.toLocal8Bit().constData());
      std::fflush(stdout);
      if (quit) QApplication::quit();
    });
  };
  auto* player = frame.CentreView()->Preview()->Player();
  auto shown = std::make_shared<bool>(false);
  // Only records whether a movie reached the screen; the deadline reads this flag.
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieShown, &frame,
                   [shown](double) { *shown = true; });
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieLoaded, &frame,
                   [take](int, int, double) { take(); });
  const int latest = LatestSeconds();
  QTimer::singleShot(latest * 1000, &frame, [take, shown, latest] {
    if (!*shown) {
      // The picture will show no preview: say so before it is taken.
      std::printf("No preview on show within %d s\n", latest);
      std::fflush(stdout);
    }
    take();
  });
}

}  // namespace zentrix::editor
