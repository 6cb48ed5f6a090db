/*
 * Turns a path into what the desktop needs to show it selected. realpath resolves the path, then
 * FileUriOf percent-encodes the item and its parent folder into file URIs. RevealInShellFolder
 * tries the file manager's ShowItems first and falls back to opening the folder with xdg-open.
 * Every desktop call goes through a DesktopLauncher, so tests can put a recorder in its place.
 * SessionDesktopLauncher is the D-Bus and QProcess implementation: it uses the session bus, or a
 * named connection to a given address that it closes on destruction.
 */
#include "platform/shell/reveal.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

namespace zentrix::shell {

namespace {

const char* const kFileManagerService = "org.freedesktop.FileManager1";
const char* const kFileManagerPath = "/org/freedesktop/FileManager1";
const char* const kFileManagerInterface = "org.freedesktop.FileManager1";
const char* const kFolderOpener = "xdg-open";

bool IsUnreserved(unsigned char c) {
  // '/' is kept so folder separators stay readable; every other byte outside this set, non-ASCII
  // ones included, is encoded.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

QString FileUriOf(const std::string& absolutePath) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : absolutePath) {
    if (IsUnreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      // Each encoded byte becomes %XY in uppercase hex: a blank (0x20) becomes %20, and byte 0xFF
      // becomes %FF.
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  // After encoding the URI is pure ASCII, so reading it as Latin-1 changes nothing.
  return QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size()));
}

RevealTarget ResolveRevealTarget(const char* path) {
  RevealTarget target;
  // A null path is treated like an empty one and refused.
  const std::string native = path ? path : "";
  if (native.empty()) {
    target.reason = "no path";
    return target;
  }
  // With a null buffer, realpath allocates the result, which std::free releases through the
  // unique_ptr. Links are followed, so a link to nothing fails here as well.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(native.c_str(), nullptr), &std::free);
  if (!resolved) {
    target.reason = "no such file or folder";
    return target;
  }
  const std::string item = resolved.get();
  const std::string::size_type slash = item.find_last_of('/');
  // The folder is everything before the last slash. For "/x" (slash at index 0), and for "/"
  // itself, the folder is "/".
  const std::string folder = slash == 0 || slash == std::string::npos ? "/" : item.substr(0, slash);
  target.ok = true;
  target.itemUri = FileUriOf(item);
  target.folderUri = FileUriOf(folder);
  return target;
}

SessionDesktopLauncher::SessionDesktopLauncher(const QString& busAddress, int timeoutMs)
    : busAddress_(busAddress),
      connectionName_(QStringLiteral("zentrix-shell-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      timeoutMs_(timeoutMs) {}

SessionDesktopLauncher::~SessionDesktopLauncher() {
  // Only the address case opened a named connection; the shared session bus is left connected.
  if (!busAddress_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
}

bool SessionDesktopLauncher::ShowItems(const QStringList& uris, const QString& startupId) {
  QDBusConnection bus = busAddress_.isEmpty() ? QDBusConnection::sessionBus()
                                              : QDBusConnection::connectToBus(busAddress_, connectionName_);
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath,
                                                     kFileManagerInterface, "ShowItems");
  call << uris << startupId;
  // Blocks for at most timeoutMs_. An error reply, such as no service owning the name, gives
  // false.
  const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs_);
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool SessionDesktopLauncher::StartDetached(const QString& program, const QStringList& args) {
  return QProcess::startDetached(program, args);
}

int OpenFolderAndSelect(const QStringList& itemUris, DesktopLauncher& launcher) {
  return launcher.ShowItems(itemUris, QString()) ? 1 : 0;
}

int OpenShellFolder(const QString& folderUri, DesktopLauncher& launcher) {
  return launcher.StartDetached(kFolderOpener, {folderUri}) ? 1 : 0;
}

}  // namespace zentrix::shell

bool RevealInShellFolder(const char* path, zentrix::shell::DesktopLauncher& launcher) {
  using namespace zentrix::shell;
  const RevealTarget target = ResolveRevealTarget(path);
  if (!target.ok) return false;
  // The folder is opened only when ShowItems did not succeed.
  if (OpenFolderAndSelect({target.itemUri}, launcher)) return true;
  return OpenShellFolder(target.folderUri, launcher) != 0;
}

bool RevealInShellFolder(const char* path) {
  zentrix::shell::SessionDesktopLauncher launcher;
  return RevealInShellFolder(path, launcher);
}
