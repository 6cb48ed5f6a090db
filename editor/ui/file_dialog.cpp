#include "editor/ui/file_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "editor/commands/save_folders.h"
#include "editor/commands/save_paths.h"
#include "editor/ui/kind_icons.h"
#include "editor/ui/qt_text.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {

QString TypedDialogPath(const QString& folder, const QString& typed) {
  if (typed.startsWith('/')) return typed;
  const QString inFolder = folder.endsWith('/') ? folder + typed : folder + '/' + typed;
  const bool home = typed == "~" || typed.startsWith("~/");
  if (home && !QFileInfo::exists(inFolder)) return QDir::homePath() + typed.mid(1);
  return inFolder;
}

CSingleFileDialog::CSingleFileDialog(Use use, QWidget* parent, const QString& title, const QString& name,
                                     const QString& filter)
    : QFileDialog(parent, title, name, filter), use_(use) {
  setObjectName(use == Use::kSave ? "saveFileDialog" : "openFileDialog");
  // The desktop's dialog answers a path the program cannot check against what was typed.
  setOption(QFileDialog::DontUseNativeDialog, true);
  // The list and its completions show each file by its kind: the toolkit's icons read the file.
  setIconProvider(KindIconProvider());
  if (use == Use::kSave) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
  }
  // Connected after the toolkit's own handler of the same signal, so it has the last word.
  if (QLineEdit* box = NameBox())
    connect(box, &QLineEdit::textChanged, this, &CSingleFileDialog::FollowNameBox);
}

void CSingleFileDialog::FollowNameBox() {
  const QString typed = NameBox()->text();
  if (!typed.contains('"')) return;
  auto* buttons = findChild<QDialogButtonBox*>();
  QPushButton* button =
      buttons ? buttons->button(use_ == Use::kSave ? QDialogButtonBox::Save : QDialogButtonBox::Open)
              : nullptr;
  if (button == nullptr) return;
  button->setEnabled(use_ == Use::kSave ||
                     QFileInfo::exists(TypedDialogPath(directory().absolutePath(), typed)));
}

QLineEdit* CSingleFileDialog::NameBox() const {
  return findChild<QLineEdit*>("fileNameEdit");
}

void CSingleFileDialog::accept() {
  QLineEdit* box = NameBox();
  const QString typed = box != nullptr ? box->text() : QString();
  if (typed.isEmpty()) {
    // Nothing typed: the toolkit's own answer (a folder selected opens, nothing else is taken).
    QFileDialog::accept();
    if (result() == QDialog::Accepted) chosen_ = selectedFiles().value(0);
    return;
  }
  // The system ends a path at a zero character: the file opened or written would be another than
  // the one named.
  if (typed.contains(QChar(u'\0'))) {
    ui::ShowMessageBox("The name \"" + ui::PathExcerpt(typed.toStdString()) +
                           "\" holds a zero character (NUL), which no file name can hold.",
                       MB_OK | MB_ICONWARNING);
    return;
  }
  const QString path = TypedDialogPath(directory().absolutePath(), typed);
  const QFileInfo info(path);
  if (info.isDir()) {
    setDirectory(info.absoluteFilePath());
    box->clear();
    return;
  }
  // A name ending in '/' names a folder: one that is not there is said to be missing, not a file.
  if (typed.endsWith('/') && !info.exists()) {
    ui::ShowMessageBox("The folder " + ui::PathExcerpt(path.toStdString()) + " does not exist.",
                       MB_OK | MB_ICONWARNING);
    return;
  }
  // A file to save needs its folder: the file itself not being there is no fault of the name.
  if (use_ == Use::kSave && TellMissingSaveFolder(C(path))) return;
  if (use_ == Use::kOpen && !info.exists()) {
    ui::ShowMessageBox(ui::PathExcerpt(path.toStdString()) +
                           "\nFile not found.\nPlease verify the correct file name was given.",
                       MB_OK | MB_ICONWARNING);
    return;
  }
  chosen_ = path;
  QDialog::accept();
}

QString AskSaveFile(QWidget* parent, const QString& title, const QString& name, const QString& filter) {
  CSingleFileDialog dialog(CSingleFileDialog::Use::kSave, parent, title, name, filter);
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenFile() : QString();
}

QString AskOpenFile(QWidget* parent, const QString& filter) {
  CSingleFileDialog dialog(CSingleFileDialog::Use::kOpen, parent, QString(), QString(), filter);
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenFile() : QString();
}

}  // namespace zentrix::editor
