/*
 * Implements the editor's start-up and shutdown over injected callbacks, each of which is checked
 * before use. InitInstance parses the command line and runs the player check, either at once or
 * later through watchPlayerVersion. It then creates and shows the main window and starts either
 * from a template or from the named project. CheckFlashPlayer serves both the immediate and the
 * deferred check. ExitInstance tears down the main window before stopping the build worker.
 */
#include "editor/app/menu_app.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "editor/resources/editor_strings.h"
#include "platform/flashplayer/player_properties.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The shell command of a known switch name (lower case, without its '/' or '-').
std::optional<CommandLineInfo::ShellCommand> SwitchCommand(const std::string& name) {
  if (name == "p") return CommandLineInfo::FilePrint;
  if (name == "pt") return CommandLineInfo::FilePrintTo;
  if (name == "dde") return CommandLineInfo::FileDDE;
  if (name == "register" || name == "regserver") return CommandLineInfo::AppRegister;
  if (name == "unregister" || name == "unregserver") return CommandLineInfo::AppUnregister;
  return std::nullopt;
}

}  // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineInfo info;
  for (const std::string& argument : arguments) {
    // A path such as /home/user/menu.vqz begins like a switch: a file that exists is a file.
    std::error_code error;
    // The error_code overload does not throw, and a failed check counts as no file.
    const bool existingFile = !argument.empty() && std::filesystem::exists(argument, error);
    if (!existingFile && argument.size() > 1 && (argument[0] == '/' || argument[0] == '-')) {
      // A later switch overrides an earlier one.
      if (const auto command = SwitchCommand(Lower(argument.substr(1)))) {
        info.shellCommand = *command;
        continue;
      }
      // Any other "-..." is an option of no concern here; a "/..." is a path (of a missing file).
      if (argument[0] == '-') continue;
    }
    // Only the first file name is kept, and FileNew becomes FileOpen. A command set earlier is
    // kept, so {"/p", "menu.vqz"} prints menu.vqz.
    if (info.fileName.IsEmpty()) {
      info.fileName = argument.c_str();
      if (info.shellCommand == CommandLineInfo::FileNew) info.shellCommand = CommandLineInfo::FileOpen;
    }
  }
  return info;
}

BOOL CheckFlashPlayer(const PlayerCheckServices& services) {
  const int version = services.readPlayerVersion ? services.readPlayerVersion() : 0;
  // The major version is in the high 16 bits, so 0x000B0002 gives 11 and passes. With no reader
  // the version is 0, which fails.
  const int major = static_cast<int>((static_cast<unsigned>(version) >> 16) & 0xFFFF);
  if (major >= kMinimumPlayerMajor) return TRUE;
  RegisterEditorShellStrings();
  if (AfxMessageBox(kIdsPlayerMissing, MB_YESNO | MB_ICONQUESTION) == IDYES && services.openUrl)
    services.openUrl(flashplayer::kPlayerDownloadPage);
  return FALSE;
}

BOOL InitInstance(const std::vector<std::string>& arguments, const StartupServices& services) {
  RegisterEditorShellStrings();
  // When a watcher is present, the synchronous check is skipped here and made when the version
  // arrives.
  const bool checkLater = bool(services.player.watchPlayerVersion);
  if (!checkLater && !CheckFlashPlayer(services.player)) return FALSE;
  const CommandLineInfo info = ParseCommandLine(arguments);
  // Print, DDE and register commands end start-up here.
  if (info.shellCommand != CommandLineInfo::FileNew && info.shellCommand != CommandLineInfo::FileOpen)
    return FALSE;
  if (!services.createMainWindow || !services.createMainWindow()) return FALSE;
  if (services.showMainWindow) services.showMainWindow();
  if (info.shellCommand == CommandLineInfo::FileNew) {
    if (services.postApplyTemplate) services.postApplyTemplate();
  } else if (!services.openProject || !services.openProject(info.fileName)) {
    return FALSE;
  }
  if (services.acceptDroppedFiles) services.acceptDroppedFiles();
  if (checkLater) {
    services.player.watchPlayerVersion(
        [player = services.player, quit = services.quit](std::optional<int> version) {
          if (!version) return;
          PlayerCheckServices answered = player;
          answered.readPlayerVersion = [version = *version] { return version; };
          if (!CheckFlashPlayer(answered) && quit) quit();
        });
  }
  return TRUE;
}

BOOL CMenuApp::InitInstance(const std::vector<std::string>& arguments) const {
  return editor::InitInstance(arguments, startup_);
}

int CMenuApp::ExitInstance(int loopResult) const {
  if (shutdown_.destroyMainWindow) shutdown_.destroyMainWindow();
  // The worker is stopped only after the window, whose destruction cancels running builds.
  // exitAtOnce runs only when stopping reports failure.
  if (shutdown_.stopBuildWorker && !shutdown_.stopBuildWorker() && shutdown_.exitAtOnce)
    shutdown_.exitAtOnce(loopResult);
  return loopResult;
}

}  // namespace zentrix::editor
