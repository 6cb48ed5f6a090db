/*
 * Computes pane sizes for the frame's splitters in plain integers. Fixed sizes are used at
 * creation and on the first resize, proportional sizes afterwards, along with the drag bounds of
 * each bar.
 */
#include "editor/ui/frame_layout.h"

#include <algorithm>

namespace zentrix::editor {

PaneSizes CreationLayout(int clientWidth, int clientHeight) {
  PaneSizes sizes;
  sizes.leftWidth = kInitialLeftWidth;
  // Example: a 1200 by 800 client gives left 185, tree 420 and template 815; the property width
  // stays 0 for the splitter to decide.
  sizes.treeHeight = clientHeight - kInitialLinkPanelHeight;
  sizes.templateWidth = clientWidth - kInitialPropertyWidth;
  return sizes;
}

PaneSizes FirstResizeLayout(int clientWidth, int clientHeight) {
  PaneSizes sizes;
  sizes.leftWidth = kInitialLeftWidth;
  // The full client height, not the usable one.
  sizes.treeHeight = clientHeight - kInitialLinkPanelHeight;
  // The property column gets its initial width beside the left column, where the template view
  // keeps its minimum; the template view takes the rest.
  const int right = clientWidth - kInitialLeftWidth;
  // Example: width 1000 leaves right 815, property 385 and template 430; width 900 leaves right
  // 715, property 315 and a template of exactly 400.
  sizes.propertyWidth =
      std::max(std::min(kInitialPropertyWidth, right - kTemplateViewMinWidth), kPropertyMinWidth);
  sizes.templateWidth = right - sizes.propertyWidth;
  return sizes;
}

bool ProportionalLayout(int clientWidth, int clientHeight, const PaneProportions& proportions,
                        PaneSizes& out) {
  if (!(proportions.treeHeight > 0 && proportions.treeWidth > 0)) return false;
  const int W = clientWidth;
  const int H = UsableHeight(clientHeight);
  int h = static_cast<int>(H * proportions.treeHeight);
  int t = static_cast<int>(W * proportions.treeWidth);
  int c = static_cast<int>(W * proportions.templateWidth);
  int p = static_cast<int>(W * proportions.propertyWidth);
  // The tree gives way so the link panel keeps its minimum. The template width is recomputed from
  // W only when the property width was clamped; otherwise it keeps its own proportion.
  if (H - h < kLinkPanelMinHeight) h = H - kLinkPanelMinHeight;
  t = std::max(std::min(t, kTreeMaxWidth), kTreeMinWidth);
  if (p < kPropertyMinWidth) {
    p = kPropertyMinWidth;
    c = W - t - p;
  }
  if (p > kPropertyMaxWidth) {
    p = kPropertyMaxWidth;
    c = W - t - p;
  }
  out = PaneSizes{h, t, c, p};
  return true;
}

DragRange OuterBarRange(int parentWidth, int centreRightColumn, int extra) {
  int high = parentWidth - centreRightColumn - kTemplateViewMinWidth - extra;
  high = std::min(std::max(high, kTreeMinWidth), kTreeMaxWidth);
  return {kTreeMinWidth, high};
}

DragRange CentreBarRange(int parentWidth, int outerRightColumn, int extra) {
  int widest = outerRightColumn - kTemplateViewMinWidth - extra;
  widest = std::min(std::max(widest, kPropertyMinWidth), kPropertyMaxWidth);
  // Example: with the centre splitter's room of 1000 for both widths, widest is 600 clamped to
  // 500, so the bar moves over 500..980.
  return {parentWidth - widest, parentWidth - kPropertyMinWidth};
}

DragRange LeftBarRange(int parentHeight) {
  return {kTreeMinHeight, parentHeight - kLinkPanelMinHeight};
}

}  // namespace zentrix::editor
