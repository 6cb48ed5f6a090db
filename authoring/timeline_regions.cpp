// The region trees of a timeline's layers, assembled for the timeline's own tree.
#include <functional>
#include <map>
#include <vector>

#include "authoring/timeline.h"
#include "shapes/region/region_tree.h"

CRegionNode* CopyTimelineRegionTrees(const CCyObject& timeline) {
  return CopyLayerRegionTrees(timeline, [](const CLayer& layer) { return layer.RegionNode(); });
}

CRegionNode* CopyLayerRegionTrees(const CCyObject& timeline,
                                  const std::function<const CRegionNode*(const CLayer&)>& nodeOf) {
  // The guided layers of each guide id, in layer order, gathered in one pass: a guide takes its
  // own without looking through the layers again. The first guide layer of an id takes them, so
  // that guides sharing an id (a damaged file) do not each copy every layer they guide.
  std::map<int32_t, std::vector<const CLayer*>> guidedBy;
  for (const CLayer* layer = timeline.layers; layer; layer = layer->next) {
    if (layer->kind == kLayerGuided) guidedBy[layer->guideId].push_back(layer);
  }
  CRegionNode* head = nullptr;
  CRegionNode** tail = &head;
  for (const CLayer* layer = timeline.layers; layer; layer = layer->next) {
    if (layer->kind == kLayerGuided || layer->kind == kLayerFolder) continue;
    std::vector<const CLayer*> guided;
    if (layer->kind == kLayerGuide) {
      if (auto entry = guidedBy.extract(layer->id)) guided = std::move(entry.mapped());
    }
    if (layer->excluded) continue;
    CRegionNode* copy = CopyRegionNode(nodeOf(*layer));
    if (!copy) continue;
    for (const CLayer* g : guided) {
      if (CRegionNode* guidedCopy = CopyRegionNode(nodeOf(*g))) {
        guidedCopy->parent = copy;
        copy->AppendChild(guidedCopy);
      }
    }
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}
