#pragma once
// The left column's widgets: the item tree with its six buttons and the link and target panel.
// Both only show what their logic (CMenuTreeView, CInfoView) holds and forward the user's gestures
// to it; neither writes the menu data.
#include <QHash>
#include <QWidget>

#include "editor/logic/freeing_thread.h"
#include "editor/logic/info_view.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/ui/item_tree_widget.h"
#include "editor/ui/value_boxes.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QLineEdit;
class QComboBox;
class QLabel;
class QKeyEvent;
class QModelIndex;

namespace zentrix::editor {

class CInfoView;
class CInfoPanel;

class CMenuTreePane : public QWidget, public ITreeViewListener {
  Q_OBJECT
 public:
  CMenuTreePane(CMenuTreeView& logic, QWidget* parent = nullptr);
  ~CMenuTreePane() override;

  // Refills the widget from the logic.
  void Refresh();
  void OnTreeChanged() override;
  // A text or a list of children changed: only their rows follow; the other rows stay as they are.
  void OnNodeTextChanged(NodeId node) override;
  void OnChildrenChanged(NodeId parent) override;
  void OnSelectionChanged(NodeId node) override;
  void SetInfoPanel(CInfoPanel* panel) { infoPanel_ = panel; }
  QTreeWidget* Tree() const { return tree_; }
  QPushButton* Button(int buttonId) const;

 signals:
  // The tree's state changed: the frame updates its command states.
  void stateChanged();
  // A text for the status bar: why a row the user tried to open stays closed, or why the selected
  // item has no row in sight.
  void statusMessage(const QString& text);

 private:
  void UpdateButtons();
  // Tells the user, once for the rows of one gesture, why a row did not open (or, given the text,
  // why the selection has no row in sight).
  void TellTooDeep(const QString& text = TooDeepToOpenText());
  void SelectItemOf(NodeId node);
  // A row for the node with rows for its subtree, not yet in the widget; `level` is the row's
  // (the root's row is level 0).
  QTreeWidgetItem* MakeRows(NodeId node, int level);
  // Opens or closes the rows of the subtree of the row at `top` as the logic marks their nodes
  // (rows too deep to open stay closed: tree_rows.h).
  void ApplyExpansion(const QModelIndex& top);
  // Drops the rows of the row's subtree from the node map.
  void ForgetRows(QTreeWidgetItem* top);

  CMenuTreeView& logic_;
  CInfoPanel* infoPanel_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  std::vector<std::pair<int, QPushButton*>> buttons_;
  bool refreshing_ = false;
  // The text told at the end of the gesture; empty when nothing is to be told.
  QString tooDeepText_;
  // The row of every node shown.
  QHash<NodeId, QTreeWidgetItem*> rows_;
  // Frees the rows of a refill's predecessor.
  CFreeingThread freeing_;
};

class CInfoPanel : public QWidget {
  Q_OBJECT
 public:
  CInfoPanel(CInfoView& logic, QWidget* parent = nullptr);
  // Shows the logic's boxes, enabled state, tooltips and description.
  void Refresh();
  CValueBox* TextBox() const { return text_; }
  CValueBox* LinkBox() const { return link_; }
  QComboBox* TargetBox() const { return target_; }
  // The value box of `box` (the target box's is its combo box's line edit).
  CValueBox* Box(InfoBox box) const;

 signals:
  // Undo or redo in a box that holds no edit of its own since its last commit: the document's Undo
  // (Redo) is meant.
  void undoPassedOn(bool redo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Commit(InfoBox box);
  // Shows again the value the logic put back in a box whose commit it refused.
  void ShowPutBack(InfoBox box);
  // Hands what was typed into the boxes over to the logic (CInfoView::OnBoxEdited) as a commit asks
  // for it.
  void HandOverTyping();
  // Whether the box was typed in since the logic last had its value.
  bool& Typed(InfoBox box);

  CInfoView& logic_;
  CValueBox* text_ = nullptr;
  CValueBox* link_ = nullptr;
  // What was typed into the boxes (or chosen from the target list) since the logic last had it.
  bool textTyped_ = false;
  bool linkTyped_ = false;
  bool targetTyped_ = false;
  QComboBox* target_ = nullptr;
  CValueBox* targetBox_ = nullptr;
  QLabel* description_ = nullptr;
};

}  // namespace zentrix::editor
