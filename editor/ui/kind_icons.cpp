#include "editor/ui/kind_icons.h"

#include <QDir>
#include <QFileInfo>

namespace zentrix::editor {

namespace {
bool IsTop(const QFileInfo& info) {
  const QString path = info.absoluteFilePath();
  return path.isEmpty() || QDir(path).isRoot();
}
}  // namespace

QIcon CKindIconProvider::icon(const QFileInfo& info) const {
  if (IsTop(info)) return icon(Drive);
  return icon(info.isDir() ? Folder : File);
}

QString CKindIconProvider::type(const QFileInfo& info) const {
  if (IsTop(info)) return "Drive";
  if (info.isDir()) return "Folder";
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QString("File") : suffix.toUpper() + " File";
}

QAbstractFileIconProvider* KindIconProvider() {
  // Never destroyed: a dialog's listing thread may ask it up to the program's end.
  static auto* const provider = new CKindIconProvider;
  return provider;
}

}  // namespace zentrix::editor
