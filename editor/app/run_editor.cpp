#include "editor/app/run_editor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "editor/app/menu_app.h"
#include "editor/app/profile_settings.h"
#include "editor/app/screenshot.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/document/recent_files.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/qt_platform.h"
#include "editor/ui/skin.h"
#include "editor/ui/template_preview_view.h"
#include "menu/jobs/build_worker.h"
#include "menu/sound/library_sound.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/player_host.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

namespace {
// How long the start-up check waits for the player to load.
constexpr int kPlayerCheckMilliseconds = 30000;
}  // namespace

int RunEditor(int argc, char** argv, const std::function<void(CMainFrame&)>& attach) {
  flashplayer::PrepareToHostPlayer();
  QApplication app(argc, argv);
  // Stored texts are formatted and parsed in the C locale, whatever Qt took from the environment.
  std::setlocale(LC_NUMERIC, "C");
  // Sound definitions of components own sound objects of the movie library.
  InitSoundDefinitions();
  QApplication::setApplicationName("Zentrix");
  app.setStyleSheet(NormalBlueStyleSheet());
  ui::SetUiThread(std::this_thread::get_id());
  QtMessageSink sink;
  QtMessageBoxResponder responder;

  // The program's settings: the recent-file list of four entries (kept, never shown in a menu).
  CQtProfileStore profile;
  CRecentFileList recentFiles(profile);
  recentFiles.ReadList();

  std::unique_ptr<CMainFrame> frame;
  StartupServices services;
  // The preview's own player answers the check: its cold start runs while the window opens and
  // the first preview is built.
  services.player.watchPlayerVersion = [&](std::function<void(std::optional<int>)> answer) {
    flashplayer::WhenPlayerAnswers(frame->CentreView()->Preview()->Player(), kPlayerCheckMilliseconds,
                                   std::move(answer));
  };
  services.player.openUrl = [](const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
  };
  services.createMainWindow = [&] {
    frame = std::make_unique<CMainFrame>(GetModuleFolder());
    frame->Logic().Document().SetRecentFileList(&recentFiles);
    frame->openInShell = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return true;
  };
  services.showMainWindow = [&] {
    // Without a window manager (Xvfb) nothing maximizes the window: it takes the screen itself.
    if (frame->screen() != nullptr) frame->setGeometry(frame->screen()->availableGeometry());
    frame->showMaximized();
  };
  services.postApplyTemplate = [&] { PostMessage(frame->MessageHandle(), kApplyTemplateMessage, 0, 0); };
  services.openProject = [&](const CString& path) { return frame->OpenProject(path); };
  services.acceptDroppedFiles = [&] { frame->setAcceptDrops(true); };
  services.quit = [] { QTimer::singleShot(0, qApp, [] { QApplication::exit(0); }); };

  ShutdownServices shutdown;
  shutdown.destroyMainWindow = [&] { frame.reset(); };
  shutdown.stopBuildWorker = [] { return menu::StopBuildWorker(std::chrono::milliseconds(0)); };
  shutdown.exitAtOnce = [](int result) { std::_Exit(result); };
  const CMenuApp menuApp(std::move(services), std::move(shutdown));

  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!menuApp.InitInstance(arguments)) return 0;
  ArmScreenshot(*frame);
  if (attach) attach(*frame);
  return menuApp.ExitInstance(QApplication::exec());
}

}  // namespace zentrix::editor
