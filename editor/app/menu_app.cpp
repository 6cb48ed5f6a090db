#include "editor/app/menu_app.h"

#include <algorithm>
#include <cctype>

#include "editor/resources/editor_strings.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineInfo info;
  for (const std::string& argument : arguments) {
    if (argument.size() > 1 && (argument[0] == '/' || argument[0] == '-')) {
      const std::string flag = Lower(argument.substr(1));
      if (flag == "p")
        info.shellCommand = CommandLineInfo::FilePrint;
      else if (flag == "pt")
        info.shellCommand = CommandLineInfo::FilePrintTo;
      else if (flag == "dde")
        info.shellCommand = CommandLineInfo::FileDDE;
      else if (flag == "register" || flag == "regserver")
        info.shellCommand = CommandLineInfo::AppRegister;
      else if (flag == "unregister" || flag == "unregserver")
        info.shellCommand = CommandLineInfo::AppUnregister;
      continue;
    }
    if (info.fileName.IsEmpty()) {
      info.fileName = argument.c_str();
      if (info.shellCommand == CommandLineInfo::FileNew) info.shellCommand = CommandLineInfo::FileOpen;
    }
  }
  return info;
}

BOOL CheckFlashPlayer(const PlayerCheckServices& services) {
  const int version = services.readPlayerVersion ? services.readPlayerVersion() : 0;
  const int major = static_cast<int>((static_cast<unsigned>(version) >> 16) & 0xFFFF);
  if (major >= kMinimumPlayerMajor) return TRUE;
  RegisterEditorShellStrings();
  if (AfxMessageBox(kIdsPlayerMissing, MB_YESNO | MB_ICONQUESTION) == IDYES && services.openUrl)
    services.openUrl(kPlayerDownloadPage);
  return FALSE;
}

BOOL InitInstance(const std::vector<std::string>& arguments, const StartupServices& services) {
  RegisterEditorShellStrings();
  if (!CheckFlashPlayer(services.player)) return FALSE;
  const CommandLineInfo info = ParseCommandLine(arguments);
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
  return TRUE;
}

}  // namespace zentrix::editor
