#pragma once
// Line edits that hold a user's value (an item's text, link or target, a property's text). A
// QLineEdit cuts what it is given at 32,767 characters unless told otherwise, while the menu keeps
// values of any length its files can carry: a box that cut them would show less than the menu holds
// and store the cut value on the next commit.
#include <QLineEdit>
#include <deque>
#include <limits>
#include <optional>

#include "platform/mfc/archive.h"

class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;

namespace zentrix::editor {

// The longest value a file carries: CArchive::kMaxStringLength bytes of UTF-8, which never make
// more UTF-16 characters than bytes.
inline constexpr int kLongestBoxValue = static_cast<int>(CArchive::kMaxStringLength);
static_assert(CArchive::kMaxStringLength <= static_cast<unsigned long long>(std::numeric_limits<int>::max()));

// Undo and redo keys: Ctrl+Z and the platform's undo key; Ctrl+Y, Ctrl+Shift+Z and the platform's
// redo key.
enum class UndoKey { kNone, kUndo, kRedo };
UndoKey UndoKeyOf(const QKeyEvent& key);

// Lets the box hold every value the menu can hold.
inline void HoldWholeValues(QLineEdit& box) {
  box.setMaxLength(kLongestBoxValue);
}

// A line edit for a value of any length. Qt lays out and shapes the whole text of a line edit on
// every change and every paint: seconds for each keystroke in a text of a few million characters.
// So the box holds a long value in three pieces: the text before the piece it shows, the piece it
// shows (the line edit's own text, about kShownCharacters), and the text after it. Nothing of the
// value is cut: the cursor moved past either end of the piece (arrow keys, Backspace, Delete) brings
// the value's next characters into it, Home and End go to the value's start and end, and while the
// whole piece is selected (Ctrl+A, Select All) the whole value is: typing, pasting, deleting or
// cutting replaces all of it, and copying or cutting takes all of it. Shift+Home (Shift+End) selects
// to the value's start (end) alike: the selection shown runs to the piece's start (end) and takes
// the hidden text beyond it along. A piece left short while text is hidden takes in more of it, so
// that what the line edit holds is never mistaken for the value (by a completer, say). Undo and Redo
// are the box's own and take back or redo each edit of the whole value, the hidden text with it; a
// new text set from outside (setText, clear, a combo box's choice) replaces the whole value as one
// edit. The steps kept for them hold a few times the characters of the value, or of the value last
// committed if that is longer, at most: the oldest go first, the last is always kept. Besides them
// the box holds the value last committed as its pieces held it (their strings shared with the
// box's until an edit changes them), so that it always has its way back to it: once the oldest
// steps have gone and the rest are taken back, the next Undo brings the committed value back as one
// step. A commit of the value makes its edits the document's (ForgetEdits): an undo or redo key
// with no step of the box's own to take is passed on (undoPassedOn) to the document's Undo and
// Redo; so a box edited since its commit passes Undo on only once it shows the committed value
// again. Where the system has a primary selection (X11: what a middle click pastes), a selection
// that takes hidden text along puts all of it there, as the line edit puts a selection within the
// piece. Showing a value and reading it back cost its length once; a keystroke costs the piece's.
class CValueBox : public QLineEdit {
  // Known to the meta-object system, so that qobject_cast and findChild tell it from a plain line
  // edit.
  Q_OBJECT
 public:
  // The characters of the piece shown; a value up to twice as long is shown whole.
  static constexpr qsizetype kShownCharacters = 4096;
  // The undo and redo steps together keep this many characters, or kUndoValues times the longer of
  // the value and the value last committed if that is more, and drop their oldest steps to stay
  // within it.
  static constexpr qsizetype kUndoCharacters = qsizetype{1} << 20;
  static constexpr qsizetype kUndoValues = 4;

  explicit CValueBox(QWidget* parent = nullptr);

  // Shows the value with the cursor at its end, as setText does, and forgets the edits made before.
  void SetValue(const QString& value);
  // The whole value.
  QString Value() const;
  qsizetype ValueLength() const { return before_.size() + text().size() + afterReversed_.size(); }
  // The cursor's place in the whole value.
  qsizetype ValueCursor() const { return before_.size() + cursorPosition(); }
  // The part of the value that is selected, the hidden text it takes along with it.
  QString SelectedValue() const;
  bool CanUndo() const { return !undo_.empty() || dropped_; }
  bool CanRedo() const { return !redo_.empty(); }
  // Takes back (makes again) the last edit of the value; the cursor goes to the end of what it puts.
  void UndoEdit();
  void RedoEdit();
  // The value was committed: its edits are the document's to undo now, no longer the box's.
  void ForgetEdits();
  // Whether the box answers the undo or redo key itself: Undo while it has an edit to take back;
  // Redo while it has one to make again, or edits of its own (over which the document has nothing
  // to make again). Any other undo or redo key is passed on.
  bool KeepsUndoKey(UndoKey key) const;

