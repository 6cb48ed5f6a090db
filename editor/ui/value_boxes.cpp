#include "editor/ui/value_boxes.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace zentrix::editor {
namespace {

// The text last character first.
QString Reversed(QStringView text) {
  QString reversed(text.size(), Qt::Uninitialized);
  std::reverse_copy(text.begin(), text.end(), reversed.begin());
  return reversed;
}

// `at`, or the place before it when it would part a surrogate pair.
qsizetype PieceEdge(QStringView text, qsizetype at) {
  return at > 0 && at < text.size() && text[at].isLowSurrogate() ? at - 1 : at;
}

}  // namespace

CValueBox::CValueBox(QWidget* parent) : QLineEdit(parent) {
  HoldWholeValues(*this);
  // Signals of the line edit come in this order: the text changed, then the selection; so while the
  // text changes, wholeSelected_ still says what the edit replaced.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (wholeSelected_) DropHiddenText();
    if (text().size() > 2 * kShownCharacters) QTimer::singleShot(0, this, [this] { FitPiece(); });
  });
  connect(this, &QLineEdit::selectionChanged, this, [this] { wholeSelected_ = WholeSelected(); });
}

void CValueBox::SetValue(const QString& value) {
  wholeSelected_ = false;
  afterReversed_.clear();
  if (value.size() <= 2 * kShownCharacters) {
    before_.clear();
    setText(value);
    return;
  }
  const qsizetype start = PieceEdge(value, value.size() - kShownCharacters);
  before_ = value.left(start);
  setText(value.mid(start));
}

QString CValueBox::Value() const {
  const QString shown = text();
  QString value(ValueLength(), Qt::Uninitialized);
  auto end = std::copy(before_.begin(), before_.end(), value.begin());
  end = std::copy(shown.begin(), shown.end(), end);
  std::reverse_copy(afterReversed_.begin(), afterReversed_.end(), end);
  return value;
}

bool CValueBox::WholeSelected() const {
  return hasSelectedText() && selectionLength() == text().size();
}

void CValueBox::DropHiddenText() {
  before_.clear();
  afterReversed_.clear();
}

void CValueBox::ShowPiece(const QString& shown, qsizetype cursor) {
  const QSignalBlocker quiet(this);  // the value is the same: nobody is told of a change
  setText(shown);
  setCursorPosition(static_cast<int>(cursor));
  wholeSelected_ = false;
}

void CValueBox::ShowAround(qsizetype at) {
  const QString value = Value();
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

void CValueBox::keyPressEvent(QKeyEvent* event) {
  if (HidesText()) {
    const bool cut = event->matches(QKeySequence::Cut);
    if (wholeSelected_ && (cut || event->matches(QKeySequence::Copy))) {
      QGuiApplication::clipboard()->setText(Value());
      if (cut) del();  // the whole selection goes, and with it the text hidden around the piece
      event->accept();
      return;
    }
    const bool collapsed = !hasSelectedText();
    switch (event->key()) {
      case Qt::Key_Home:
        if (!before_.isEmpty()) ShowAround(0);
        break;
      case Qt::Key_End:
        if (!afterReversed_.isEmpty()) ShowAround(ValueLength());
        break;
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
}

void CValueBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (menu == nullptr) return;
  if (HidesText() && wholeSelected_) {
    // Copy and Cut of the whole selection take the whole value, not the piece shown.
    for (QAction* action : menu->actions()) {
      const bool cut = action->objectName() == QLatin1String("edit-cut");
      if (!cut && action->objectName() != QLatin1String("edit-copy")) continue;
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this, cut] {
        QGuiApplication::clipboard()->setText(Value());
        if (cut) del();
      });
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace zentrix::editor
