// The region tree a timeline assembles from its layers.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "authoring/timeline.h"
#include "shapes/region/region_tree.h"

namespace {

// Three records in a chain, owned by the fixture.
struct RegionRecords {
  CDDrawRecord a, b, c;
  RegionRecords() {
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

  // Guides that share an id (only a damaged file makes them): the layers they guide hang below
  // the first alone, so n such guides cannot copy every guided layer n times.
  timeline.AddLayer(LayerWithNode(1, kLayerGuide, new CRegionNode));
  tree = CopyTimelineRegionTrees(timeline);
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->next, nullptr);
  int belowFirst = 0;
  for (const CRegionNode* c = tree->children; c; c = c->next) ++belowFirst;
  EXPECT_EQ(belowFirst, 2);
  EXPECT_EQ(tree->next->children, nullptr);
  DeleteRegionNodeList(tree);
}

TEST(RegionTree, CopiesAndRelinkPointRecordsAtTheirNodes) {
  RegionRecords records;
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
  // Relinked again below, as the timeline relinks it.
  auto* top = const_cast<CRegionNode*>(timeline.RegionTree());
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

}  // namespace
