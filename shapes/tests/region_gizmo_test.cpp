// Region trees of timelines, and the transform gizmo's handles and views.
#include <gtest/gtest.h>

#include <memory>

#include "authoring/timeline.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

namespace {

// Three records in a chain, owned by the fixture.
struct Records {
  CDDrawRecord a, b, c;
  Records() {
    a.next = &b;
    b.next = &c;
  }
};

CRegionGroup* Group(CDDrawRecord* first, CDDrawRecord* last) {
  auto* g = new CRegionGroup;
  g->first = first;
  g->last = last;
  return g;
}

CLayer* LayerWithNode(int32_t id, int32_t kind, CRegionNode* node) {
  auto* layer = new CLayer;
  layer->id = id;
  layer->kind = kind;
  layer->SetRegionNode(node);
  return layer;
}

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
  EXPECT_TRUE(node->region.empty());

  child->flags = 0;
  UpdateRegionNodeList(node.get());
  EXPECT_EQ(node->enabled, 0);  // neither it nor a child has the flag
  child->flags = kRegionEnableFlag;
  node->visible = 0;
  UpdateRegionNodeList(node.get());
  EXPECT_EQ(node->enabled, 0);
  node->next = nullptr;
  delete leaf;
}

TEST(RegionTree, TimelineTreeSkipsLayersAndHangsGuidedOnesBelowTheirGuide) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, bool>> layers;  // kind, excluded
    int topNodes;
  };
  const Case cases[] = {
      {"only a guided layer", {{kLayerGuided, false}}, 0},
      {"folder and excluded", {{kLayerFolder, false}, {kLayerNormal, true}}, 0},
      {"normal, mask and masked", {{kLayerNormal, false}, {kLayerMask, false}, {kLayerMasked, false}}, 3},
  };
  for (const Case& c : cases) {
    CCyObject timeline;
    int id = 1;
    for (auto [kind, excluded] : c.layers) {
      CLayer* layer = LayerWithNode(id++, kind, new CRegionNode);
      layer->excluded = excluded;
      timeline.AddLayer(layer);
    }
    CRegionNode* tree = CopyTimelineRegionTrees(timeline);
    int n = 0;
    for (CRegionNode* node = tree; node; node = node->next) ++n;
    EXPECT_EQ(n, c.topNodes) << c.name;
    DeleteRegionNodeList(tree);
  }

  CCyObject timeline;
  auto* guideNode = new CRegionNode;
  guideNode->layerKind = kLayerGuide;
  timeline.AddLayer(LayerWithNode(1, kLayerGuide, guideNode));
  for (int32_t id : {2, 3, 4}) {
    auto* node = new CRegionNode;
    node->flags = static_cast<uint32_t>(id);
    CLayer* guided = LayerWithNode(id, kLayerGuided, node);
    guided->guideId = id == 3 ? 9 : 1;  // layer 3 follows another guide
    timeline.AddLayer(guided);
  }
  CRegionNode* tree = CopyTimelineRegionTrees(timeline);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->next, nullptr);
  ASSERT_NE(tree->children, nullptr);
  EXPECT_EQ(tree->children->flags, 2u);
  EXPECT_EQ(tree->children->parent, tree);
  ASSERT_NE(tree->children->next, nullptr);
  EXPECT_EQ(tree->children->next->flags, 4u);
  EXPECT_EQ(tree->children->next->next, nullptr);
  DeleteRegionNodeList(tree);
}

TEST(RegionTree, CopiesAndRelinkPointRecordsAtTheirNodes) {
  Records records;
  auto* layerNode = new CRegionNode;
  layerNode->AppendGroup(Group(&records.a, &records.b));
  CRegionGroup* instance = Group(&records.c, &records.c);  // a symbol instance: nested nodes
  auto* nested = new CRegionNode;
  nested->AppendGroup(Group(&records.c, &records.c));
  instance->AppendChild(nested);
  layerNode->AppendGroup(instance);

  CCyObject timeline;
  timeline.AddLayer(LayerWithNode(1, kLayerNormal, layerNode));
  timeline.AddLayer(LayerWithNode(2, kLayerNormal, new CRegionNode));
  timeline.RebuildRegionTree();
  CRegionNode* top = timeline.regionTree;
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->next, nullptr);
  EXPECT_EQ(top->prev, top->next);  // the list head holds the last node
  EXPECT_EQ(top->next->prev, top);
  EXPECT_EQ(records.a.ownerNode, top);
  EXPECT_EQ(records.b.ownerNode, top);
  CRegionNode* nestedCopy = top->groups->next->children;
  ASSERT_NE(nestedCopy, nullptr);
  EXPECT_NE(nestedCopy, nested);
  EXPECT_EQ(nestedCopy->parent, top);
  EXPECT_EQ(records.c.ownerNode, nestedCopy);  // the nested node owns the instance's records
  EXPECT_EQ(top->groups->prev, top->groups->next);
  EXPECT_EQ(top->groups->next->prev, top->groups);

  EXPECT_EQ(FindRegionGroup(top, &records.a), top->groups);
  EXPECT_EQ(FindRegionGroup(top, &records.c), nestedCopy->groups);
  EXPECT_EQ(FindRegionGroup(top, &records.b), nullptr);
  EXPECT_EQ(RelinkRegionTree(top), top->next);
}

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

  gizmo.CommitView(0, 0, 0, 0, 2);
  gizmo.ApplyView(0, 0, 0, 0, 1, 0);
  EXPECT_EQ(gizmo.handleX[0], 42);
  EXPECT_EQ(gizmo.handleY[0], 32);
  EXPECT_EQ(record->geometry.startX, 42);
}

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
