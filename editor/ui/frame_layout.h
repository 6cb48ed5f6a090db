#pragma once
// The main frame's pane arithmetic, without widgets: the fixed sizes of the first layout, and how
// the panes keep their proportions of the frame when it is resized, inside each pane's limits.
namespace zentrix::editor {

// Pane limits (pixels), as the views report them.
inline constexpr int kTreeMinWidth = 20;
inline constexpr int kTreeMaxWidth = 400;
inline constexpr int kTreeMinHeight = 200;
inline constexpr int kLinkPanelMinHeight = 280;
inline constexpr int kTemplateViewMinWidth = 400;
inline constexpr int kPropertyMinWidth = 20;
inline constexpr int kPropertyMaxWidth = 500;
// The smallest frame, and the room the command bars take from the client height.
inline constexpr int kFrameMinWidth = 900;
inline constexpr int kFrameMinHeight = 600;
inline constexpr int kCommandBarsHeight = 62;
// Initial sizes: the left column's width, the height left to the link panel, the property column.
inline constexpr int kInitialLeftWidth = 185;
inline constexpr int kInitialLinkPanelHeight = 380;
inline constexpr int kInitialPropertyWidth = 385;

// The four sizes the splitters are given.
struct PaneSizes {
  int treeHeight = 0;     // left splitter row 0
  int leftWidth = 0;      // outer splitter column 0
  int templateWidth = 0;  // centre splitter column 0
  int propertyWidth = 0;  // centre splitter column 1 (0: left to the splitter)
  bool operator==(const PaneSizes&) const = default;
};

// Each pane's share of the frame, as recorded on its last resize (0 before its first).
struct PaneProportions {
  double treeWidth = 0;
  double treeHeight = 0;
  double templateWidth = 0;
  double propertyWidth = 0;
};

// The usable height: client height less the command bars.
inline int UsableHeight(int clientHeight) {
  return clientHeight - kCommandBarsHeight;
}

// The layout made when the client area is created (client width and height).
PaneSizes CreationLayout(int clientWidth, int clientHeight);
// The layout of the first resize after start-up: the left column 185, the tree client height - 380,
// the property column 385 (less when the template view would get under its minimum 400, at least
// 20) and the template view the rest. (A template view of W - 400 would leave the property column
// about 200 pixels beside the left column, too narrow for its names and values.)
PaneSizes FirstResizeLayout(int clientWidth, int clientHeight);
// A later resize: the panes keep their proportions of W = client width and H = usable height,
// within their limits. False (nothing to do) unless both tree proportions are above 0.
bool ProportionalLayout(int clientWidth, int clientHeight, const PaneProportions& proportions,
                        PaneSizes& out);

// Drag bounds of the frame's three splitter bars (pixels in the splitter's parent).
struct DragRange {
  int low = 0;
  int high = 0;
  bool Contains(int position) const { return position >= low && position <= high; }
};
// The bar between the left column and the rest: 20 .. parent width - centre right column - 400 -
// extra, the upper end kept within 20 .. 400. `extra` is the centre splitter's own bar and borders.
DragRange OuterBarRange(int parentWidth, int centreRightColumn, int extra);
// The bar between template and property columns, for the outer right column's width.
DragRange CentreBarRange(int parentWidth, int outerRightColumn, int extra);
// The bar between tree and link panel: 200 .. parent height - 280.
DragRange LeftBarRange(int parentHeight);

}  // namespace zentrix::editor
