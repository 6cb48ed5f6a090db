#pragma once
// A thin bar that the user drags to resize the panes on either side of it. It moves itself while
// dragged, inside limits its owner sets, and tells the owner how far it moved when the button is
// released (the notification code 0x401 with the distance).
#include <QWidget>

namespace zentrix::editor {

inline constexpr int kSplitterMovedCode = 0x401;

// The bar's drag arithmetic along its movement, in the parent's coordinates.
class SplitterDrag {
 public:
  // Limits of the bar's centre: centre - before .. centre + after. A bar created and never given
  // a range has the range (centre, centre): it cannot move.
  void SetRange(int before, int after, int centre) {
    low_ = centre - before;
    high_ = centre + after;
  }
  int Low() const { return low_; }
  int High() const { return high_; }
  // Button down with the bar's centre at `centre`.
  void Start(int centre) {
    dragging_ = true;
    start_ = last_ = centre;
  }
  // The mouse at `position`: the clamped centre the bar moves to.
  int Move(int position);
  // Button up: the distance moved since the start (0 when not dragging).
  int Finish();
  bool IsDragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  int low_ = -1;
  int high_ = -1;
  int start_ = -1;
  int last_ = -1;
};

class CSplitterCtrlEx : public QWidget {
  Q_OBJECT
 public:
  enum Orientation { kVertical = 1, kHorizontal = 2 };  // 1 moves left and right, 2 up and down

  // Creates the bar in `rect` of the parent with its control id; an orientation other than 1 or 2
  // counts as 2. The bar cannot move until its owner sets a range.
  CSplitterCtrlEx(int orientation, const QRect& rect, QWidget* parent, int controlId);

  // Limits around `centre` (negative: the bar's current centre); returns the bar.
  CSplitterCtrlEx* SetRange(int before, int after, int centre = -1);
  // Moves the bar along its movement so that its centre comes to x (orientation 1) or y.
  void MoveBarTo(int x, int y);
  int Orientation() const { return orientation_; }
  int ControlId() const { return controlId_; }
  const SplitterDrag& Drag() const { return drag_; }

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
