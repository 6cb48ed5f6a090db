#pragma once
// A thin bar that the user drags to resize the panes on either side of it. It moves itself while
// dragged, inside limits its owner sets, and tells the owner how far it moved when the button is
// released (the notification code 0x401 with the distance).
#include <QWidget>

#include "editor/logic/splitter_drag.h"

namespace zentrix::editor {

inline constexpr int kSplitterMovedCode = 0x401;

class CSplitterCtrlEx : public QWidget {
  Q_OBJECT
 public:
  enum Orientation { kVertical = kSplitterVertical, kHorizontal = kSplitterHorizontal };

  // A bar made by CreateBar.
  CSplitterCtrlEx(int orientation, const QRect& rect, QWidget* parent, int controlId);

  // Makes this the bar in `rect` of the parent, shown, with its control id and the sizing cursor of
  // its orientation; an orientation other than 1 or 2 counts as 2. The bar cannot move until its
  // owner sets a range.
  void CreateBar(int orientation, const QRect& rect, QWidget* parent, int controlId);

  // Limits around `centre` (negative: the bar's current centre); returns the bar.
  CSplitterCtrlEx* SetRange(int before, int after, int centre = -1);
  // Moves the bar along its movement so that its centre comes to x (orientation 1) or y.
  void MoveBarTo(int x, int y);
  int Orientation() const { return orientation_; }
  int ControlId() const { return controlId_; }
  const SplitterDrag& Drag() const { return drag_; }
  // The drag bar at the last drag point over the bar's rectangle, on a surface of the parent's
  // coordinates (SplitterDrag::DrawDragBar).
  void DrawDragBar(CDC& dc) const;

 signals:
  // The notification to the owner: the bar's id and the distance moved (pixels, right or down).
  void barMoved(int controlId, int distance);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int Centre() const;
  int PositionInParent(QMouseEvent* event) const;

  int orientation_ = kHorizontal;
  int controlId_ = 0;
  SplitterDrag drag_;
};

}  // namespace zentrix::editor
