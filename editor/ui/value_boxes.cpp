#include "editor/ui/value_boxes.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace zentrix::editor {
namespace {

// The text last character first.
QString Reversed(QStringView text) {
  QString reversed(text.size(), Qt::Uninitialized);
  std::reverse_copy(text.begin(), text.end(), reversed.begin());
  return reversed;
}

// The value held as `before`, `shown` and `afterReversed` (the text after, last character first).
QString Joined(QStringView before, QStringView shown, QStringView afterReversed) {
  QString value(before.size() + shown.size() + afterReversed.size(), Qt::Uninitialized);
  auto end = std::copy(before.begin(), before.end(), value.begin());
  end = std::copy(shown.begin(), shown.end(), end);
  std::reverse_copy(afterReversed.begin(), afterReversed.end(), end);
  return value;
}

// `at`, or the place before it when it would part a surrogate pair.
qsizetype PieceEdge(QStringView text, qsizetype at) {
  return at > 0 && at < text.size() && text[at].isLowSurrogate() ? at - 1 : at;
}

// A box's selection for the primary selection, held as the box's pieces were: the hidden text
// before and after (the box's own strings, shared until either side changes them) and the part
// of the piece selected. The whole text is joined the first time something asks for it.
class CSelectedValueData : public QMimeData {
 public:
  CSelectedValueData(QString before, QString shown, QString afterReversed)
      : before_(std::move(before)), shown_(std::move(shown)), afterReversed_(std::move(afterReversed)) {}

  QStringList formats() const override { return {PlainText()}; }
  bool hasFormat(const QString& type) const override { return type == PlainText(); }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != PlainText()) return {};
    if (!joined_) {
      text_ = Joined(before_, shown_, afterReversed_);
      before_ = shown_ = afterReversed_ = QString();
      joined_ = true;
    }
    return text_;
  }

 private:
  static QString PlainText() { return QStringLiteral("text/plain"); }

  mutable QString before_;
  mutable QString shown_;
  mutable QString afterReversed_;
  mutable QString text_;
  mutable bool joined_ = false;
};

}  // namespace

UndoKey UndoKeyOf(const QKeyEvent& key) {
  const QKeyCombination combination = key.keyCombination();
  if (key.matches(QKeySequence::Undo) || combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z))
    return UndoKey::kUndo;
  if (key.matches(QKeySequence::Redo) || combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
      combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z))
    return UndoKey::kRedo;
  return UndoKey::kNone;
}

CValueBox::CValueBox(QWidget* parent) : QLineEdit(parent) {
  HoldWholeValues(*this);
  // Signals of the line edit come in this order: the user edited (textEdited; not for a text set
  // from outside), the text changed, then the selection; so while the text changes, the selection
  // flags still say what the edit replaced.
  connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
  connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(std::exchange(edited_, false)); });
  connect(this, &QLineEdit::selectionChanged, this, [this] {
    const bool selected = hasSelectedText();
    const bool whole = selected && selectionLength() == text().size();
    selectsBefore_ = selected && selectionStart() == 0 && (whole || selectsBefore_);
    selectsAfter_ = selected && selectionEnd() == text().size() && (whole || selectsAfter_);
  });
}

void CValueBox::SetValue(const QString& value) {
  ForgetEdits();
  selectsBefore_ = selectsAfter_ = false;
  afterReversed_.clear();
  settingText_ = true;
  if (value.size() <= 2 * kShownCharacters) {
    before_.clear();
    setText(value);
  } else {
    const qsizetype start = PieceEdge(value, value.size() - kShownCharacters);
    before_ = value.left(start);
    setText(value.mid(start));
  }
  settingText_ = false;
  shown_ = text();
}

QString CValueBox::Value() const {
  return Joined(before_, text(), afterReversed_);
}

QString CValueBox::SelectedValue() const {
  QString selected = selectedText();
  if (selectsBefore_) selected.prepend(before_);
  if (selectsAfter_) selected += Reversed(afterReversed_);
  return selected;
}

