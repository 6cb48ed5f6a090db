/*
 * Picks and draws a file-type icon. ChooseShellIcon matches the name's extension to a MIME type
 * and builds an ordered list of theme icon names, plus the size and flags. GetShellIcon tries
 * those names in the icon theme and centres the first one found on a transparent square. When
 * asked, it also draws the link emblem over the lower-left quarter. EnsureIconTheme runs before
 * every lookup and fills in a theme, a fallback and the XDG icon folders where the platform gives
 * none.
 */
#include "platform/shell/shell_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace zentrix::shell {

namespace {

constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
const char* const kDocumentIcon = "text-x-generic";
const char* const kLinkEmblem = "emblem-symbolic-link";

// Without a desktop session the platform names no theme and searches no folder: take the
// freedesktop defaults, once.
void EnsureIconTheme() {
  // The theme names are set only when empty, so a theme the desktop already names is kept.
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName("hicolor");
  if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName("Adwaita");
  QStringList paths = QIcon::themeSearchPaths();
  bool changed = false;
  const QStringList dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  for (const QString& folder : dataFolders) {
    const QString icons = QDir(folder).filePath("icons");
    // Only icon folders that exist and are not yet listed are added, and the search paths are
    // rewritten only when something was added.
    if (!paths.contains(icons) && QDir(icons).exists()) {
      paths.append(icons);
      changed = true;
    }
  }
  if (changed) QIcon::setThemeSearchPaths(paths);
}

QPixmap ThemePixmap(const QString& name, int size, QIcon::Mode mode) {
  if (!QIcon::hasThemeIcon(name)) return {};
  // A device pixel ratio of 1.0 keeps the pixmap's size in plain pixels.
  return QIcon::fromTheme(name).pixmap(QSize(size, size), 1.0, mode);
}

}  // namespace

ShellIconChoice ChooseShellIcon(const char* path, int small, int selected, int linkOverlay) {
  const QString native = QString::fromUtf8(path ? path : "");
  // The name after the last '/'; with no slash, lastIndexOf gives -1, so the whole string is used.
  const QString name = native.mid(native.lastIndexOf('/') + 1);
  // Matching by extension only: the name alone decides, so the file need not exist.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  ShellIconChoice choice;
  choice.mimeType = type.name();
  for (const QString& icon : {type.iconName(), type.genericIconName(), QString(kDocumentIcon)})
    if (!icon.isEmpty() && !choice.iconNames.contains(icon)) choice.iconNames.append(icon);
  choice.size = small ? kSmallIcon : kLargeIcon;
  choice.selected = selected != 0;
  choice.linkOverlay = linkOverlay != 0;
  return choice;
}

}  // namespace zentrix::shell

QImage GetShellIcon(const char* path, int small, int selected, int linkOverlay) {
  using namespace zentrix::shell;
  // Without a QGuiApplication no icon can be drawn, so a null image is returned.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  EnsureIconTheme();
  const ShellIconChoice choice = ChooseShellIcon(path, small, selected, linkOverlay);
  const QIcon::Mode mode = choice.selected ? QIcon::Selected : QIcon::Normal;
  QPixmap picture;
  for (const QString& name : choice.iconNames) {
    picture = ThemePixmap(name, choice.size, mode);
    if (!picture.isNull()) break;
  }
  if (picture.isNull()) return {};

  // A theme may have the icon only smaller than asked: centred on a canvas of the full size.
  QImage image(choice.size, choice.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The picture is centred: a 12-pixel picture on the 16-pixel canvas lands at (2, 2).
  painter.drawPixmap((choice.size - picture.width()) / 2, (choice.size - picture.height()) / 2, picture);
  if (choice.linkOverlay) {
    const int half = choice.size / 2;
    const QPixmap emblem = ThemePixmap(kLinkEmblem, half, mode);
    // The emblem is drawn into the lower-left half-by-half square; a theme without it gives the
    // icon unchanged.
    if (!emblem.isNull()) painter.drawPixmap(QRect(0, half, half, half), emblem);
  }
  painter.end();
  return image;
}
