#pragma once
// Icons and kinds for the file dialogs' lists, told by what a file is (a folder, a file, the top of
// the tree) and never by its contents. The toolkit's own provider reads the first bytes of each file
// shown to guess its type: a pipe nobody writes, a file of the system's whose read never ends
// (/proc/kmsg) or a share that stopped answering then holds the dialog, and the window, for good.
#include <QFileIconProvider>
#include <QString>

namespace zentrix::editor {

class CKindIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  // The folder, drive or file icon; looks at the file's kind only (a stat), never opens it.
  QIcon icon(const QFileInfo& info) const override;
  // "Folder", "Drive", or "<SUFFIX> File" by the name's last suffix ("File" without one).
  QString type(const QFileInfo& info) const override;
};

// The one provider every file dialog of the program uses; it lives as long as the program, longer
// than any dialog (whose listing thread may still ask it as the dialog closes).
QAbstractFileIconProvider* KindIconProvider();

}  // namespace zentrix::editor
