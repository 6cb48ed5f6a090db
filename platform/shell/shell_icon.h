#pragma once
// The shell's icon of a file: its type from the name through shared-mime-info (as for a plain
// file: the file need not exist), the picture from the desktop's icon theme.
#include <QImage>
#include <QString>
#include <QStringList>

namespace zentrix::shell {

// What GetShellIcon draws for a path and its flags.
struct ShellIconChoice {
  QString mimeType;          // the type of the name ("application/octet-stream" when unknown)
  QStringList iconNames;     // theme icons tried in order: the type's, its generic one, a document
  int size = 32;             // pixels a side: 16 for the small icon, 32 for the large one
  bool selected = false;     // drawn in the selected look
  bool linkOverlay = false;  // the link emblem over the lower-left quarter
};

ShellIconChoice ChooseShellIcon(const char* path, int small, int selected, int linkOverlay);

}  // namespace zentrix::shell

// The icon for the file type of path, size x size, premultiplied ARGB. A null image when no icon
// theme holds any of the names, or without a QGuiApplication. Call on the UI thread. When the
// platform names no icon theme (no desktop session), the freedesktop default "hicolor" is used,
// falling back to "Adwaita", searched in the XDG data folders.
QImage GetShellIcon(const char* path, int small, int selected, int linkOverlay);
