#pragma once
// Freeing the rows of a tree widget without a recursion on their depth. A QTreeWidgetItem deletes
// its children from its own destructor, one call deeper for each level, so a menu some hundred
// thousand levels deep overflows any thread's stack when its top row is deleted; and a row taken
// from its parent walks its whole subtree, so taking the rows apart from the top down costs the
// square of the depth. These take them apart from the bottom up instead.
//
// A tree view also lays its open rows out with one call per level, on the UI thread's stack: a
// chain of open rows some ten thousand levels deep overflows it (the view's own key "*" opens
// every row below the current one). Rows at kMaxOpenLevels levels and below stay closed.
#include <QtCore/qnamespace.h>
#include <QList>
#include <QTreeWidgetItem>

#include <memory>
#include <utility>

class QTreeWidget;

namespace zentrix::editor {

// Deletes a row with every row below it. The row must be in no widget and under no parent row
// (taken out with takeTopLevelItem or takeChild).
void DeleteRowTree(QTreeWidgetItem* top);

// Takes every row out of the widget and deletes them.
void DeleteAllRows(QTreeWidget& tree);

// The deepest a row may open: a row of level kMaxOpenLevels (a top-level row is level 0) stays
// closed, so the view's layout never goes more than this many calls deep.
inline constexpr int kMaxOpenLevels = 1000;

// The data role (column 0) that holds a row's level; whoever makes a row sets it.
inline constexpr int kRowLevelRole = Qt::UserRole + 1;

// Whether a row may be open: its level is below kMaxOpenLevels.
bool MayOpen(const QTreeWidgetItem& row);

// For a widget's itemExpanded: closes again a row that may not be open; true when it did.
bool CloseIfTooDeep(QTreeWidgetItem& row);

// A row whose picture is the open folder while it is open and the closed one otherwise (a row
// without rows below it is never open), asked of the widget's style when the row is drawn: nothing
// is kept in the row, and opening a row lays nothing out again (a picture set as each row opens
// would make the view lay its rows out again for every row that the key "*" opens).
class CFolderRow : public QTreeWidgetItem {
 public:
  QVariant data(int column, int role) const override;
};

// Owns detached rows with their subtrees and deletes them as DeleteRowTree does (for the freeing
// thread).
class CRowTree {
 public:
  explicit CRowTree(QTreeWidgetItem* top) : tops_{top} {}
  explicit CRowTree(QList<QTreeWidgetItem*> tops) : tops_(std::move(tops)) {}
  ~CRowTree();
  CRowTree(const CRowTree&) = delete;
  CRowTree& operator=(const CRowTree&) = delete;

 private:
  QList<QTreeWidgetItem*> tops_;
};

}  // namespace zentrix::editor
