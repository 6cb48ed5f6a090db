#pragma once
// A timeline: a scene, a graphic, a button, a movie clip or the fourth kind (256).
#include <cstdint>

#include "authoring/def_object.h"
#include "authoring/layer.h"
#include "shapes/context/pair_node.h"

class CRegionNode;

constexpr int32_t kTimelineScene = 0;
constexpr int32_t kTimelineGraphic = 1;
constexpr int32_t kTimelineButton = 16;
constexpr int32_t kTimelineMovieClip = 17;
constexpr int32_t kTimeline256 = 256;
// The kinds in the order look-ups try them.
constexpr int32_t kTimelineKinds[] = {kTimelineScene, kTimelineGraphic, kTimelineButton, kTimelineMovieClip,
                                      kTimeline256};

class CCyObject : public CGDefObject {
 public:
  CCyObject() = default;
  ~CCyObject() override;
  CCyObject(const CCyObject&) = delete;
  CCyObject& operator=(const CCyObject&) = delete;

  bool IsTimeline() const override { return true; }

  // Takes ownership; appended at the end.
  void AddLayer(CLayer* layer);
  // The layer with that id, or null.
  CLayer* FindLayer(int32_t layerId) const;
  // Replaces the region tree with copies of the layers' trees, updated and relinked.
  void RebuildRegionTree();
  // Appends a pair node (owned).
  void AddPairNode(CIdPairNode* node);

  int32_t id = 0;
  int32_t kind = kTimelineScene;
  CLayer* layers = nullptr;
  int32_t currentLayerId = 0;
  int32_t currentFrame = 0;
  // The view: scroll offset, origin, zoom and margin.
  double offsetX = 0;
  double offsetY = 0;
  double originX = 0;
  double originY = 0;
  double zoom = 1;
  int32_t margin = 22;
  CRegionNode* regionTree = nullptr;  // owned list of nodes
  CIdPairNode* pairNodes = nullptr;   // owned
  CCyObject* next = nullptr;
};
