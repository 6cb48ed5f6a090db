#pragma once
// The application's start-up and shutdown, without widgets: the command line, the player check and
// the start-up sequence over the services the program provides (the main window, the player's
// version, the shell). The program wires these to Qt; tests wire them to recorders.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

// Posted once to the main window after a start-up without a file: apply the selected template.
inline constexpr UINT kApplyTemplateMessage = 0x402;

// The lowest accepted player major version.
inline constexpr int kMinimumPlayerMajor = 10;

// What the command line asks for, as the framework's parser reads it.
struct CommandLineInfo {
  enum ShellCommand {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing
  };
  ShellCommand shellCommand = FileNew;
  CString fileName;
};

// Reads the arguments after the program name: "/p" or "-p" print, "/pt" print to, "/dde" DDE,
// "/register" or "/regserver" register, "/unregister" or "/unregserver" unregister (any case), and
// the first other argument is the file to open. An argument naming an existing file is always a
// file (an absolute path begins with '/'); other arguments beginning with '-' are ignored, and one
// beginning with '/' that is no known switch is a file name. No argument: a new document.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);

// The player check: TRUE when the version's major part (high 16 bits) is at least 10. Otherwise
// asks string 156 (Yes/No, question icon); Yes opens the download page through openUrl. FALSE then
// in both cases.
struct PlayerCheckServices {
  std::function<int()> readPlayerVersion;
  std::function<void(const std::string& url)> openUrl;
  // When set, in place of readPlayerVersion: starts reading the version without waiting and
  // calls answer with it later (on the UI thread), so that the player's cold start runs while the
  // main window opens and builds its first preview. nullopt: the player is there but told no
  // version (its process ended, crashed or killed): no check is made.
  std::function<void(std::function<void(std::optional<int> version)> answer)> watchPlayerVersion;
};
BOOL CheckFlashPlayer(const PlayerCheckServices& services);

// The services of the start-up sequence.
struct StartupServices {
  PlayerCheckServices player;
  // Creates the first document, the main window and its panes; false on failure.
  std::function<bool()> createMainWindow;
  // Shows the main window (maximized) and updates it.
  std::function<void()> showMainWindow;
  // Posts kApplyTemplateMessage to the main window.
  std::function<void()> postApplyTemplate;
  // Opens the named project through the document; false when it cannot be opened.
  std::function<bool(const CString& path)> openProject;
  // Lets the main window accept dropped files.
  std::function<void()> acceptDroppedFiles;
  // Ends the program after start-up (a player check answered later found no usable player).
  std::function<void()> quit;
};

// InitInstance: the player check, the command line, the main window, then either the apply-template
// message or the project named on the command line. FALSE ends the program before its event loop.
// With player.watchPlayerVersion the check comes last and answers later: a player below version
// 10 then asks as CheckFlashPlayer does and quits the program; a player whose process ended asks
// nothing and quits nothing (the preview tells of its end).
BOOL InitInstance(const std::vector<std::string>& arguments, const StartupServices& services);

// The services of the end after the event loop.
struct ShutdownServices {
  // Destroys the main window: it cancels the builds still running and waits for them, within a
  // bound.
  std::function<void()> destroyMainWindow;
  // Stops the build worker; false when a build would not stop in time.
  std::function<bool()> stopBuildWorker;
  // Leaves the program at once with the result, destroying no static object (a build that would
  // not stop still uses them).
  std::function<void(int result)> exitAtOnce;
};

// The editor's application: its start-up and its end around the event loop.
class CMenuApp {
 public:
  CMenuApp(StartupServices startup, ShutdownServices shutdown)
      : startup_(std::move(startup)), shutdown_(std::move(shutdown)) {}

  // The start-up sequence (InitInstance above); FALSE ends the program before its event loop.
  BOOL InitInstance(const std::vector<std::string>& arguments) const;
  // After the event loop: the main window goes, then the build worker stops; when it would not,
  // the program leaves at once (exitAtOnce). Returns the loop's result.
  int ExitInstance(int loopResult) const;

 private:
  StartupServices startup_;
  ShutdownServices shutdown_;
};

}  // namespace zentrix::editor
