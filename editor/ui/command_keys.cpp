#include "editor/ui/command_keys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

#include "editor/ui/value_boxes.h"

namespace zentrix::editor {

namespace {

// A value box, or a combo box whose line edit is one (the combo box takes its keys).
bool IsValueBox(QObject* widget) {
  if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
  return qobject_cast<CValueBox*>(widget) != nullptr;
}

}  // namespace

CCommandKeys::CCommandKeys(QWidget* window, QList<QAction*> actions)
    : QObject(window), window_(window), actions_(std::move(actions)) {
  // A key the focus widget took for itself comes to it as a key press: only a filter of the
  // application sees those of every widget of the window.
  qApp->installEventFilter(this);
}

CCommandKeys::~CCommandKeys() {
  qApp->removeEventFilter(this);
}

bool CCommandKeys::eventFilter(QObject* watched, QEvent* event) {
  // A command's key arrives as a key press only when the focus widget took it for itself (its
  // shortcut did not run); the focus widget gets it first. The addressee is only compared with the
  // window's focus widget, never asked anything: key presses also go to objects that are being
  // taken down, of classes whose type cannot be checked (the web engine's view moves the focus on
  // with a Tab sent to its quick item while that item is being destroyed).
  if (event->type() != QEvent::KeyPress) return false;
  QWidget* focus = window_->focusWidget();
  if (focus == nullptr || watched != focus || focus->window() != window_) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // A value box answers its undo and redo keys itself: its own edits first, else it passes them on
  // to the document's Undo and Redo (value_boxes.h).
  if (UndoKeyOf(*key) != UndoKey::kNone && IsValueBox(focus)) return false;
  const QKeySequence pressed(key->keyCombination());
  for (QAction* action : actions_) {
    if (!action->isEnabled()) continue;
    for (const QKeySequence& key : action->shortcuts()) {
      if (key.matches(pressed) != QKeySequence::ExactMatch) continue;
      action->trigger();
      return true;
    }
  }
  return false;
}

}  // namespace zentrix::editor
