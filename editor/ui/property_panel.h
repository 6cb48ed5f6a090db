#pragma once
// The property panel's grid: the three property sets in their groups, one line per property, with
// an editor per line kind (text, choice list, colour, font, picture file). It shows what the
// property view logic holds and hands every change to it; it writes nothing itself.
#include <QWidget>
#include <map>

#include "editor/logic/property_view.h"

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

namespace zentrix::editor {

class CPropertyPanel : public QWidget, public IPropertyViewListener {
  Q_OBJECT
 public:
  CPropertyPanel(CPropertyView& logic, QWidget* parent = nullptr);
  ~CPropertyPanel() override;

  void OnGridReloaded() override;
  void OnLineChanged(const PropertyLine& line) override;
  void OnEnsureVisible(const PropertyLine& line) override;

  QTreeWidget* Grid() const { return grid_; }
  // The grid line of a property line; null when it is not shown.
  QTreeWidgetItem* ItemOf(const PropertyLine& line) const;

 private:
  void AddLine(PropertyLine& line, QTreeWidgetItem* parent);
  void ShowLine(const PropertyLine& line);
  void BrowseFont(PropertyLine& line);
  void BrowsePicture(PropertyLine& line);
  void PickColour(PropertyLine& line);

  CPropertyView& logic_;
  QTreeWidget* grid_ = nullptr;
  QLabel* description_ = nullptr;
  std::map<const PropertyLine*, QTreeWidgetItem*> items_;
  bool filling_ = false;
};

}  // namespace zentrix::editor