 signals:
  // An undo or redo key the box does not keep (KeepsUndoKey): the document's Undo (Redo) is meant.
  void undoPassedOn(bool redo);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A value as the box's pieces held it; the strings are shared with the box's until either side
  // changes them.
  struct HeldValue {
    QString before;
    QString shown;
    QString afterReversed;
    qsizetype Size() const { return before.size() + shown.size() + afterReversed.size(); }
  };
  // One edit of the whole value: `removed` at `at` became `inserted`.
  struct Edit {
    qsizetype at = 0;
    QString removed;
    QString inserted;
    qsizetype Characters() const { return removed.size() + inserted.size(); }
  };

  // Shows `shown` between the pieces before and after, the cursor at `cursor` in it; the value
  // stays as it was.
  void ShowPiece(const QString& shown, qsizetype cursor);
  // Shows the piece around the value's character `at`, with the cursor there (a pass over the value).
  void ShowAround(qsizetype at);
  // Shows `value`, the cursor at `cursor`, with its pieces made around it; no signal is sent.
  void ShowValueAround(const QString& value, qsizetype cursor);
  // Brings up to half a piece of the text before (after) into the piece shown.
  void BringBefore();
  void BringAfter();
  // A piece grown past twice kShownCharacters (a long paste) gives its ends back to the pieces
  // before and after.
  void FitPiece();
  // A piece shorter than a quarter of kShownCharacters takes in hidden text from both sides.
  void FillPiece();
  bool HidesText() const { return !before_.isEmpty() || !afterReversed_.isEmpty(); }
  // The selection takes the hidden text before (after) the piece along with it.
  bool SelectsHiddenText() const {
    return (selectsBefore_ && !before_.isEmpty()) || (selectsAfter_ && !afterReversed_.isEmpty());
  }
  // The line edit's text changed: by the user (`edited`) or set from outside.
  void OnTextChanged(bool edited);
  void Record(Edit edit);
  // Drops the oldest undo steps while the steps kept hold more than their share of characters.
  void TrimUndo();
  // With the oldest steps dropped and every later one taken back, makes the way from the committed
  // value to the present one an undo step (none if they are the same).
  void StepBackToCommitted();
  // Takes the last edit of `from` back (`back`) or makes it again, and puts it on `to`.
  void StepThrough(std::deque<Edit>& from, std::deque<Edit>& to, bool back);
  // Replaces `length` characters of the value at `at` with `with` (an undo or a redo).
  void Replace(qsizetype at, qsizetype length, const QString& with);
  // Copies the selected value to the clipboard; `cut` deletes it as well.
  void CopySelected(bool cut);
  // Puts a selection that takes hidden text along in the primary selection, in place of the part
  // the line edit put there. The hidden text is shared with the box, not copied: it is joined when
  // something pastes it, so that a key that changes such a selection costs the piece only.
  void OfferSelection();

  QString before_;
  QString afterReversed_;  // the text after the piece, last character first
  // The piece as the line edit last held it, to tell what an edit changed.
  QString shown_;
  // The selection takes the hidden text before (after) the piece along (Ctrl+A, Shift+Home).
  bool selectsBefore_ = false;
  bool selectsAfter_ = false;
  // The line edit told of an edit by the user; its text change comes next.
  bool edited_ = false;
  // The box sets the line edit's text itself: nothing of it is an edit.
  bool settingText_ = false;
  // The last edit may take in the next keystroke's (typing goes on where it stopped).
  bool joinable_ = false;
  std::deque<Edit> undo_;
  std::deque<Edit> redo_;
  // The characters the steps of both hold.
  qsizetype undoCharacters_ = 0;
  // The value as last committed (or set), taken at the first edit after it.
  std::optional<HeldValue> committed_;
  // Undo steps were dropped: the oldest step kept does not start from the committed value.
  bool dropped_ = false;
};

}  // namespace zentrix::editor
