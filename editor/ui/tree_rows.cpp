#include "editor/ui/tree_rows.h"

#include <QStyle>
#include <QTreeWidget>
#include <utility>
#include <vector>

namespace zentrix::editor {

QVariant CFolderRow::data(int column, int role) const {
  if (column == 0 && role == Qt::DecorationRole && treeWidget() != nullptr)
    return treeWidget()->style()->standardIcon(isExpanded() ? QStyle::SP_DirOpenIcon
                                                            : QStyle::SP_DirClosedIcon);
  return QTreeWidgetItem::data(column, role);
}

void DeleteRowTree(QTreeWidgetItem* top) {
  if (top == nullptr) return;
  // Every row of the subtree, each after its parent; walked backwards, a row's children have lost
  // their own children by the time the row gives its up, so each take walks only the children
  // taken and each delete frees one row.
  std::vector<QTreeWidgetItem*> rows{top};
  for (std::size_t at = 0; at < rows.size(); ++at)
    for (int i = 0; i < rows[at]->childCount(); ++i) rows.push_back(rows[at]->child(i));
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) qDeleteAll((*row)->takeChildren());
  delete top;
}

void DeleteAllRows(QTreeWidget& tree) {
  while (tree.topLevelItemCount() > 0) DeleteRowTree(tree.takeTopLevelItem(tree.topLevelItemCount() - 1));
}

bool MayOpen(const QTreeWidgetItem& row) {
  return row.data(0, kRowLevelRole).toInt() < kMaxOpenLevels;
}

bool CloseIfTooDeep(QTreeWidgetItem& row) {
  if (MayOpen(row)) return false;
  row.setExpanded(false);
  return true;
}

CRowTree::~CRowTree() {
  for (QTreeWidgetItem* top : std::as_const(tops_)) DeleteRowTree(top);
}

}  // namespace zentrix::editor
