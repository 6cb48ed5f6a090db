#pragma once
// Freeing the rows of a tree widget without a recursion on their depth. A QTreeWidgetItem deletes
// its children from its own destructor, one call deeper for each level, so a menu some hundred
// thousand levels deep overflows any thread's stack when its top row is deleted; and a row taken
// from its parent walks its whole subtree, so taking the rows apart from the top down costs the
// square of the depth. These take them apart from the bottom up instead.
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace zentrix::editor {

// Deletes a row with every row below it. The row must be in no widget and under no parent row
// (taken out with takeTopLevelItem or takeChild).
void DeleteRowTree(QTreeWidgetItem* top);

// Takes every row out of the widget and deletes them.
void DeleteAllRows(QTreeWidget& tree);

// Owns a detached row with its subtree and deletes it as DeleteRowTree does (for the freeing thread).
class CRowTree {
 public:
  explicit CRowTree(QTreeWidgetItem* top) : top_(top) {}
  ~CRowTree();
  CRowTree(const CRowTree&) = delete;
  CRowTree& operator=(const CRowTree&) = delete;

 private:
  QTreeWidgetItem* top_;
};

}  // namespace zentrix::editor
