#pragma once
// The property panel's grid: the three property sets in their groups, one line per property, with
// an editor per line kind (text, choice list, colour, font, picture file). It shows what the
// property view logic holds and hands every change to it; it writes nothing itself. The bar between
// the name and value columns is dragged inside the grid; until then the name column fits the
// longest caption as far as the pane allows. A line's description is its tooltip and fills the
// description area while the line is current.
#include <QWidget>
#include <map>

#include "editor/logic/property_view.h"

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

namespace zentrix::editor {

class CValueBox;

class CPropertyPanel : public QWidget, public IPropertyViewListener {
  Q_OBJECT
 public:
  CPropertyPanel(CPropertyView& logic, QWidget* parent = nullptr);
  ~CPropertyPanel() override;

  void OnGridReloaded() override;
  void OnLineChanged(const PropertyLine& line) override;
  void OnEnsureVisible(const PropertyLine& line) override;

  QTreeWidget* Grid() const { return grid_; }
  QLabel* Description() const { return description_; }
  // The grid line of a property line; null when it is not shown.
  QTreeWidgetItem* ItemOf(const PropertyLine& line) const;
  // The editor widget of a value line (line edit, drop-down, colour button, or a row with a browse
  // button); null for groups.
  QWidget* EditorOf(const PropertyLine& line) const;
  // The width the name column takes to show every caption whole.
  int CaptionColumnWidth() const;
  // Sets the name column's width as the user drags the bar, kept inside the grid.
  void SetNameColumnWidth(int width);

 signals:
  // Undo or redo in a line's text box that holds no edit of its own since its last commit: the
  // document's Undo (Redo) is meant.
  void undoPassedOn(bool redo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddLine(PropertyLine& line, QTreeWidgetItem* parent);
  // A line edit whose finished value goes to the line.
  CValueBox* MakeTextEdit(PropertyLine& line);
  // Commits what the line's box holds (Enter, leaving the box, or before Undo and Redo): its edits
  // are the document's to undo from then on.
  void CommitBox(PropertyLine& line, CValueBox& box);
  // Commits the text lines typed in since their boxes last committed (CPropertyView::CommitTyping).
  void HandOverTyping();
  void ShowLine(const PropertyLine& line);
  void BrowseFont(PropertyLine& line);
  void BrowsePicture(PropertyLine& line);
  void PickColour(PropertyLine& line);
  void FitNameColumn();
  // The line of a grid item; null for none.
  const PropertyLine* LineOfItem(const QTreeWidgetItem* item) const;
  void WatchEditor(QWidget* editor, QTreeWidgetItem* item);
  // Lets go of every line's editor: no event or signal of them reaches the panel any more.
  void ReleaseEditors();
  bool DragBar(QEvent* event);

  CPropertyView& logic_;
  QTreeWidget* grid_ = nullptr;
  QLabel* description_ = nullptr;
  std::map<const PropertyLine*, QTreeWidgetItem*> items_;
  std::map<const QObject*, QTreeWidgetItem*> editorItems_;
  // The text lines' boxes typed in since they last committed or showed the line's value, with their
  // lines: one at most, as leaving a box commits it.
  std::map<CValueBox*, PropertyLine*> typed_;
  bool filling_ = false;
  bool userSized_ = false;  // the user has dragged the bar: the width stays as it is
  bool dragging_ = false;
  // Counts the grid's reloads: a browse dialog's or the palette's choice is dropped when its line
  // went meanwhile.
  unsigned reloads_ = 0;
};

}  // namespace zentrix::editor
