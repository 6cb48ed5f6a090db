#include "editor/logic/splitter_drag.h"

#include <algorithm>

namespace zentrix::editor {

int SplitterDrag::Move(int position) {
  // Clamped to the lower limit, then the upper one (an inverted range pins the bar at high).
  last_ = std::min(std::max(position, low_), high_);
  return last_;
}

int SplitterDrag::Finish() {
  if (!dragging_) return 0;
  dragging_ = false;
  return last_ - start_;
}

void SplitterDrag::DrawDragBar(CDC& dc, int orientation, const CRect& bar) const {
  CPen pen(PS_SOLID, 1, RGB(0xC8, 0xC8, 0xC8));
  const int previousMode = dc.SetROP2(R2_NOTXORPEN);
  CPen* previousPen = dc.SelectObject(&pen);
  for (const int side : {last_ - 1, last_ + 1}) {
    if (orientation == kSplitterVertical) {
      dc.MoveTo(side, bar.top);
      dc.LineTo(side, bar.bottom);
    } else {
      dc.MoveTo(bar.left, side);
      dc.LineTo(bar.right, side);
    }
  }
  dc.SelectObject(previousPen);
  dc.SetROP2(previousMode);
}

}  // namespace zentrix::editor
