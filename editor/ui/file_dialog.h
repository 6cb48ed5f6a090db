#pragma once
// The program's file dialogs: the toolkit's own dialog (never the desktop's), whose name box gives
// exactly the file typed in it. Left to itself, that dialog reads a name box holding a '"' as a
// list of quoted names and answers one of them in its folder ("/tmp/a/q\"z.vqz" came back as
// "<folder>/z.vqz"); here a quote is a character of the name, as it is of a Linux file name.
#include <QFileDialog>
#include <QString>

class QLineEdit;

namespace zentrix::editor {

// The path that a dialog's name box text names: the text as typed when it starts with '/', else
// the text in `folder`. "~" and "~/..." at the start name the home folder's, unless `folder` holds
// a file of that very name. Every other character (quotes, backslashes, blanks) is the name's.
QString TypedDialogPath(const QString& folder, const QString& typed);

// A dialog for one file, to save (any name) or to open (an existing file). Accepting it with a
// name typed takes the path TypedDialogPath makes of it: a folder opens in the dialog; an open
// dialog refuses a name that is not there, with a message naming it. A name ending in '/' that is
// not there, and a save into a folder that is not there, are refused with a message naming the
// missing folder. The save dialog asks nothing
// about an existing name (its caller does, knowing a file from a pipe).
class CSingleFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  enum class Use { kSave, kOpen };
  // `name`: the initial folder or file (empty: the toolkit's choice); `filter`: "Text (*.a *.b)",
  // several separated by ";;".
  CSingleFileDialog(Use use, QWidget* parent, const QString& title = QString(),
                    const QString& name = QString(), const QString& filter = QString());

  // The file the dialog was accepted with; empty before, or when cancelled.
  QString ChosenFile() const { return chosen_; }
  // The name box the user types in.
  QLineEdit* NameBox() const;

  void accept() override;

 private:
  // The toolkit enables the Save or Open button by its own reading of the name box: with a quote
  // in it, by the names it reads between quotes. Here it follows the name as typed.
  void FollowNameBox();

  Use use_;
  QString chosen_;
};

// Runs a dialog to the end: the file chosen, empty when cancelled.
QString AskSaveFile(QWidget* parent, const QString& title, const QString& name, const QString& filter);
QString AskOpenFile(QWidget* parent, const QString& filter);

}  // namespace zentrix::editor