void CValueBox::OnTextChanged(bool edited) {
  if (settingText_) return;
  // The first edit since the commit: the value before it is the committed one, the box's last way
  // back. Its pieces are shared, not copied.
  if (!committed_) committed_ = HeldValue{before_, shown_, afterReversed_};
  const QString shown = text();
  // A text set from outside replaces the whole value; an edit replaces the hidden text its
  // selection took along.
  const bool dropBefore = !edited || selectsBefore_;
  const bool dropAfter = !edited || selectsAfter_;
  // The edit is what lies between the characters it left at both ends of the piece. What it put
  // ends at the cursor: a character typed or taken next to its like is placed where the key was
  // pressed, so that the keystrokes of one run follow each other.
  const qsizetype common = std::min(shown_.size(), shown.size());
  qsizetype tail = 0;
  if (!dropAfter) {
    const qsizetype most = std::min(common, shown.size() - cursorPosition());
    while (tail < most && shown_[shown_.size() - 1 - tail] == shown[shown.size() - 1 - tail]) ++tail;
  }
  qsizetype head = 0;
  if (!dropBefore)
    while (head < common - tail && shown_[head] == shown[head]) ++head;
  Edit edit;
  edit.at = dropBefore ? 0 : before_.size() + head;
  if (dropBefore) edit.removed = std::exchange(before_, QString());
  edit.removed += QStringView(shown_).mid(head, shown_.size() - head - tail);
  if (dropAfter) {
    edit.removed += Reversed(afterReversed_);
    afterReversed_.clear();
  }
  edit.inserted = shown.mid(head, shown.size() - head - tail);
  shown_ = shown;
  selectsBefore_ = selectsAfter_ = false;
  Record(std::move(edit));
  if (shown.size() > 2 * kShownCharacters)
    QTimer::singleShot(0, this, [this] { FitPiece(); });
  else
    FillPiece();
}

void CValueBox::Record(Edit edit) {
  for (const Edit& undone : redo_) undoCharacters_ -= undone.Characters();
  redo_.clear();
  if (edit.removed.isEmpty() && edit.inserted.isEmpty()) return;
  undoCharacters_ += edit.Characters();
  // Characters typed, or taken by Backspace or Delete, one after another are one edit to undo.
  const bool keystroke = edit.Characters() <= 2;
  if (keystroke && joinable_ && !undo_.empty()) {
    Edit& last = undo_.back();
    if (edit.removed.isEmpty() && edit.at == last.at + last.inserted.size()) {
      last.inserted += edit.inserted;
      return;
    }
    if (edit.inserted.isEmpty() && last.inserted.isEmpty()) {
      if (edit.at + edit.removed.size() == last.at) {  // Backspace
        last.at = edit.at;
        last.removed.prepend(edit.removed);
        return;
      }
      if (edit.at == last.at) {  // Delete
        last.removed += edit.removed;
        return;
      }
    }
  }
  // A character typed over a selection starts a run of typing too.
  joinable_ = edit.inserted.size() <= 2;
  undo_.push_back(std::move(edit));
  TrimUndo();
}

void CValueBox::TrimUndo() {
  const qsizetype committed = committed_ ? committed_->Size() : ValueLength();
  const qsizetype kept = std::max(kUndoCharacters, kUndoValues * std::max(committed, ValueLength()));
  while (undoCharacters_ > kept && undo_.size() > 1) {
    undoCharacters_ -= undo_.front().Characters();
    undo_.pop_front();
    dropped_ = true;
  }
}

void CValueBox::StepBackToCommitted() {
  if (!undo_.empty() || !std::exchange(dropped_, false) || !committed_) return;
  // The step replaces what lies between the characters the two values share at both ends.
  const QString value = Value();
  const QString committed = Joined(committed_->before, committed_->shown, committed_->afterReversed);
  const qsizetype common = std::min(value.size(), committed.size());
  qsizetype head = 0;
  while (head < common && value[head] == committed[head]) ++head;
  qsizetype tail = 0;
  while (tail < common - head && value[value.size() - 1 - tail] == committed[committed.size() - 1 - tail])
    ++tail;
  Edit edit;
  edit.at = head;
  edit.removed = committed.mid(head, committed.size() - head - tail);
  edit.inserted = value.mid(head, value.size() - head - tail);
  if (edit.Characters() == 0) return;
  undoCharacters_ += edit.Characters();
  undo_.push_back(std::move(edit));
}

void CValueBox::UndoEdit() {
  StepBackToCommitted();
  StepThrough(undo_, redo_, true);
}

void CValueBox::RedoEdit() {
  StepThrough(redo_, undo_, false);
}

void CValueBox::ForgetEdits() {
  undo_.clear();
  redo_.clear();
  undoCharacters_ = 0;
  joinable_ = false;
  dropped_ = false;
  committed_.reset();  // the value shown is the committed one now
}

bool CValueBox::KeepsUndoKey(UndoKey key) const {
  if (isReadOnly()) return false;
  switch (key) {
    case UndoKey::kUndo:
      return CanUndo();
    case UndoKey::kRedo:
      return CanRedo() || CanUndo();
    case UndoKey::kNone:
      break;
  }
  return false;
}

