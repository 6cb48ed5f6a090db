#include "authoring/timeline.h"

#include "shapes/region/region_tree.h"

CCyObject::~CCyObject() {
  while (layers) {
    CLayer* next = layers->next;
    delete layers;
    layers = next;
  }
  DeleteRegionNodeList(regionTree);
  while (pairNodes) {
    CIdPairNode* next = pairNodes->next;
    delete pairNodes;
    pairNodes = next;
  }
}

void CCyObject::AddLayer(CLayer* layer) {
  layer->next = nullptr;
  CLayer** tail = &layers;
  while (*tail) tail = &(*tail)->next;
  *tail = layer;
}

CLayer* CCyObject::FindLayer(int32_t layerId) const {
  for (CLayer* l = layers; l; l = l->next) {
    if (l->id == layerId) return l;
  }
  return nullptr;
}

void CCyObject::RebuildRegionTree() {
  DeleteRegionNodeList(regionTree);
  regionTree = CopyTimelineRegionTrees(*this);
  UpdateRegionNodeList(regionTree);
  RelinkRegionTree(regionTree);
}

void CCyObject::AddPairNode(CIdPairNode* node) {
  node->next = nullptr;
  CIdPairNode** tail = &pairNodes;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
}
