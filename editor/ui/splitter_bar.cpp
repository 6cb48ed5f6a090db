/*
 * A bar that moves itself while dragged with the left button and reports the drag to its owner. A
 * press starts a SplitterDrag at the bar's centre. Each move asks the drag for a new centre from
 * the pointer, given in parent coordinates, and moves the bar there. A release emits barMoved with
 * the distance that Finish returns. Positions run along x for a vertical bar and along y
 * otherwise.
 */
#include "editor/ui/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace zentrix::editor {

CSplitterCtrlEx::CSplitterCtrlEx(int orientation, const QRect& rect, QWidget* parent, int controlId)
    : QWidget(parent) {
  CreateBar(orientation, rect, parent, controlId);
}

void CSplitterCtrlEx::CreateBar(int orientation, const QRect& rect, QWidget* parent, int controlId) {
  orientation_ = orientation == kVertical ? kVertical : kHorizontal;
  controlId_ = controlId;
  if (parentWidget() != parent) setParent(parent);
  setGeometry(rect);
  setCursor(orientation_ == kVertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  // With zero limits around the current centre, the bar cannot move until its owner sets a range.
  SetRange(0, 0, -1);
  show();
}

void CSplitterCtrlEx::DrawDragBar(CDC& dc) const {
  const QRect r = geometry();
  drag_.DrawDragBar(dc, orientation_, CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
}

int CSplitterCtrlEx::Centre() const {
  const QRect r = geometry();
  // Example: a vertical bar with left 100 and width 5 has its centre at 102.
  return orientation_ == kVertical ? r.left() + r.width() / 2 : r.top() + r.height() / 2;
}

CSplitterCtrlEx* CSplitterCtrlEx::SetRange(int before, int after, int centre) {
  drag_.SetRange(before, after, centre < 0 ? Centre() : centre);
  return this;
}

void CSplitterCtrlEx::MoveBarTo(int x, int y) {
  if (parentWidget() == nullptr) return;
  const QRect r = geometry();
  if (orientation_ == kVertical)
    move(x - r.width() / 2, r.top());
  else
    move(r.left(), y - r.height() / 2);
  update();
}

int CSplitterCtrlEx::PositionInParent(QMouseEvent* event) const {
  // The drag works in the parent's coordinates, like geometry(), so the bar's own local position
  // is mapped into them.
  const QPoint point = mapToParent(event->position().toPoint());
  return orientation_ == kVertical ? point.x() : point.y();
}

void CSplitterCtrlEx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
}

void CSplitterCtrlEx::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  drag_.Start(Centre());
}

void CSplitterCtrlEx::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_.IsDragging()) return QWidget::mouseMoveEvent(event);
  const int centre = drag_.Move(PositionInParent(event));
  if (orientation_ == kVertical)
    MoveBarTo(centre, 0);
  else
    MoveBarTo(0, centre);
}

void CSplitterCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drag_.IsDragging()) return QWidget::mouseReleaseEvent(event);
  // The distance goes out with the bar's id, so one owner slot can serve several bars.
  const int distance = drag_.Finish();
  emit barMoved(controlId_, distance);
}

}  // namespace zentrix::editor
