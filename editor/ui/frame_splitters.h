#pragma once
// The main frame's three splitters: the outer one (left column | the rest), the centre one
// (template-and-preview sheet | property column) and the left one (item tree over link panel).
// A bar is dragged only inside the range its splitter computes when the drag starts (the panes'
// limits, frame_layout.h), and a drag of the outer bar leaves the property column's width as it
// was: the template column takes up the change.
#include <QSplitter>
#include <functional>

#include "editor/ui/frame_layout.h"

namespace zentrix::editor {

class CFixedSplitter : public QSplitter {
  Q_OBJECT
 public:
  explicit CFixedSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

  // The bar positions a drag may take, in the splitter's own coordinates; asked when a drag
  // starts. Unset: the panes' own limits only.
  std::function<DragRange()> dragRange;

 signals:
  // A drag of a bar has started (button down on it).
  void dragStarted();

 protected:
  QSplitterHandle* createHandle() override;
};

struct FrameSplitters {
  CFixedSplitter* outer = nullptr;
  CFixedSplitter* centre = nullptr;
  CFixedSplitter* left = nullptr;
};

// Makes the three splitters over the four panes with the panes' limits; the outer one holds the
// other two. The caller places `outer` in its window.
FrameSplitters MakeFrameSplitters(QWidget* tree, QWidget* linkPanel, QWidget* templateView,
                                  QWidget* property);

}  // namespace zentrix::editor
