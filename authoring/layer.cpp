#include "authoring/layer.h"

#include "shapes/region/region_tree.h"

CLayer::~CLayer() {
  while (frames) {
    CFrame* next = frames->next;
    delete frames;
    frames = next;
  }
  delete regionNode;
}

void CLayer::AddFrame(CFrame* frame) {
  frame->next = nullptr;
  CFrame** tail = &frames;
  while (*tail) tail = &(*tail)->next;
  *tail = frame;
}

CFrame* CLayer::FindFrame(int32_t frameId) const {
  for (CFrame* f = frames; f; f = f->next) {
    if (f->id == frameId) return f;
  }
  return nullptr;
}

void CLayer::SetRegionNode(CRegionNode* node) {
  if (node == regionNode) return;
  delete regionNode;
  regionNode = node;
}
