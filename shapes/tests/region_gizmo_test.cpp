// Region trees, and the transform gizmo's handles and views.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

namespace {

// UpdateRegionNodeList follows next through the list. It sets enabled only on nodes that have
// children: the node must be visible, and it or a child must carry kRegionEnableFlag. With no
// screen, those nodes get kRegionNone and an empty region. Nodes without children keep regionState
// 0.
TEST(RegionTree, UpdateWithoutAScreenKeepsRegionsEmpty) {
  auto node = std::make_unique<CRegionNode>();
  node->visible = 1;
  auto* child = new CRegionNode;
  child->flags = kRegionEnableFlag;
  auto* grandchild = new CRegionNode;
  child->AppendChild(grandchild);
  node->AppendChild(child);
  auto* leaf = new CRegionNode;
  node->next = leaf;  // a list of two: a node with children and one without

  UpdateRegionNodeList(node.get());
  EXPECT_EQ(node->enabled, 1);  // a child carries the flag
  EXPECT_EQ(node->regionState, kRegionNone);
  EXPECT_EQ(child->regionState, kRegionNone);
  EXPECT_EQ(grandchild->regionState, 0);  // no children: untouched
  EXPECT_EQ(leaf->regionState, 0);
  EXPECT_TRUE(node->region.IsEmpty());

  child->flags = 0;
  UpdateRegionNodeList(node.get());
  EXPECT_EQ(node->enabled, 0);  // neither it nor a child has the flag
  child->flags = kRegionEnableFlag;
  node->visible = 0;
  UpdateRegionNodeList(node.get());
  EXPECT_EQ(node->enabled, 0);
  // The leaf was allocated here, so it is unlinked from node and freed by hand.
  node->next = nullptr;
  delete leaf;
}

// Appends go to the end whatever linked the list before: appends alone, a copy (which links its
// groups without prev links), a relink, or a group linked by hand after the last append; the head's
// prev then names the last group, as a relink leaves it.
TEST(RegionTree, AppendsGoToTheEndOfListsLinkedAnyWay) {
  CDDrawRecord records[8];
  // The records array only supplies addresses. order() prints each group's index by subtracting
  // the array's start from the group's first record.
  auto group = [&records](int i) {
    auto* g = new CRegionGroup;
    g->first = g->last = &records[i];
    return g;
  };
  auto order = [&records](const CRegionNode& node) {
    std::string text;
    for (const CRegionGroup* g = node.groups; g; g = g->next) text += std::to_string(g->first - records);
    return text;
  };
  CRegionNode node;
  node.AppendGroup(group(0));
  node.AppendGroup(group(1));
  EXPECT_EQ(order(node), "01");
  // After two appends the head's prev and next both point to the second group.
  EXPECT_EQ(node.groups->prev, node.groups->next);

  // The copy is separate from node: appending 2 to it leaves node as "01", as the check below on
  // both lists shows.
  std::unique_ptr<CRegionNode> copy(CopyRegionNode(&node));
  copy->AppendGroup(group(2));
  EXPECT_EQ(order(*copy), "012");

  RelinkRegionTree(&node);
  node.AppendGroup(group(3));
  // Group 4 goes after 3 without AppendGroup. The next append still finds the true end, so the
  // order is "01345", not "0135".
  node.groups->next->next->next = group(4);  // linked by hand
  node.AppendGroup(group(5));
  EXPECT_EQ(order(node), "01345");
  EXPECT_EQ(order(*copy), "012");
  EXPECT_EQ(node.groups->prev->first, &records[5]);

  CRegionNode parent;
  for (int i = 0; i < 3; ++i) {
    auto* child = new CRegionNode;
    child->flags = static_cast<uint32_t>(i);
    parent.AppendChild(child);
  }
  std::string flags;
  for (const CRegionNode* c = parent.children; c; c = c->next) flags += std::to_string(c->flags);
  EXPECT_EQ(flags, "012");
}

// One edge runs from its start (1, 0) to its anchor (5, 5). TraceOutline emits three commands, the
// last returning to (1, 0), which closes the outline. A record with no edges emits nothing.
TEST(RegionTree, TraceOutlineClosesOpenOutlines) {
  CDDrawRecord record;
  auto* edge = new CDEdgeRecord;
  edge->geometry.startX = 1;
  edge->geometry.anchorX = 5;
  edge->geometry.anchorY = 5;
  record.AppendEdge(edge);
  TracedPath path;
  CRegionNode::TraceOutline(path, record);
  ASSERT_EQ(path.commands.size(), 3u);
  EXPECT_EQ(path.commands[2].points[0], (TracedPoint{1, 0}));
  CDDrawRecord empty;
  TracedPath none;
  CRegionNode::TraceOutline(none, empty);
  EXPECT_TRUE(none.commands.empty());
}

// For a line width of 2 the bounds grow by 1.1 on each side in local units, before scale and
// translation. For example, 0 * 2 + 10 - 1.1 * 2 = 7.8 and 101.1 * 2 + 10 = 212.2. With the
// matrix, corner (-1.1, -1.1) maps to (1.1, -1.1). In every case spanX and spanY are minus the
// grown width and height.
TEST(Gizmo, HandlesAroundTheBoundsGrownByHalfTheLine) {
  struct Case {
    const char* name;
    double scaleX, scaleY;
    bool matrix;
    double tx, ty;
    double corner0X, corner0Y, corner2X, corner2Y;
  };
  const Case cases[] = {
      {"plain", 1, 1, false, 0, 0, -1.1, -1.1, 101.1, 51.1},
      {"scaled and moved", 2, 0.5, false, 10, 20, 7.8, 19.45, 212.2, 45.55},
      {"quarter turn", 1, 1, true, 0, 0, 1.1, -1.1, -51.1, 101.1},
  };
  for (const Case& c : cases) {
    CDDraw gizmo;
    gizmo.min = CFPoint(0, 0);
    gizmo.max = CFPoint(100, 50);
    gizmo.lineWidth = 2;
    gizmo.scaleX = c.scaleX;
    gizmo.scaleY = c.scaleY;
    gizmo.translateX = c.tx;
    gizmo.translateY = c.ty;
    if (c.matrix) {
      gizmo.useMatrix = 1;
      gizmo.a = 0;
      gizmo.b = 1;
      gizmo.c = 1;
      gizmo.d = 0;  // x' = -y, y' = x
    }
    gizmo.ComputeHandles();
    EXPECT_NEAR(gizmo.handleX[0], c.corner0X, 1e-9) << c.name;
    EXPECT_NEAR(gizmo.handleY[0], c.corner0Y, 1e-9) << c.name;
    EXPECT_NEAR(gizmo.handleX[2], c.corner2X, 1e-9) << c.name;
    EXPECT_NEAR(gizmo.handleY[2], c.corner2Y, 1e-9) << c.name;
    EXPECT_NEAR(gizmo.spanX, -102.2, 1e-9) << c.name;
    EXPECT_NEAR(gizmo.spanY, -52.2, 1e-9) << c.name;
    EXPECT_EQ(gizmo.baseHandleX[2], gizmo.handleX[2]) << c.name;
  }
  CDDraw plain;
  plain.max = CFPoint(100, 50);
  plain.lineWidth = 2;
  plain.ComputeHandles();
  EXPECT_NEAR(plain.handleX[5], 101.1, 1e-9);  // middle of the right side
  EXPECT_NEAR(plain.handleY[5], 25, 1e-9);
  EXPECT_NEAR(plain.handleX[4], 50, 1e-9);
  EXPECT_NEAR(plain.handleY[7], 25, 1e-9);
}

// ApplyView with scale 2 and margin 22 maps the bases to the handles and record geometry: 10 * 2 +
// 22 = 42 and 5 * 2 + 22 = 32.
TEST(Gizmo, ApplyAndCommitViews) {
  CDDraw gizmo;
  gizmo.baseHandleX[0] = 10;
  gizmo.baseHandleY[0] = 5;
  auto* record = new CDDrawRecord;
  record->base.startX = 10;
  gizmo.records = record;
  gizmo.ApplyView(0, 0, 0, 0, 2, 22);
  EXPECT_EQ(gizmo.handleX[0], 42);
  EXPECT_EQ(gizmo.handleY[0], 32);
  EXPECT_EQ(record->geometry.startX, 42);
  EXPECT_EQ(gizmo.view.margin, 22);

  // CommitView at the same scale folds the current view into the bases. The identity view applied
  // afterwards therefore leaves 42 and 32 in place.
  gizmo.CommitView(0, 0, 0, 0, 2);
  gizmo.ApplyView(0, 0, 0, 0, 1, 0);
  EXPECT_EQ(gizmo.handleX[0], 42);
  EXPECT_EQ(gizmo.handleY[0], 32);
  EXPECT_EQ(record->geometry.startX, 42);
}

// ScreenToView subtracts the margin 22, divides by the scale 1.5, then adds 5 and 6. For example,
// (25 - 22) / 1.5 + 5 = 7 and (37 - 22) / 1.5 + 6 = 16.
TEST(Gizmo, ScreenAndLocalCoordinatesAreInverse) {
  CDDraw gizmo;
  gizmo.scaleX = 2;
  gizmo.scaleY = 3;
  gizmo.useMatrix = 1;
  gizmo.a = 0.8;
  gizmo.b = -0.6;
  gizmo.c = 0.6;
  gizmo.d = 0.8;
  gizmo.translateX = 40;
  gizmo.translateY = -7;
  gizmo.view = {0, 0, 5, 6, 1.5, 22};
  double x = 3;
  double y = -4;
  gizmo.LocalToScreen(x, y);
  gizmo.ScreenToLocal(x, y);
  EXPECT_NEAR(x, 3, 1e-9);
  EXPECT_NEAR(y, -4, 1e-9);
  x = 25;
  y = 37;
  gizmo.ScreenToView(x, y);
  EXPECT_NEAR(x, 7, 1e-12);
  EXPECT_NEAR(y, 16, 1e-12);
}

}  // namespace
