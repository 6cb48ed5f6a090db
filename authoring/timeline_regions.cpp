// The region trees of a timeline's layers, assembled for the timeline's own tree.
#include "authoring/timeline.h"
#include "shapes/region/region_tree.h"

CRegionNode* CopyTimelineRegionTrees(const CCyObject& timeline) {
  CRegionNode* head = nullptr;
  CRegionNode** tail = &head;
  for (const CLayer* layer = timeline.layers; layer; layer = layer->next) {
    if (layer->kind == kLayerGuided || layer->kind == kLayerFolder || layer->excluded) continue;
    CRegionNode* copy = CopyRegionNode(layer->RegionNode());
    if (!copy) continue;
    if (layer->kind == kLayerGuide) {
      for (const CLayer* guided = timeline.layers; guided; guided = guided->next) {
        if (guided->kind != kLayerGuided || guided->guideId != layer->id) continue;
        if (CRegionNode* guidedCopy = CopyRegionNode(guided->RegionNode())) {
          guidedCopy->parent = copy;
          copy->AppendChild(guidedCopy);
        }
      }
    }
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}
