#pragma once
// Showing a file selected in the desktop's file manager: the file manager's ShowItems call on the
// session bus (org.freedesktop.FileManager1), or, when no file manager answers it, the file's folder
// opened with xdg-open. Paths never pass through a shell: they travel as percent-encoded file URIs,
// as D-Bus arguments or as one argv entry.
#include <string>

#include <QString>
#include <QStringList>

namespace zentrix::shell {

// What a path reveals: the item to select and its folder, both as file URIs; or why it cannot.
struct RevealTarget {
  bool ok = false;
  QString itemUri;    // file:///... of the item (links resolved)
  QString folderUri;  // file:///... of the folder that holds it
  QString reason;     // when refused
};

// A missing path (or a link to nothing) is refused. A symbolic link reveals its target, as a
// shortcut reveals what it points to. Every byte of the path is kept: bytes outside the unreserved
// URI characters and '/' are percent-encoded.
RevealTarget ResolveRevealTarget(const char* path);

// The file URI of an absolute path, byte for byte.
QString FileUriOf(const std::string& absolutePath);

// The desktop calls reveal makes; tests put a recorder in their place.
class DesktopLauncher {
 public:
  virtual ~DesktopLauncher() = default;
  // The file manager's ShowItems (uris, startup id); true when it answered without an error.
  virtual bool ShowItems(const QStringList& uris, const QString& startupId) = 0;
  // Starts program with args as its argv, detached; true when it started.
  virtual bool StartDetached(const QString& program, const QStringList& args) = 0;
};

// The real calls: ShowItems on the session bus (or on the bus at busAddress), waiting at most
// timeoutMs for the answer; programs through QProcess::startDetached (fork and exec, no shell).
class SessionDesktopLauncher : public DesktopLauncher {
 public:
  explicit SessionDesktopLauncher(const QString& busAddress = {}, int timeoutMs = 5000);
  ~SessionDesktopLauncher() override;
  SessionDesktopLauncher(const SessionDesktopLauncher&) = delete;
  SessionDesktopLauncher& operator=(const SessionDesktopLauncher&) = delete;
  bool ShowItems(const QStringList& uris, const QString& startupId) override;
  bool StartDetached(const QString& program, const QStringList& args) override;

 private:
  QString busAddress_;
  QString connectionName_;
  int timeoutMs_;
};

// The folder-view helpers. OpenFolderAndSelect: the file manager shows the items selected in their
// folder; 1, or 0 when no file manager took the call. OpenShellFolder: the folder opened in the
// desktop's handler for folders (xdg-open); 1 when it started, else 0.
int OpenFolderAndSelect(const QStringList& itemUris, DesktopLauncher& launcher);
int OpenShellFolder(const QString& folderUri, DesktopLauncher& launcher);

}  // namespace zentrix::shell

// Shows the file or folder at path selected in the file manager, or at least its folder. true when
// the file manager or the folder's handler took it; false for a missing path or when neither
// could be started. The first form uses a SessionDesktopLauncher on the session bus.
bool RevealInShellFolder(const char* path);
bool RevealInShellFolder(const char* path, zentrix::shell::DesktopLauncher& launcher);
