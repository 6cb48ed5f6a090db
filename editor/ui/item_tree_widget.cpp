#include "editor/ui/item_tree_widget.h"

#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "editor/ui/tree_rows.h"

namespace zentrix::editor {

CItemTreeWidget::CItemTreeWidget(QWidget* parent) : QTreeWidget(parent) {
  // The column's width is set here (FitColumnToCurrentRow), not stretched to the view's.
  header()->setStretchLastSection(false);
  setHorizontalScrollMode(ScrollPerPixel);
}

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

void CItemTreeWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Wide enough before the view scrolls to the row.
  FitColumnToCurrentRow();
  QTreeWidget::currentChanged(current, previous);
}

void CItemTreeWidget::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  FitColumnToCurrentRow();
}

void CItemTreeWidget::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTreeWidget::scrollTo(index, hint);
  if (!index.isValid()) return;
  // The view scrolls sideways only to show the column's start: the row's text is brought into
  // sight, its start first when it is wider than the view.
  const auto [left, right] = TextSpan(index);
  updateGeometries();  // the scroll bar's range follows a column just widened
  QScrollBar* bar = horizontalScrollBar();
  const int shown = viewport()->width();
  const int from = bar->value();
  if (left >= from && right <= from + shown) return;
  bar->setValue(right - left <= shown && right > from + shown ? right - shown : left);
}

std::pair<int, int> CItemTreeWidget::TextSpan(const QModelIndex& index) const {
  const QTreeWidgetItem* row = itemFromIndex(index);
  const int level = row != nullptr ? row->data(0, kRowLevelRole).toInt() : 0;
  const int left = indentation() * (level + (rootIsDecorated() ? 1 : 0));
  return {left, left + sizeHintForIndex(index).width()};
}

void CItemTreeWidget::FitColumnToCurrentRow() {
  int width = viewport()->width();
  const QModelIndex current = currentIndex();
  if (current.isValid()) width = std::max(width, TextSpan(current).second);
  if (header()->sectionSize(0) != width) header()->resizeSection(0, width);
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

QString SelectionTooDeepText() {
  return QString(
             "The selected item is not shown: it is below an item whose subitems cannot be opened (items "
             "can be opened to a depth of %1 levels).")
      .arg(QLocale(QLocale::English).toString(kMaxOpenLevels));
}

}  // namespace zentrix::editor
