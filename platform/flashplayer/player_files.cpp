/*
 * Locates the web player's files. The folder is ZENTRIX_PLAYER_DIR when that is set, otherwise
 * "player" beside the program, and it counts only when all five named files are present in it.
 * PlayerFile turns a bare file name into a path inside that folder. ResolveMoviePath anchors
 * relative movie paths to the program's folder.
 */
#include "platform/flashplayer/player_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zentrix::flashplayer {

namespace {

bool HoldsPlayer(const QString& dir) {
  if (dir.isEmpty()) return false;
  for (const char* name : {"ruffle.js", "host.html", "host.js", "realm.html", "realm.js"})
    if (!QFileInfo(dir + "/" + name).isFile()) return false;
  return true;
}

QString ProgramFolder() {
  // Falls back to /proc/self/exe when no application object exists yet.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath();
}

}  // namespace

QString PlayerFilesDir() {
  const QString from_env = qEnvironmentVariable("ZENTRIX_PLAYER_DIR");
  // A set variable naming an incomplete folder gives an empty result, with no fallback to the
  // folder beside the program.
  if (!from_env.isEmpty()) return HoldsPlayer(from_env) ? QDir(from_env).absolutePath() : QString();
  const QString beside = ProgramFolder() + "/player";
  return HoldsPlayer(beside) ? QDir(beside).absolutePath() : QString();
}

QString PlayerFile(const QString& name) {
  // Names containing a separator, and the dot entries, are refused, so the path always lies
  // directly in the player folder.
  if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == "..") return {};
  const QString dir = PlayerFilesDir();
  if (dir.isEmpty()) return {};
  const QString path = dir + "/" + name;
  return QFileInfo(path).isFile() ? path : QString();
}

QString ResolveMoviePath(const QString& path) {
  // An empty path is returned unchanged, as is an absolute one.
  if (path.isEmpty() || QDir::isAbsolutePath(path)) return path;
  return QDir(ProgramFolder()).absoluteFilePath(path);
}

}  // namespace zentrix::flashplayer
