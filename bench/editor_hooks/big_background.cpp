/*
 * Measures what a large background picture costs the editor: once the start is quiet, it writes a
 * side x side JPEG into a fresh temporary folder. It then either applies a copy of the current
 * template folder whose XML files name that picture, or types the picture's path into the property
 * panel's picture box. A precise 5 ms timer records the widest gap between its ticks as the UI
 * thread's longest stall, sharing a BackgroundRun with the player's first movieShown handler.
 * After the settle time that handler prints the figures, removes the scratch folder, clears the
 * modified flag and quits; a five-minute timer ends the run with status 1 when no preview shows.
 */
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "authoring/image.h"
#include "bench/editor_hooks/hooks.h"
#include "bench/editor_hooks/process_figures.h"
#include "bench/editor_hooks/quiet_start.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/property_view.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_preview_view.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/gdiplus/bitmap.h"

namespace zentrix::editor::hooks {
namespace {

// Period of the stall timer; a tick can only run when the UI thread is free, so a gap well above 5
// ms means the event loop was held that long.
constexpr int kStallTickMilliseconds = 5;
// Five minutes, after which a run whose new preview never came on show exits with status 1.
constexpr int kLongestWaitMilliseconds = 300000;

// The largest resident size of this process so far, in megabytes (VmHWM).
double PeakResidentMegabytes() {
  // Status lines read like "VmHWM:   123456 kB"; atof after the six-character label skips the
  // spaces and stops at " kB", so 123456 kB gives about 120.6 MB.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  // 0 when the file cannot be read or has no VmHWM line.
  return 0;
}

// Starts the peak of VmHWM afresh from the resident size now.
void ResetPeakResident() {
  // The heap's free memory is handed back first, so the fresh peak starts from what is really in
  // use.
  malloc_trim(0);
  // Writing 5 to clear_refs asks the Linux kernel to reset VmHWM to the current resident size.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A side x side photograph-like JPEG (smooth light and noise, so that it compresses as a photo
// does), written to `path`; false when it cannot be made.
bool WriteLargePhoto(const std::filesystem::path& path, int side) {
  // 24-bit pixels take three bytes each, hence the 3 * x offsets below; rows may be padded, so
  // each row starts at Stride rather than at 3 * side.
  Gdiplus::Bitmap picture(side, side, Gdiplus::PixelFormat24bppRGB);
  Gdiplus::BitmapData data{};
  Gdiplus::Rect whole(0, 0, side, side);
  if (picture.LockBits(&whole, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat24bppRGB, &data) !=
      Gdiplus::Ok)
    return false;
  // A fixed seed makes each run write the same pixels for a given side.
  std::mt19937 noise(37);
  for (int y = 0; y < side; ++y) {
    auto* row = static_cast<BYTE*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride;
    for (int x = 0; x < side; ++x) {
      // grain is 0 to 31 added to smooth gradients; at x = side / 2 the first byte is about 127
      // plus grain, and the & 0xFF wraps any sum above 255.
      const unsigned grain = noise() & 0x1F;
      row[3 * x] = BYTE((x * 255 / side + grain) & 0xFF);
      row[3 * x + 1] = BYTE(((x + y) * 127 / side + grain) & 0xFF);
      row[3 * x + 2] = BYTE((y * 255 / side + grain) & 0xFF);
    }
  }
  picture.UnlockBits(&data);
  Gdiplus::CLSID jpeg{};
  // False when no JPEG encoder is found or the save fails; the caller then exits with status 1.
  if (!GetEncoderClsid(Gdiplus::ImageFormatJPEG, &jpeg)) return false;
  return picture.Save(CString(path.string()).ToUtf16().c_str(), &jpeg) == Gdiplus::Ok;
}

// A copy of the template folder whose configurations name `picture` as their background.
std::filesystem::path TemplateWithBackground(const std::filesystem::path& folder,
                                             const std::filesystem::path& picture,
                                             const std::filesystem::path& into) {
  namespace fs = std::filesystem;
  fs::copy(folder, into, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The photo is moved, not copied, so after this it exists only inside the template copy.
  fs::rename(picture, into / "background.jpg");
  for (const auto& entry : fs::directory_iterator(into)) {
    // Only the top-level .xml files are rewritten; files in copied subfolders are left as they
    // are.
    if (entry.path().extension() != ".xml") continue;
    std::stringstream text;
    // The whole file is read before the ofstream below truncates it; opening the output first
    // would empty the file before it was read.
    text << std::ifstream(entry.path()).rdbuf();
    // Every imgName attribute, whatever it named, is pointed at the moved picture:
    // imgName="sky.png" becomes imgName="background.jpg".
    std::ofstream(entry.path()) << std::regex_replace(text.str(), std::regex("imgName=\"[^\"]*\""),
                                                      "imgName=\"background.jpg\"");
  }
  return into;
}

// State shared through a shared_ptr by the tick timer, the movieShown handler, its settle timer
// and the timeout, so it outlives ApplyBigBackground's return.
struct BackgroundRun {
  QElapsedTimer clock;
  qint64 lastTick = 0;
  qint64 longestStall = 0;
  bool shown = false;
};

void ApplyBigBackground(CMainFrame& frame, int side) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array; each run gets
  // its own folder.
  char pattern[] = "/tmp/zentrix-background-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    std::printf("background: no temporary folder\n");
    QApplication::exit(1);
    return;
  }
  const fs::path scratch = made;
  QElapsedTimer making;
  making.start();
  if (!WriteLargePhoto(scratch / "photo.jpg", side)) {
    std::printf("background: the picture could not be made\n");
    QApplication::exit(1);
    return;
  }
  const double photoMegabytes = double(fs::file_size(scratch / "photo.jpg")) / (1024.0 * 1024.0);
  // The road: the picker's apply of a template that names it, or the property panel's picture box.
  const char* road = std::getenv("ZENTRIX_BIG_BACKGROUND_ROAD");
  // Any value other than exactly "panel", or none, takes the template road.
  const bool throughPanel = road && std::string(road) == "panel";
  const fs::path photo = scratch / "photo.jpg";
  // On the panel road no template copy is made and folder stays empty; photo is only used on that
  // road, since the template road moves the file away.
  const fs::path folder = throughPanel ? fs::path()
                                       : TemplateWithBackground(frame.Logic().TemplateFolder().GetString(),
                                                                photo, scratch / "template");
  std::printf("background: %dx%d JPEG of %.1f MB made in %.1f s\n", side, side, photoMegabytes,
              double(making.elapsed()) / 1000.0);
  std::fflush(stdout);
  // Reset after the picture is made, so the peak covers the apply and the preview rather than the
  // JPEG's encoding.
  ResetPeakResident();
  const double residentBefore = ResidentMegabytes(std::to_string(getpid()));

  auto run = std::make_shared<BackgroundRun>();
  auto* ticks = new QTimer(&frame);
  ticks->setTimerType(Qt::PreciseTimer);
  QObject::connect(ticks, &QTimer::timeout, &frame, [run] {
    const qint64 now = run->clock.elapsed();
    // Ticks at 10 ms and 260 ms, for example, record a 250 ms stall.
    run->longestStall = std::max(run->longestStall, now - run->lastTick);
    run->lastTick = now;
  });
  auto* player = frame.CentreView()->Preview()->Player();
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieShown, &frame,
                   [&frame, run, ticks, residentBefore, scratch](double) {
                     // Only the first movieShown counts; later ones are ignored.
                     if (run->shown) return;
                     run->shown = true;
                     const double onShow = double(run->clock.elapsed()) / 1000.0;
                     // What the builds let go of is gone by the settle time.
                     QTimer::singleShot(
                         kSettleMilliseconds, &frame, [&frame, run, ticks, onShow, residentBefore, scratch] {
                           // Stopping the ticks here limits the stall to the span from the apply
                           // to the end of the settle time.
                           ticks->stop();
                           const std::string self = std::to_string(getpid());
                           double players = 0;
                           for (const std::string& pid : Descendants(self)) players += ResidentMegabytes(pid);
                           std::printf(
                               "background: preview on show %.2f s after the apply; longest UI thread stall "
                               "%lld ms\n"
                               "background: editor resident %.0f MB before, peak %.0f MB, %.0f MB after; "
                               "player processes %.0f MB\n",
                               onShow, static_cast<long long>(run->longestStall), residentBefore,
                               PeakResidentMegabytes(), ResidentMegabytes(self), players);
                           std::fflush(stdout);
                           std::error_code ignored;
                           // A failed removal is ignored, so the report still ends the program.
                           std::filesystem::remove_all(scratch, ignored);
                           // The panel's edit is not to be saved: no question at the end.
                           frame.Logic().Document().SetModifiedFlag(false);
                           QApplication::quit();
                         });
                   });
  // The clock starts just before the apply, so the apply time, the stall and onShow are all
  // measured from it.
  run->clock.start();
  ticks->start(kStallTickMilliseconds);
  bool loaded = false;
  if (throughPanel) {
    CPropertyView& properties = frame.Logic().PropertyView();
    PropertyLine* line = properties.FindLine(1, "imgName");
    // False when FindLine finds no imgName line or the panel rejects the text.
    loaded = line && properties.SetLineText(*line, CString(photo.string()));
  } else {
    loaded = frame.LoadTemplate(CString(folder.string()), true);
  }
  const qint64 applied = run->clock.elapsed();
  // No tick can fire while the apply holds the UI thread, so its whole length counts as a stall,
  // and the next tick's gap is measured from its end.
  run->longestStall = std::max(run->longestStall, applied);
  run->lastTick = applied;
  std::printf("background: %s in %lld ms on the UI thread (%s)\n",
              throughPanel ? "the picture typed in the property panel taken" : "the template with it applied",
              static_cast<long long>(applied), loaded ? "loaded" : "not loaded");
  std::fflush(stdout);
  // Fires in any case; when the preview was shown it does nothing, since the program has normally
  // quit by then.
  QTimer::singleShot(kLongestWaitMilliseconds, &frame, [run] {
    if (run->shown) return;
    std::printf("background: no preview on show within five minutes\n");
    QApplication::exit(1);
  });
}

}  // namespace

// An unset, non-numeric or non-positive ZENTRIX_BIG_BACKGROUND leaves the editor untouched; frame
// is captured by reference, so the window must outlive the quiet-start callback.
void ArmBigBackground(CMainFrame& frame) {
  const int side = PositiveSetting("ZENTRIX_BIG_BACKGROUND");
  if (side == 0) return;
  WhenStartIsQuiet(frame, [&frame, side] { ApplyBigBackground(frame, side); });
}

}  // namespace zentrix::editor::hooks
