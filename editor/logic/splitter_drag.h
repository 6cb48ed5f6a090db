#pragma once
// A splitter bar's drag without its widget: the limits of the bar's centre, the drag from button
// down to button up along the bar's movement, and the drag bar drawn over a surface at the last
// drag point. Coordinates are the bar's parent's.
#include "platform/gdi/dc.h"
#include "platform/mfc/geometry.h"

namespace zentrix::editor {

// 1: a vertical bar that moves left and right; 2: a horizontal bar that moves up and down.
enum SplitterOrientation { kSplitterVertical = 1, kSplitterHorizontal = 2 };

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
  // The last drag point along the movement (-1 before the first drag).
  int Last() const { return last_; }

  // Two lines one pixel either side of the last drag point, across the bar's rectangle `bar`
  // (vertical lines from its top to its bottom for orientation 1, horizontal lines from its left to
  // its right otherwise), in a one-pixel solid pen of 0xC8C8C8 under R2_NOTXORPEN, so that drawing
  // them again takes them away; the context's raster operation and pen are restored.
  void DrawDragBar(CDC& dc, int orientation, const CRect& bar) const;

 private:
  bool dragging_ = false;
  int low_ = -1;
  int high_ = -1;
  int start_ = -1;
  int last_ = -1;
};

}  // namespace zentrix::editor
