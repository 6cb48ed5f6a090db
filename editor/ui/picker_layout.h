#pragma once
// The template picker page's layout, without widgets: where every control goes for a page size and
// the two bar positions (as fractions of the page), and how far each bar may be dragged.
#include <QRect>

namespace zentrix::editor {

// Minimum room left and right of the vertical bar, above and below the horizontal bar.
inline constexpr int kPickerMinLeft = 70;
inline constexpr int kPickerMinRight = 320;
inline constexpr int kPickerMinTop = 150;
inline constexpr int kPickerMinBottom = 150;

// Sizes measured once when the page is made.
struct PickerMeasures {
  int barWidth = 3;      // the vertical bar
  int barHeight = 3;     // the horizontal bar
  int buttonWidth = 75;  // the apply button
  int buttonHeight = 24;
  int labelHeight = 20;  // "Show type:" and the filter buttons
  int labelWidth = 70;
  int allWidth = 45;
  int horizontalWidth = 90;
  int verticalWidth = 80;
};

struct PickerRects {
  QRect verticalBar, horizontalBar;
  QRect categoryBox, tree;
  QRect pictureBox, label, all, horizontal, vertical, list;
  QRect previewBox, player;
  QRect applyButton;
  double verticalFraction = 0;  // the new bar positions over the page's width and height
  double horizontalFraction = 0;
  // How far each bar may move: left/right of the vertical bar, up/down of the horizontal bar.
  int verticalBefore = 0, verticalAfter = 0, horizontalBefore = 0, horizontalAfter = 0;
};

// Lays the page out in `client` with the bars at the given fractions. The right-hand and bottom
// minimums win over the left-hand and top ones on a page too small for both.
PickerRects LayoutPicker(const QRect& client, double verticalFraction, double horizontalFraction,
                         const PickerMeasures& measures);

}  // namespace zentrix::editor
