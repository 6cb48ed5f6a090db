#pragma once
// Line edits that hold a user's value (an item's text, link or target, a property's text). A
// QLineEdit cuts what it is given at 32,767 characters unless told otherwise, while the menu keeps
// values of any length its files can carry: a box that cut them would show less than the menu holds
// and store the cut value on the next commit.
#include <QLineEdit>
#include <limits>

#include "platform/mfc/archive.h"

class QContextMenuEvent;
class QKeyEvent;

namespace zentrix::editor {

// The longest value a file carries: CArchive::kMaxStringLength bytes of UTF-8, which never make
// more UTF-16 characters than bytes.
inline constexpr int kLongestBoxValue = static_cast<int>(CArchive::kMaxStringLength);
static_assert(CArchive::kMaxStringLength <= static_cast<unsigned long long>(std::numeric_limits<int>::max()));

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
// cutting replaces all of it, and copying or cutting takes all of it. Showing a value and reading it
// back cost its length once; a keystroke costs the piece's.
class CValueBox : public QLineEdit {
 public:
  // The characters of the piece shown; a value up to twice as long is shown whole.
  static constexpr qsizetype kShownCharacters = 4096;

  explicit CValueBox(QWidget* parent = nullptr);

  // Shows the value with the cursor at its end, as setText does.
  void SetValue(const QString& value);
  // The whole value.
  QString Value() const;
  qsizetype ValueLength() const { return before_.size() + text().size() + afterReversed_.size(); }
  // The cursor's place in the whole value.
  qsizetype ValueCursor() const { return before_.size() + cursorPosition(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Shows `shown` between the pieces before and after, the cursor at `cursor` in it; the value
  // stays as it was.
  void ShowPiece(const QString& shown, qsizetype cursor);
  // Shows the piece around the value's character `at`, with the cursor there (a pass over the value).
  void ShowAround(qsizetype at);
  // Brings up to half a piece of the text before (after) into the piece shown.
  void BringBefore();
  void BringAfter();
  // A piece grown past twice kShownCharacters (a long paste) gives its ends back to the pieces
  // before and after.
  void FitPiece();
  bool HidesText() const { return !before_.isEmpty() || !afterReversed_.isEmpty(); }
  // Whole value selected: the selection covers the whole piece shown.
  bool WholeSelected() const;
  // The selection replaced: the value becomes what the piece holds.
  void DropHiddenText();

  QString before_;
  QString afterReversed_;  // the text after the piece, last character first
  bool wholeSelected_ = false;
};

}  // namespace zentrix::editor
