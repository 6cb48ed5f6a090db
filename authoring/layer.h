#pragma once
// A layer of a timeline.
#include <cstdint>

#include "authoring/frame.h"

class CRegionNode;

// Layer kinds.
constexpr int32_t kLayerNormal = 0;
constexpr int32_t kLayerMask = 1;
constexpr int32_t kLayerMasked = 2;
constexpr int32_t kLayerGuide = 3;
constexpr int32_t kLayerGuided = 4;
constexpr int32_t kLayerFolder = 5;

class CLayer {
 public:
  CLayer() = default;
  ~CLayer();
  CLayer(const CLayer&) = delete;
  CLayer& operator=(const CLayer&) = delete;

  // Takes ownership; appended at the end.
  void AddFrame(CFrame* frame);
  // The frame with that id, or null.
  CFrame* FindFrame(int32_t frameId) const;
  // Replaces the layer's region node (owned).
  void SetRegionNode(CRegionNode* node);

  int32_t id = 0;
  int32_t kind = kLayerNormal;
  uint32_t flags = 0;
  uint8_t excluded = 0;  // keeps the layer out of the timeline's region tree
  int32_t guideId = 0;   // the layer it is linked to
  int32_t currentFrame = 0;
  CFrame* frames = nullptr;
  CRegionNode* regionNode = nullptr;
  CLayer* next = nullptr;
};