void CValueBox::StepThrough(std::deque<Edit>& from, std::deque<Edit>& to, bool back) {
  if (from.empty()) return;
  Edit edit = std::move(from.back());
  from.pop_back();
  if (back)
    Replace(edit.at, edit.inserted.size(), edit.removed);
  else
    Replace(edit.at, edit.removed.size(), edit.inserted);
  to.push_back(std::move(edit));
}

void CValueBox::Replace(qsizetype at, qsizetype length, const QString& with) {
  joinable_ = false;
  const QString shown = text();
  const qsizetype start = at - before_.size();
  if (start >= 0 && start + length <= shown.size() &&
      shown.size() - length + with.size() <= 2 * kShownCharacters) {
    QString piece = shown;
    piece.replace(start, length, with);
    ShowPiece(piece, start + with.size());
  } else {
    QString value = Value();
    value.replace(at, length, with);
    ShowValueAround(value, at + with.size());
  }
  // The value changed by the user's gesture: the box's listeners hear of it as of any edit.
  settingText_ = true;
  emit textChanged(text());
  emit textEdited(text());
  settingText_ = false;
  edited_ = false;
}

void CValueBox::CopySelected(bool cut) {
  if (!hasSelectedText()) return;
  QGuiApplication::clipboard()->setText(SelectedValue());
  if (cut) del();  // the selection goes, and with it the hidden text it took along
}

void CValueBox::OfferSelection() {
  if (!SelectsHiddenText() || echoMode() != QLineEdit::Normal) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  clipboard->setMimeData(new CSelectedValueData(selectsBefore_ ? before_ : QString(), selectedText(),
                                                selectsAfter_ ? afterReversed_ : QString()),
                         QClipboard::Selection);
}

void CValueBox::ShowPiece(const QString& shown, qsizetype cursor) {
  const QSignalBlocker quiet(this);  // the value is the same: nobody is told of a change
  setText(shown);
  setCursorPosition(static_cast<int>(cursor));
  shown_ = shown;
  selectsBefore_ = selectsAfter_ = false;
}

void CValueBox::ShowAround(qsizetype at) {
  ShowValueAround(Value(), at);
}

void CValueBox::ShowValueAround(const QString& value, qsizetype at) {
  qsizetype start = std::max<qsizetype>(0, at - kShownCharacters / 2);
  const qsizetype end = PieceEdge(value, std::min(value.size(), start + kShownCharacters));
  start = PieceEdge(value, std::max<qsizetype>(0, std::min(start, end - kShownCharacters)));
  before_ = value.left(start);
  afterReversed_ = Reversed(QStringView(value).mid(end));
  ShowPiece(value.mid(start, end - start), at - start);
}

void CValueBox::BringBefore() {
  const qsizetype start = PieceEdge(before_, std::max<qsizetype>(0, before_.size() - kShownCharacters / 2));
  const QString shown = before_.mid(start) + text();
  const qsizetype cursor = cursorPosition() + (before_.size() - start);
  before_.truncate(start);
  ShowPiece(shown, cursor);
  FitPiece();
}

void CValueBox::BringAfter() {
  qsizetype from = std::max<qsizetype>(0, afterReversed_.size() - kShownCharacters / 2);
  // The text after is kept reversed: a pair's high surrogate stands after its low one there.
  if (from > 0 && afterReversed_[from].isHighSurrogate()) --from;
  const QString shown = text() + Reversed(QStringView(afterReversed_).mid(from));
  const qsizetype cursor = cursorPosition();
  afterReversed_.truncate(from);
  ShowPiece(shown, cursor);
  FitPiece();
}

void CValueBox::FitPiece() {
  const QString shown = text();
  if (shown.size() <= 2 * kShownCharacters) return;
  const qsizetype cursor = cursorPosition();
  const qsizetype from = PieceEdge(shown, std::max<qsizetype>(0, cursor - kShownCharacters / 2));
  qsizetype to = std::max(cursor, std::min(shown.size(), from + kShownCharacters));
  if (to < shown.size() && shown[to].isLowSurrogate()) ++to;
  before_ += QStringView(shown).left(from);
  afterReversed_ += Reversed(QStringView(shown).mid(to));
  ShowPiece(shown.mid(from, to - from), cursor - from);
}

void CValueBox::FillPiece() {
  if (text().size() >= kShownCharacters / 4) return;
  if (!before_.isEmpty()) BringBefore();
  if (!afterReversed_.isEmpty()) BringAfter();
}

