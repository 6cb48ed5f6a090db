#pragma once
// The item tree's view: a tree widget whose cursor keys land on rows it shows. Rows of level
// kMaxOpenLevels and deeper do not open (tree_rows.h), which the view's own moves do not know:
// Right on the deepest open row lost the selection (the next Right then went to Root), and End
// could go to a row inside a closed one. Here a move lands on a row shown, or stays where it was;
// Right on a row that may not open stays and says why.
#include <QString>
#include <QTreeWidget>
#include <functional>

namespace zentrix::editor {

class CItemTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  // Told when the user asks a row that may not open to open.
  std::function<void()> onTooDeepToOpen;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

 private:
  // The row at `index` when the view shows it, else the nearest row above it that it shows.
  QModelIndex ShownRowAt(QModelIndex index) const;
};

// What the user is told when a row does not open because it is too deep.
QString TooDeepToOpenText();

}  // namespace zentrix::editor
