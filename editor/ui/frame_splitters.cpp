#include "editor/ui/frame_splitters.h"

#include <QMouseEvent>
#include <QSplitterHandle>
#include <algorithm>
#include <climits>
#include <memory>

namespace zentrix::editor {

namespace {

// A bar that moves only inside its splitter's drag range.
class CFixedSplitterHandle : public QSplitterHandle {
 public:
  CFixedSplitterHandle(Qt::Orientation orientation, CFixedSplitter* parent)
      : QSplitterHandle(orientation, parent), splitter_(parent) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    QSplitterHandle::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    grip_ = Pick(event->position().toPoint());
    range_ = splitter_->dragRange ? splitter_->dragRange() : DragRange{INT_MIN, INT_MAX};
    dragging_ = true;
    emit splitter_->dragStarted();
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    const int wanted = Pick(splitter_->mapFromGlobal(event->globalPosition().toPoint())) - grip_;
    // Outside the range the bar stops at its end.
    moveSplitter(std::clamp(wanted, range_.low, std::max(range_.low, range_.high)));
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QSplitterHandle::mouseReleaseEvent(event);
  }

 private:
  int Pick(QPoint point) const { return orientation() == Qt::Horizontal ? point.x() : point.y(); }

  CFixedSplitter* splitter_;
  DragRange range_;
  int grip_ = 0;
  bool dragging_ = false;
};

}  // namespace

CFixedSplitter::CFixedSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
  // The panes follow the bar as it moves; the handle places it.
  setOpaqueResize(true);
  setChildrenCollapsible(false);
}

QSplitterHandle* CFixedSplitter::createHandle() {
  return new CFixedSplitterHandle(orientation(), this);
}

FrameSplitters MakeFrameSplitters(QWidget* tree, QWidget* linkPanel, QWidget* templateView,
                                  QWidget* property) {
  tree->setMinimumSize(kTreeMinWidth, kTreeMinHeight);
  tree->setMaximumWidth(kTreeMaxWidth);
  linkPanel->setMinimumHeight(kLinkPanelMinHeight);
  linkPanel->setMaximumWidth(kTreeMaxWidth);
  templateView->setMinimumWidth(kTemplateViewMinWidth);
  property->setMinimumWidth(kPropertyMinWidth);
  property->setMaximumWidth(kPropertyMaxWidth);

  FrameSplitters s;
  s.left = new CFixedSplitter(Qt::Vertical);
  s.left->setObjectName("leftSplitter");
  s.left->addWidget(tree);
  s.left->addWidget(linkPanel);
  s.centre = new CFixedSplitter(Qt::Horizontal);
  s.centre->setObjectName("centreSplitter");
  s.centre->addWidget(templateView);
  s.centre->addWidget(property);
  s.centre->setStretchFactor(0, 1);
  s.centre->setStretchFactor(1, 0);
  s.outer = new CFixedSplitter(Qt::Horizontal);
  s.outer->setObjectName("outerSplitter");
  s.outer->addWidget(s.left);
  s.outer->addWidget(s.centre);
  s.outer->setStretchFactor(0, 0);
  s.outer->setStretchFactor(1, 1);

  // A bar's position is the size of the pane before it; the bars themselves take room: the outer
  // range leaves the two bars beside the centre columns, the others count their panes' room only.
  s.outer->dragRange = [s] {
    return OuterBarRange(s.outer->width(), s.centre->sizes().value(1),
                         s.outer->handleWidth() + s.centre->handleWidth());
  };
  s.centre->dragRange = [s] {
    const int room = s.centre->width() - s.centre->handleWidth();
    return CentreBarRange(room, room, 0);
  };
  s.left->dragRange = [s] { return LeftBarRange(s.left->height() - s.left->handleWidth()); };

  // The property column keeps the width it had when the outer drag started.
  auto propertyWidth = std::make_shared<int>(0);
  QObject::connect(s.outer, &CFixedSplitter::dragStarted, s.outer,
                   [s, propertyWidth] { *propertyWidth = s.centre->sizes().value(1); });
  QObject::connect(s.outer, &QSplitter::splitterMoved, s.outer, [s, propertyWidth] {
    const int room = s.centre->width() - s.centre->handleWidth();
    if (*propertyWidth > 0 && room - *propertyWidth >= kTemplateViewMinWidth)
      s.centre->setSizes({room - *propertyWidth, *propertyWidth});
  });
  return s;
}

}  // namespace zentrix::editor
