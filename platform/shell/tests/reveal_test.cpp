// Showing a file in the file manager: the URI handed over, the fallback to the folder, refusals;
// and the ShowItems call as a file manager on a private session bus receives it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "platform/shell/reveal.h"
#include "platform/shell/tests/gui_app.h"
#include "platform/testing/test_output.h"

namespace {

namespace fs = std::filesystem;
using zentrix::shell::DesktopLauncher;
using zentrix::shell::FileUriOf;
using zentrix::shell::ResolveRevealTarget;

// Records the calls; ShowItems answers as told.
struct RecordingLauncher : DesktopLauncher {
  bool fileManagerAnswers = true;
  bool programStarts = true;
  std::vector<QStringList> shown;
  std::vector<QStringList> started;  // program, then its arguments
  bool ShowItems(const QStringList& uris, const QString& startupId) override {
    EXPECT_TRUE(startupId.isEmpty());
    shown.push_back(uris);
    return fileManagerAnswers;
  }
  bool StartDetached(const QString& program, const QStringList& args) override {
    started.push_back(QStringList{program} + args);
    return programStarts;
  }
};

fs::path Touch(const fs::path& path) {
  std::ofstream(path) << "x";
  return path;
}

std::string Canonical(const fs::path& path) {
  return fs::canonical(path).string();
}

TEST(RevealInShellFolder, TheFileManagerGetsTheFilesUri) {
  const fs::path file = Touch(zentrix::testing::OutputDir() / "menu.swf");
  RecordingLauncher launcher;
  EXPECT_TRUE(RevealInShellFolder(file.c_str(), launcher));
  ASSERT_EQ(launcher.shown.size(), 1u);
  EXPECT_EQ(launcher.shown[0], QStringList{"file://" + QString::fromStdString(Canonical(file))});
  EXPECT_TRUE(launcher.started.empty());
}

TEST(RevealInShellFolder, WithoutAFileManagerTheFolderIsOpened) {
  const fs::path file = Touch(zentrix::testing::OutputDir() / "menu.swf");
  RecordingLauncher launcher;
  launcher.fileManagerAnswers = false;
  EXPECT_TRUE(RevealInShellFolder(file.c_str(), launcher));
  ASSERT_EQ(launcher.started.size(), 1u);
  // xdg-open with the folder as its one argument.
  EXPECT_EQ(launcher.started[0],
            (QStringList{"xdg-open", "file://" + QString::fromStdString(Canonical(file.parent_path()))}));

  launcher.programStarts = false;  // neither works
  EXPECT_FALSE(RevealInShellFolder(file.c_str(), launcher));
  EXPECT_EQ(launcher.started.size(), 2u);
}

TEST(RevealInShellFolder, MissingPathsAreRefusedWithoutACall) {
  const fs::path folder = zentrix::testing::OutputDir();
  const fs::path dangling = folder / "dangling";
  fs::remove(dangling);
  fs::create_symlink(folder / "nothing_here", dangling);
  RecordingLauncher launcher;
  for (const char* path : {"", "/no/such/folder/file.swf", dangling.c_str()}) {
    EXPECT_FALSE(RevealInShellFolder(path, launcher)) << path;
    EXPECT_FALSE(ResolveRevealTarget(path).reason.isEmpty()) << path;
  }
  EXPECT_FALSE(RevealInShellFolder(nullptr, launcher));
  EXPECT_TRUE(launcher.shown.empty());
  EXPECT_TRUE(launcher.started.empty());
}

TEST(RevealInShellFolder, PathsBecomeUrisByteForByte) {
  EXPECT_EQ(FileUriOf("/tmp/a b/%#?;$`'\"&|*\n-x.swf"),
            "file:///tmp/a%20b/%25%23%3F%3B%24%60%27%22%26%7C%2A%0A-x.swf");
  EXPECT_EQ(FileUriOf("/tmp/caf\xC3\xA9/\xFF.swf"), "file:///tmp/caf%C3%A9/%FF.swf");  // not UTF-8 too
  EXPECT_EQ(FileUriOf("/"), "file:///");

  // A name that looks like an option and holds shell characters stays one argument.
  const fs::path folder = zentrix::testing::OutputDir() / "-rf $(touch pwned); x";
  fs::create_directories(folder);
  const fs::path file = Touch(folder / "--help");
  RecordingLauncher launcher;
  launcher.fileManagerAnswers = false;
  EXPECT_TRUE(RevealInShellFolder(file.c_str(), launcher));
  const QString folderUri = launcher.started.at(0).at(1);
  EXPECT_TRUE(folderUri.startsWith("file:///")) << folderUri.toStdString();
  EXPECT_TRUE(folderUri.endsWith("/-rf%20%24%28touch%20pwned%29%3B%20x")) << folderUri.toStdString();
  EXPECT_TRUE(launcher.shown.at(0).at(0).endsWith("/--help"));

  // A backslash is a character of the name, not a folder separator.
  const fs::path named = Touch(zentrix::testing::OutputDir() / "c\\b.swf");
  EXPECT_EQ(ResolveRevealTarget(named.c_str()).itemUri.toStdString(),
            "file://" + Canonical(named.parent_path()) + "/c%5Cb.swf");
}

TEST(RevealInShellFolder, ALinkRevealsItsTarget) {
  const fs::path folder = zentrix::testing::OutputDir();
  const fs::path target = Touch(folder / "target.swf");
  const fs::path link = folder / "link.swf";
  fs::remove(link);
  fs::create_symlink(target, link);
  const auto resolved = ResolveRevealTarget(link.c_str());
  ASSERT_TRUE(resolved.ok);
  EXPECT_EQ(resolved.itemUri.toStdString(), "file://" + Canonical(target));
  // A folder is shown selected in its parent.
  const auto ofFolder = ResolveRevealTarget(folder.c_str());
  EXPECT_EQ(ofFolder.itemUri.toStdString(), "file://" + Canonical(folder));
  EXPECT_EQ(ofFolder.folderUri.toStdString(), "file://" + Canonical(folder.parent_path()));
  EXPECT_EQ(ResolveRevealTarget("/").folderUri.toStdString(), "file:///");
}

// ---- a private session bus with a file manager on it ----

// A session bus of the test's own, without service files (nothing is started on demand); stopped
// with the object.
class PrivateBus {
 public:
  PrivateBus() {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) return;
    const fs::path config = zentrix::testing::OutputDir() / "bus.conf";
    std::ofstream(config)
        << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    process_.start(
        daemon, {"--config-file=" + QString::fromStdString(config.string()), "--nofork", "--print-address"});
    if (!process_.waitForStarted(5000)) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
  ~PrivateBus() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(5000)) process_.kill();
      process_.waitForFinished(5000);
    }
  }
  const QString& Address() const { return address_; }

 private:
  QProcess process_;
  QString address_;
};

