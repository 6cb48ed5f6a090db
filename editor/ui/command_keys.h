#pragma once
// The window's command keys reach its commands wherever the focus is. A box that takes a
// command's key for itself (a line edit takes Ctrl+E, Ctrl+A and others to move its cursor) would
// otherwise swallow it: such a key press runs the command instead of reaching the box. Keys that are
// no command stay with the box (Ctrl+C, Ctrl+V, ...), and so do the undo and redo keys of a value box,
// which takes back its own edits first and passes the keys on when it has none.
#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace zentrix::editor {

class CCommandKeys : public QObject {
  Q_OBJECT
 public:
  // Watches the key presses that reach `window`'s widgets for the shortcuts of `actions`.
  CCommandKeys(QWidget* window, QList<QAction*> actions);
  ~CCommandKeys() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QList<QAction*> actions_;
};

}  // namespace zentrix::editor