bool CValueBox::event(QEvent* event) {
  // The undo and redo keys come to the box as key presses, ahead of the window's shortcuts: the box
  // answers them or passes them on (keyPressEvent).
  if (event->type() == QEvent::ShortcutOverride &&
      UndoKeyOf(*static_cast<QKeyEvent*>(event)) != UndoKey::kNone) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void CValueBox::keyPressEvent(QKeyEvent* event) {
  const UndoKey undoKey = UndoKeyOf(*event);
  if (undoKey != UndoKey::kNone) {
    event->accept();
    if (undoKey == UndoKey::kUndo) StepBackToCommitted();
    if (!KeepsUndoKey(undoKey)) {
      // Nothing of the box's own to take back: the document's last change is meant.
      emit undoPassedOn(undoKey == UndoKey::kRedo);
      return;
    }
    // The line edit's own undo knows the piece only.
    undoKey == UndoKey::kUndo ? UndoEdit() : RedoEdit();
    return;
  }
  if (HidesText()) {
    const bool cut = event->matches(QKeySequence::Cut);
    if (SelectsHiddenText() && (cut || event->matches(QKeySequence::Copy))) {
      if (!cut || !isReadOnly()) CopySelected(cut);
      event->accept();
      return;
    }
    const bool collapsed = !hasSelectedText();
    const bool select = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
      case Qt::Key_Home:
        if (before_.isEmpty()) break;
        if (!select) {
          ShowAround(0);
          break;
        }
        // Selects to the piece's start, taking the text before it along; from the piece's start,
        // some of that text comes into the piece first, to be seen selected.
        if (collapsed && cursorPosition() == 0) BringBefore();
        QLineEdit::keyPressEvent(event);
        selectsBefore_ = hasSelectedText() && selectionStart() == 0;
        OfferSelection();
        return;
      case Qt::Key_End:
        if (afterReversed_.isEmpty()) break;
        if (!select) {
          ShowAround(ValueLength());
          break;
        }
        if (collapsed && cursorPosition() == text().size()) BringAfter();
        QLineEdit::keyPressEvent(event);
        selectsAfter_ = hasSelectedText() && selectionEnd() == text().size();
        OfferSelection();
        return;
      case Qt::Key_Left:
      case Qt::Key_Backspace:
        if (collapsed && cursorPosition() == 0 && !before_.isEmpty()) BringBefore();
        break;
      case Qt::Key_Right:
      case Qt::Key_Delete:
        if (collapsed && cursorPosition() == text().size() && !afterReversed_.isEmpty()) BringAfter();
        break;
      default:
        break;
    }
  }
  QLineEdit::keyPressEvent(event);
  // The line edit put the piece's part of the selection in the primary selection.
  OfferSelection();
}

void CValueBox::mouseReleaseEvent(QMouseEvent* event) {
  // A left button's release puts the selection in the primary selection (a middle button's
  // pastes it, whole, as a long paste).
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) OfferSelection();
}

void CValueBox::contextMenuEvent(QContextMenuEvent* event) {
  // The line edit's own menu would undo the piece only and copy the piece of a selection: the box
  // makes the same menu over the whole value.
  StepBackToCommitted();  // so that Undo is offered only when it changes the value
  auto* menu = new QMenu(this);
  const bool editable = !isReadOnly();
  const bool selected = hasSelectedText();
  const auto add = [this, menu](const char* name, const char* text, QKeySequence::StandardKey key,
                                bool enabled, auto run) {
    QAction* action = menu->addAction(QLineEdit::tr(text));
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutVisibleInContextMenu(true);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, run);
  };
  add("edit-undo", "&Undo", QKeySequence::Undo, editable && CanUndo(), [this] { UndoEdit(); });
  add("edit-redo", "&Redo", QKeySequence::Redo, editable && CanRedo(), [this] { RedoEdit(); });
  menu->addSeparator();
  add("edit-cut", "Cu&t", QKeySequence::Cut, editable && selected, [this] { CopySelected(true); });
  add("edit-copy", "&Copy", QKeySequence::Copy, selected, [this] { CopySelected(false); });
  add("edit-paste", "&Paste", QKeySequence::Paste,
      editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
  add("edit-delete", "Delete", QKeySequence::UnknownKey, editable && selected, [this] { del(); });
  menu->addSeparator();
  add("select-all", "Select All", QKeySequence::SelectAll,
      ValueLength() > 0 && !(selected && selectionLength() == text().size()), [this] {
        selectAll();
        OfferSelection();
      });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace zentrix::editor
