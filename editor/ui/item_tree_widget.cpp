#include "editor/ui/item_tree_widget.h"

#include <QLocale>
#include <vector>

#include "editor/ui/tree_rows.h"

namespace zentrix::editor {

QModelIndex CItemTreeWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  const QTreeWidgetItem* row = current.isValid() ? itemFromIndex(current) : nullptr;
  if (row != nullptr && action == MoveRight && row->childCount() > 0) {
    if (!MayOpen(*row)) {
      if (onTooDeepToOpen) onTooDeepToOpen();
      return current;
    }
    // An open row: Right goes to its first row.
    if (isExpanded(current)) return model()->index(0, 0, current);
  }
  const QModelIndex next = QTreeWidget::moveCursor(action, modifiers);
  if (!next.isValid()) return current;
  return ShownRowAt(next);
}

void CItemTreeWidget::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  // A key selects the row it made current by a point of that row's rectangle, and the view finds
  // rows by their columns: a row indented past the column's width (hundreds of levels deep) is at
  // no point, and the view then cleared the selection and the current row with it. One row is
  // selected at a time: the current one.
  const QModelIndex current = currentIndex();
  if (selectionMode() == SingleSelection && current.isValid() && !indexAt(rect.topLeft()).isValid()) {
    selectionModel()->select(current, command | QItemSelectionModel::Rows);
    return;
  }
  QTreeWidget::setSelection(rect, command);
}

QModelIndex CItemTreeWidget::ShownRowAt(QModelIndex index) const {
  // The rows above it, from the top down; the first that is closed is the nearest row shown.
  std::vector<QModelIndex> above;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) above.push_back(up);
  for (auto up = above.rbegin(); up != above.rend(); ++up)
    if (!isExpanded(*up)) return *up;
  return index;
}

QString TooDeepToOpenText() {
  return QString("This item's subitems are not shown: items can be opened to a depth of %1 levels.")
      .arg(QLocale(QLocale::English).toString(kMaxOpenLevels));
}

}  // namespace zentrix::editor
