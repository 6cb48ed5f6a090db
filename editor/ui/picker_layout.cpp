/*
 * Computes every control rectangle of the template picker from the client rectangle and two bar
 * fractions, with no widgets involved. The vertical bar's x and the horizontal bar's y are clamped
 * first. Every box is then cut from the bars' edges, and the button row goes below the vertical
 * bar's bottom. The result reports the bar fractions that were actually used and how far each bar
 * may still move.
 */
#include "editor/ui/picker_layout.h"

#include <algorithm>

namespace zentrix::editor {

namespace {
// Takes exclusive right and bottom edges. QRect's corner constructor is inclusive, hence the minus
// one. Right and Bottom likewise return exclusive edges, unlike QRect::right() and
// QRect::bottom().
QRect FromEdges(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
int Right(const QRect& r) {
  return r.left() + r.width();
}
int Bottom(const QRect& r) {
  return r.top() + r.height();
}
}  // namespace

PickerRects LayoutPicker(const QRect& client, double verticalFraction, double horizontalFraction,
                         const PickerMeasures& m) {
  const int W = client.width();
  const int H = client.height();
  const int cl = client.left(), ct = client.top(), cr = Right(client), cb = Bottom(client);
  int x = static_cast<int>(W * verticalFraction);
  x = std::max(x, m.barWidth / 2 + kPickerMinLeft);
  // The upper clamp runs last, so it wins on a narrow page. With W = 300 and barWidth 3, the lower
  // bound is 71 and the upper bound is 300 - 320 - 1 = -21, so x becomes -21.
  x = std::min(x, W - kPickerMinRight - m.barWidth / 2);
  int y = static_cast<int>(H * horizontalFraction);
  y = std::max(y, m.barHeight / 2 + kPickerMinTop);
  y = std::min(y, H - kPickerMinBottom - m.barHeight / 2);

  PickerRects r;
  // The vertical bar starts 5 pixels below the top. It stops short of the bottom by the button's
  // height plus a 10-pixel gap.
  r.verticalBar = FromEdges(cl + x, ct + 5, cl + x + m.barWidth, cb - m.buttonHeight - 10);
  const int vRight = Right(r.verticalBar);
  const int vBottom = Bottom(r.verticalBar);
  r.horizontalBar = FromEdges(vRight, ct + y, cr, ct + y + m.barHeight);

  r.categoryBox = FromEdges(cl, ct, r.verticalBar.left(), vBottom);
  r.tree = FromEdges(r.categoryBox.left() + 6, r.categoryBox.top() + 17, Right(r.categoryBox) - 6,
                     Bottom(r.categoryBox) - 6);

  r.pictureBox = FromEdges(vRight, ct, cr, r.horizontalBar.top());
  const int rowTop = r.pictureBox.top() + 15;
  const int pr = Right(r.pictureBox);
  // The filter row is laid from right to left, starting 2 pixels in from the picture box's right
  // edge. Each control ends 5 pixels left of the one after it.
  r.vertical = FromEdges(pr - 2 - m.verticalWidth, rowTop, pr - 2, rowTop + m.labelHeight);
  r.horizontal = FromEdges(r.vertical.left() - 5 - m.horizontalWidth, rowTop, r.vertical.left() - 5,
                           rowTop + m.labelHeight);
  r.all = FromEdges(r.horizontal.left() - 5 - m.allWidth, rowTop, r.horizontal.left() - 5,
                    rowTop + m.labelHeight);
  r.label = FromEdges(r.all.left() - 5 - m.labelWidth, rowTop, r.all.left() - 5, rowTop + m.labelHeight);
  const int rowBottom = rowTop + m.labelHeight;
  r.list = FromEdges(r.pictureBox.left() + 6, rowBottom + 5, pr - 6, Bottom(r.pictureBox) - 6);

  r.previewBox = FromEdges(vRight, Bottom(r.horizontalBar), cr, vBottom);
  r.player = FromEdges(r.previewBox.left() + 6, r.previewBox.top() + 17, Right(r.previewBox) - 6,
                       Bottom(r.previewBox) - 6);
  r.applyButton = QRect(cr - 20 - m.buttonWidth, vBottom + 6, m.buttonWidth, m.buttonHeight);

  // The fractions are taken from the clamped bars' edges, so a clamped drag is reported back to
  // the caller. An empty page gives 0 rather than dividing by zero.
  r.verticalFraction = W > 0 ? static_cast<double>(r.verticalBar.left()) / W : 0;
  r.horizontalFraction = H > 0 ? static_cast<double>(r.horizontalBar.top()) / H : 0;
  // These distances come out negative when the page is smaller than the minimums allow.
  r.verticalBefore = r.verticalBar.left() - kPickerMinLeft;
  r.verticalAfter = cr - vRight - kPickerMinRight;
  r.horizontalBefore = r.horizontalBar.top() - kPickerMinTop;
  r.horizontalAfter = cb - Bottom(r.horizontalBar) - kPickerMinBottom;
  return r;
}

}  // namespace zentrix::editor
