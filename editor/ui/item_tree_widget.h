#pragma once
// The item tree's view: a tree widget whose cursor keys land on rows it shows. Rows of level
// kMaxOpenLevels and deeper do not open (tree_rows.h), which the view's own moves do not know:
// Right on the deepest open row lost the selection (the next Right then went to Root), and End
// could go to a row inside a closed one. Here a move lands on a row shown, or stays where it was;
// Right on a row that may not open stays and says why.
//
// The column is as wide as the view, or as the current row's indent and text when they are wider
// (a row a thousand levels deep is indented by thousands of pixels): the view then scrolls
// sideways, and moving to a row brings its text into sight.
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <utility>

namespace zentrix::editor {

class CItemTreeWidget : public QTreeWidget {
 public:
  explicit CItemTreeWidget(QWidget* parent = nullptr);
  // Told when the user asks a row that may not open to open.
  std::function<void()> onTooDeepToOpen;

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the row's text begins and ends in the column: its indent, and that plus its text.
  std::pair<int, int> TextSpan(const QModelIndex& index) const;
  // The column as wide as the view, or as the current row's text ends when that is further.
  void FitColumnToCurrentRow();
  // The row at `index` when the view shows it, else the nearest row above it that it shows.
  QModelIndex ShownRowAt(QModelIndex index) const;
};

// What the user is told when a row does not open because it is too deep.
QString TooDeepToOpenText();
// What the user is told when the selected item is below a row that may not open.
QString SelectionTooDeepText();

}  // namespace zentrix::editor
