/*
 * Checks the editor's start-up and shell logic: command-line parsing into a shell command and
 * file, the player version check, the order of start-up and shutdown steps, the command and string
 * tables, the install checks and the about box. Each service is a callback that these tests
 * supply, and Recorder's callbacks append step names, so a whole call order can be compared at
 * once. Message boxes go through ui::ScriptedResponder: from its use here, Answer queues replies
 * and Requests and Texts record what was shown, so a responder with no answers also proves that no
 * box appeared.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/menu_app.h"
#include "editor/catalogue/catalogue_strings.h"
#include "editor/logic/logic_strings.h"
#include "editor/resources/editor_commands.h"
#include "editor/resources/editor_strings.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/about_dialog.h"
#include "menu/strings/menu_strings.h"
#include "platform/flashplayer/player_properties.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

// Switches are matched with either '/' or '-' and in any case, as "/Register", "-PT" and
// "-unregister" show. With two file names, only the first one is kept.
TEST(Startup, CommandLineGivesTheShellCommand) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLineInfo::ShellCommand command;
    const char* file;
  };
  const Case cases[] = {
      {{}, CommandLineInfo::FileNew, ""},
      {{"menu.vqz"}, CommandLineInfo::FileOpen, "menu.vqz"},
      {{"/p", "menu.vqz"}, CommandLineInfo::FilePrint, "menu.vqz"},
      {{"-PT", "menu.vqz"}, CommandLineInfo::FilePrintTo, "menu.vqz"},
      {{"/dde"}, CommandLineInfo::FileDDE, ""},
      {{"/Register"}, CommandLineInfo::AppRegister, ""},
      {{"/regserver"}, CommandLineInfo::AppRegister, ""},
      {{"-unregister"}, CommandLineInfo::AppUnregister, ""},
      {{"a.vqz", "b.vqz"}, CommandLineInfo::FileOpen, "a.vqz"},
  };
  for (const Case& c : cases) {
    const CommandLineInfo info = ParseCommandLine(c.arguments);
    // The first argument is printed on failure to tell the cases apart; an empty list prints
    // nothing.
    EXPECT_EQ(info.shellCommand, c.command) << (c.arguments.empty() ? "" : c.arguments[0]);
    EXPECT_EQ(info.fileName, c.file);
  }
}

TEST(Startup, AbsolutePathsOnTheCommandLineAreFilesNotSwitches) {
  // A project named by its absolute path begins with '/', as a switch does.
  const std::filesystem::path project = zentrix::testing::OutputDir() / "menu.vqz";
  // A real file is written so that at least one '/'-prefixed argument names an existing project.
  zentrix::testing::WriteFile(project, {'V', 'Q', 'Z'});
  const std::string existing = std::filesystem::absolute(project).string();
  struct Case {
    std::vector<std::string> arguments;
    CommandLineInfo::ShellCommand command;
    std::string file;
  };
  // An unknown '-' option is skipped and the file after it opened, while an unknown '/' word such
  // as "/nosuchswitch" is taken as the file name itself.
  const Case cases[] = {
      {{existing}, CommandLineInfo::FileOpen, existing},
      // A missing file is still the file to open (the open then says what is wrong).
      {{"/home/user/menu.vqz"}, CommandLineInfo::FileOpen, "/home/user/menu.vqz"},
      {{"/p", existing}, CommandLineInfo::FilePrint, existing},
      {{"-unknown-option", existing}, CommandLineInfo::FileOpen, existing},
      {{"/nosuchswitch"}, CommandLineInfo::FileOpen, "/nosuchswitch"},
  };
  for (const Case& c : cases) {
    // The last argument is the file in every case, so it identifies the failing case.
    SCOPED_TRACE(c.arguments.back());
    const CommandLineInfo info = ParseCommandLine(c.arguments);
    EXPECT_EQ(info.shellCommand, c.command);
    EXPECT_EQ(info.fileName, c.file.c_str());
  }
}

// The version holds the major number in its high 16 bits: (9 << 16) | 0x7C has major 9, so the
// check fails after one Yes/No question. Only Yes opens the download page, and either answer ends
// start-up.
TEST(Startup, PlayerBelowVersionTenEndsStartUpWhateverTheAnswer) {
  for (int answer : {IDYES, IDNO}) {
    ui::ScriptedResponder responder;
    responder.Answer(answer);
    std::vector<std::string> opened;
    PlayerCheckServices services;
    services.readPlayerVersion = [] { return (9 << 16) | 0x7C; };
    services.openUrl = [&](const std::string& url) { opened.push_back(url); };
    EXPECT_FALSE(CheckFlashPlayer(services));
    ASSERT_EQ(responder.Requests().size(), 1u);
    EXPECT_EQ(responder.Requests()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(responder.Texts()[0], ui::LoadString(kIdsPlayerMissing));
    EXPECT_EQ(opened, answer == IDYES ? std::vector<std::string>{flashplayer::kPlayerDownloadPage}
                                      : std::vector<std::string>{});
  }
  // This responder has no answers queued; majors 10 and 32 must pass without showing any box.
  ui::ScriptedResponder quiet;
  for (int version : {10 << 16, 32 << 16}) {
    PlayerCheckServices services;
    services.readPlayerVersion = [version] { return version; };
    EXPECT_TRUE(CheckFlashPlayer(services)) << version;
  }
  EXPECT_TRUE(quiet.Requests().empty());
}

// Each service appends its step name to steps; createOk, openOk and playerVersion choose what the
// services return.
struct Recorder {
  std::vector<std::string> steps;
  bool createOk = true;
  bool openOk = true;
  int playerVersion = 32 << 16;
  // Every callback captures this, so the Recorder must outlive the returned services.
  StartupServices Services() {
    StartupServices s;
    s.player.readPlayerVersion = [this] {
      steps.push_back("player");
      return playerVersion;
    };
    s.player.openUrl = [this](const std::string&) { steps.push_back("download"); };
    s.createMainWindow = [this] {
      steps.push_back("create");
      return createOk;
    };
    s.showMainWindow = [this] { steps.push_back("show"); };
    // The step text is only a label, compared in the expected lists below.
    s.postApplyTemplate = [this] { steps.push_back("post 0x402"); };
    s.openProject = [this](const CString& path) {
      steps.push_back("open " + path.str());
      return openOk;
    };
    s.acceptDroppedFiles = [this] { steps.push_back("drops"); };
    return s;
  }
};

// Clearing readPlayerVersion makes start-up go through watchPlayerVersion, which stores the
// callback. InitInstance therefore returns true before any version is known.
TEST(Startup, PlayerCheckAnsweredLaterComesAfterTheWindowAndQuitsBelowVersionTen) {
  // nullopt: the player's process ended under its control, which is no missing player.
  for (const std::optional<int> version : {std::optional<int>(32 << 16), std::optional<int>(9 << 16),
                                           std::optional<int>(0), std::optional<int>()}) {
    const std::string name = version ? std::to_string(*version) : "process ended";
    ui::ScriptedResponder responder;
    responder.Answer(IDNO);
    Recorder r;
    StartupServices services = r.Services();
    services.player.readPlayerVersion = nullptr;
    std::function<void(std::optional<int>)> answer;
    services.player.watchPlayerVersion = [&](std::function<void(std::optional<int>)> a) {
      r.steps.push_back("watch");
      answer = std::move(a);
    };
    services.quit = [&] { r.steps.push_back("quit"); };
    EXPECT_TRUE(InitInstance({}, services));
    // The watch starts last, after the window is shown and the drops are accepted.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"create", "show", "post 0x402", "drops", "watch"}));
    ASSERT_TRUE(answer);
    // Calling the stored callback delivers the version late.
    answer(version);
    // The shift binds before the comparison. 9 << 16 gives major 9 and 0 gives major 0, and both
    // ask once and quit. Major 32 and nullopt (the player's process ended) neither ask nor quit.
    const bool asks = version && *version >> 16 < kMinimumPlayerMajor;
    EXPECT_EQ(r.steps.back(), asks ? "quit" : "watch") << name;
    EXPECT_EQ(responder.Texts().size(), asks ? 1u : 0u) << name;
  }
}

// For both results of stopBuildWorker, shutdown destroys the window before it stops the worker.
// exitAtOnce runs only when the worker does not stop, and it gets ExitInstance's own argument, 3.
TEST(Startup, TheApplicationStartsThroughItsSequenceAndEndsWindowFirstThenTheBuildWorker) {
  using Steps = std::vector<std::string>;
  for (const bool workerStops : {true, false}) {
    Recorder r;
    ShutdownServices shutdown;
    shutdown.destroyMainWindow = [&] { r.steps.push_back("destroy window"); };
    shutdown.stopBuildWorker = [&] {
      r.steps.push_back("stop worker");
      return workerStops;
    };
    shutdown.exitAtOnce = [&](int result) { r.steps.push_back("exit at once " + std::to_string(result)); };
    // The app is const, so InitInstance and ExitInstance are both callable on a const CMenuApp.
    const CMenuApp app(r.Services(), shutdown);
    EXPECT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.ExitInstance(3), 3);
    // The player check comes before the window is created.
    Steps expected{"player", "create", "show", "post 0x402", "drops", "destroy window", "stop worker"};
    if (!workerStops) expected.push_back("exit at once 3");
    EXPECT_EQ(r.steps, expected);
  }
}

TEST(Startup, SequenceDependsOnTheCommandLine) {
  using Steps = std::vector<std::string>;
  {
    Recorder r;
    EXPECT_TRUE(InitInstance({}, r.Services()));
    // With no file, the template post follows the show step.
    EXPECT_EQ(r.steps, (Steps{"player", "create", "show", "post 0x402", "drops"}));
  }
  {
    // A project on the command line: a new window first, then the file; no template is applied.
    Recorder r;
    EXPECT_TRUE(InitInstance({"menu.vqz"}, r.Services()));
    // With a project to open, the open takes the place of the template post.
    EXPECT_EQ(r.steps, (Steps{"player", "create", "show", "open menu.vqz", "drops"}));
  }
  {
    Recorder r;
    r.openOk = false;
    // A failed open makes InitInstance return false and stops before the drops are accepted.
    EXPECT_FALSE(InitInstance({"menu.vqz"}, r.Services()));
    EXPECT_EQ(r.steps, (Steps{"player", "create", "show", "open menu.vqz"}));
  }
  // Print, DDE and register commands end start-up right after the player check: no window is made
  // and no box is shown.
  for (const char* flag : {"/p", "/pt", "/dde", "/register", "/unregister"}) {
    Recorder r;
    ui::ScriptedResponder silent;
    EXPECT_FALSE(InitInstance({flag, "menu.vqz"}, r.Services())) << flag;
    EXPECT_EQ(r.steps, (Steps{"player"})) << flag;
    EXPECT_TRUE(silent.Requests().empty());
  }
  {
    Recorder r;
    // A window that cannot be created ends start-up at once.
    r.createOk = false;
    EXPECT_FALSE(InitInstance({}, r.Services()));
    EXPECT_EQ(r.steps, (Steps{"player", "create"}));
  }
  {
    Recorder r;
    // Version 0 has major 0, so the question is asked once; after No, nothing but the check has
    // run.
    r.playerVersion = 0;
    ui::ScriptedResponder responder;
    responder.Answer(IDNO);
    EXPECT_FALSE(InitInstance({}, r.Services()));
    EXPECT_EQ(r.steps, (Steps{"player"}));
    EXPECT_EQ(responder.Requests().size(), 1u);
  }
}

// Every menu and toolbar id is either a separator or a known command. Each command with keys must
// appear in the accelerator table with the same id and the same key text.
TEST(Commands, MenusToolbarAndKeysNameKnownCommands) {
  for (const MenuPopup& popup : MenuLayout())
    for (UINT id : popup.commands) EXPECT_TRUE(id == kSeparator || FindCommand(id) != nullptr) << id;
  for (UINT id : ToolbarLayout()) EXPECT_TRUE(id == kSeparator || FindCommand(id) != nullptr) << id;
  for (const CommandInfo& command : Commands())
    if (command.keys[0] != '\0') {
      bool inTable = false;
      for (const Accelerator& a : AcceleratorTable())
        inTable |= a.command == command.id && std::string(a.keys) == command.keys;
      EXPECT_TRUE(inTable) << command.menuText;
    }
  // The tab separates the text from the keys, and a command without keys keeps its bare text.
  EXPECT_EQ(MenuTextWithKeys(*FindCommand(ID_FILE_NEW)), "New\tCtrl+N");
  EXPECT_EQ(MenuTextWithKeys(*FindCommand(ID_ADD_NEW_ITEM)), "Add New Item");
  EXPECT_EQ(FindCommand(12345), nullptr);
}

// Registering all four folders' tables together must not throw.
TEST(Commands, StringTablesOfAllFoldersAgree) {
  EXPECT_NO_THROW({
    RegisterEditorShellStrings();
    menu::RegisterMenuStrings();
    RegisterEditorLogicStrings();
    RegisterCatalogueStrings();
  });
  // A string holds the prompt and the tooltip, separated by '\n'.
  EXPECT_EQ(ui::LoadString(ID_FILE_NEW), "Create a new menu from template.\nNew (Ctrl+N)");
  // The part after the first newline is the tooltip.
  EXPECT_EQ(ui::LoadString(ID_APP_ABOUT).substr(ui::LoadString(ID_APP_ABOUT).find('\n') + 1), "About");
  EXPECT_EQ(ui::LoadString(kIdsDocumentTemplate),
            "Zentrix\n\nMenu\nZentrix Project(.vqz)\n.vqz\nMenu.Document\nUntitled Document");
}

// Effects need both Effects.dll and EffectsConfig.xml; FALSE shows nothing, and TRUE shows one
// exclamation box. Quorvel needs Quorvel.dll under Effects, and templates need the Templates
// folder and Wizard.dll.
TEST(InstallChecks, EffectsNeedBothFilesAndReportOnlyWhenAsked) {
  const auto dir = zentrix::testing::OutputDir();
  // Leftovers from earlier runs are removed, so each check starts with its files missing.
  for (const char* left : {"Effects", "Templates", "Wizard.dll"}) std::filesystem::remove_all(dir / left);
  testing::WriteText(dir / "Effects" / "Effects.dll", "x");
  ui::ScriptedResponder responder;
  EXPECT_FALSE(CheckEffectsInstalled(FALSE, dir.c_str()));
  EXPECT_TRUE(responder.Requests().empty());
  responder.Answer(IDOK);
  EXPECT_FALSE(CheckEffectsInstalled(TRUE, dir.c_str()));
  ASSERT_EQ(responder.Requests().size(), 1u);
  EXPECT_EQ(responder.Texts()[0],
            "123 cann't detect any effects modules, please install effects modules and try again.");
  // Only the icon bits are compared, so the buttons may differ.
  EXPECT_EQ(responder.Requests()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  testing::WriteText(dir / "Effects" / "EffectsConfig.xml", "<x/>");
  EXPECT_TRUE(CheckEffectsInstalled(TRUE, dir.c_str()));
  EXPECT_FALSE(CheckQuorvelInstalled(FALSE, dir.c_str()));
  testing::WriteText(dir / "Effects" / "Quorvel.dll", "x");
  EXPECT_TRUE(CheckQuorvelInstalled(FALSE, dir.c_str()));
  EXPECT_FALSE(CheckTemplatesInstalled(FALSE, dir.c_str()));
  std::filesystem::create_directories(dir / "Templates");
  testing::WriteText(dir / "Wizard.dll", "x");
  EXPECT_TRUE(CheckTemplatesInstalled(FALSE, dir.c_str()));
}

TEST(AboutBox, ShowsTheBuildOfThisProgramAndTheLegalWarning) {
  // Only the running program's own file carries the build text, under any path that names it.
  EXPECT_EQ(GetSpecialBuildString("/proc/self/exe"), kSpecialBuild);
  EXPECT_EQ(GetSpecialBuildString("/bin/sh"), "");
  EXPECT_EQ(GetSpecialBuildString("/no/such/file"), "");
  // A null path gives an empty string rather than failing.
  EXPECT_EQ(GetSpecialBuildString(nullptr), "");

  // The texts of the open box, read from its labels; then it is closed.
  QStringList shown;
  // ShowAboutBox returns only after the box closes, so a 10 ms timer finds the visible "aboutBox",
  // collects its label texts and accepts it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() != "aboutBox" || !widget->isVisible()) continue;
      for (const QLabel* label : widget->findChildren<QLabel*>()) shown << label->text();
      static_cast<QDialog*>(widget)->accept();
    }
  });
  poll.start(10);
  ShowAboutBox(nullptr);
  poll.stop();
  // On failure, all collected texts are printed joined by '|'.
  EXPECT_TRUE(shown.contains(QString("Build : ") + kSpecialBuild)) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdString(ui::LoadString(kIdsLegalWarning))));
}

}  // namespace
}  // namespace zentrix::editor