// The file manager's object: records each ShowItems and answers it.
class FakeFileManager : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != "org.freedesktop.FileManager1" || message.member() != "ShowItems")
      return false;
    {
      std::lock_guard lock(mutex);
      calls.push_back(message.arguments());
    }
    connection.send(message.createReply());
    return true;
  }
  std::mutex mutex;
  std::vector<QList<QVariant>> calls;
};

TEST(RevealInShellFolder, ShowItemsReachesTheFileManagerOnTheBus) {
  shell_test::GuiApp();
  PrivateBus bus;
  if (bus.Address().isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  const fs::path file = Touch(zentrix::testing::OutputDir() / "shown.swf");

  // No file manager on the bus yet: the call fails at once and the folder is opened instead.
  {
    zentrix::shell::SessionDesktopLauncher launcher(bus.Address(), 5000);
    EXPECT_FALSE(launcher.ShowItems({"file:///tmp"}, QString()));
  }

  // The file manager serves from a thread of its own, as another program would.
  QThread serving;
  auto* manager = new FakeFileManager;
  manager->moveToThread(&serving);
  serving.start();
  QDBusConnection service = QDBusConnection::connectToBus(bus.Address(), "file-manager");
  ASSERT_TRUE(service.isConnected());
  ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/FileManager1", manager));
  ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));

  {
    zentrix::shell::SessionDesktopLauncher launcher(bus.Address(), 5000);
    EXPECT_TRUE(RevealInShellFolder(file.c_str(), launcher));
  }
  {
    std::lock_guard lock(manager->mutex);
    ASSERT_EQ(manager->calls.size(), 1u);
    const QList<QVariant>& args = manager->calls[0];
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0].toStringList(), QStringList{"file://" + QString::fromStdString(Canonical(file))});
    EXPECT_EQ(args[1].toString(), QString());
  }

  service.unregisterService("org.freedesktop.FileManager1");
  service.unregisterObject("/org/freedesktop/FileManager1");
  QDBusConnection::disconnectFromBus("file-manager");
  serving.quit();
  serving.wait();
  delete manager;

  // A bus that cannot be reached answers no.
  zentrix::shell::SessionDesktopLauncher nowhere("unix:path=/nonexistent/bus", 1000);
  EXPECT_FALSE(nowhere.ShowItems({"file:///tmp"}, QString()));
}

}  // namespace
