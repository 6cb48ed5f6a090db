#pragma once
// Component files made from objects of the model, for inputs too large to assemble by hand: each
// section collects the stored form of its records, and Bytes() lays out header, top item and the
// ten sections as the writer does.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/component.h"
#include "authoring/tests/archive_bytes.h"
#include "authoring/tests/component_bytes.h"
#include "authoring/text.h"
#include "authoring/timeline.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"

namespace authoring_test {

class ComponentMaker {
 public:
  enum Section { kLines, kFills, kShapes, kImages, kSounds, kTexts, k256, kGraphics, kButtons, kClips };

  ComponentMaker(int32_t topKind, int32_t topId) : topKind_(topKind), topId_(topId) {}

  template <class T>
  ComponentMaker& Add(Section section, T& object) {
    sections_[section].bytes(Store(object));
    ++counts_[section];
    return *this;
  }
  // Takes the object, stores it and deletes it.
  template <class T>
  ComponentMaker& Add(Section section, std::unique_ptr<T> object) {
    return Add(section, *object);
  }

  Bytes File() const {
    ByteImage b;
    ComponentHeader(b);
    b.i32(topKind_).i32(topId_).str("Top");
    for (int s = 0; s < 10; ++s) b.u32(counts_[s]).bytes(sections_[s].get());
    return b.get();
  }

 private:
  int32_t topKind_;
  int32_t topId_;
  ByteImage sections_[10];
  uint32_t counts_[10] = {};
};

// A shape whose one path holds these edges (straight when the control is the anchor).
struct EdgeSpec {
  double anchorX, anchorY, controlX, controlY;
};

inline std::unique_ptr<CGShape> MakeShape(int32_t id, int32_t fillId, int32_t lineId, int paths,
                                          const std::vector<EdgeSpec>& edges) {
  auto shape = std::make_unique<CGShape>();
  shape->id = id;
  shape->fillId = fillId;
  shape->lineId = lineId;
  shape->maxX = 20;
  shape->maxY = 10;
  CGShapeRecord** tail = &shape->records;
  for (int p = 0; p < paths; ++p) {
    auto* path = new CGShapeRecord;
    path->startX = p;
    CGEdgeRecord** edgeTail = &path->edges;
    for (const EdgeSpec& e : edges) {
      auto* edge = new CGEdgeRecord;
      edge->anchorX = e.anchorX;
      edge->anchorY = e.anchorY;
      edge->controlX = e.controlX;
      edge->controlY = e.controlY;
      edge->straight = e.anchorX == e.controlX && e.anchorY == e.controlY ? 1 : 0;
      *edgeTail = edge;
      edgeTail = &edge->next;
    }
    *tail = path;
    tail = &path->next;
  }
  return shape;
}

// An element whose units name these (kind, definition id) pairs.
inline CSymbol* MakeElement(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& units) {
  auto* element = new CSymbol;
  element->id = id;
  CSymUnit** tail = &element->units;
  for (const auto& [kind, definitionId] : units) {
    *tail = new CSymUnit(kind, definitionId);
    tail = &(*tail)->next;
  }
  return element;
}

// A keyframe with these elements, in order.
inline CFrame* MakeKeyframe(int32_t number, int32_t layerId, const std::vector<CSymbol*>& elements) {
  auto* frame = new CFrame;
  frame->number = number;
  frame->keyframe = 1;
  frame->layerId = layerId;
  CSymbol** tail = &frame->elements;
  for (CSymbol* e : elements) {
    *tail = e;
    tail = &e->next;
  }
  return frame;
}

inline CLayer* MakeLayer(int32_t id, int32_t timelineId, const std::vector<CFrame*>& frames) {
  auto* layer = new CLayer;
  layer->id = id;
  layer->timelineId = timelineId;
  CFrame** tail = &layer->frames;
  for (CFrame* f : frames) {
    *tail = f;
    tail = &f->next;
  }
  return layer;
}

inline std::unique_ptr<CCyObject> MakeTimeline(int32_t id, int32_t kind, const std::vector<CLayer*>& layers) {
  auto timeline = std::make_unique<CCyObject>();
  timeline->id = id;
  timeline->kind = kind;
  timeline->name = "Clip";
  CLayer** tail = &timeline->layers;
  for (CLayer* l : layers) {
    *tail = l;
    tail = &l->next;
  }
  return timeline;
}

// A graphic of n folders (ids 1 to n), each inside the one before when `nested`; with `layerEach`,
// each folder is followed by a plain layer inside it (ids n + 1 on).
inline std::unique_ptr<CCyObject> MakeFolders(int32_t n, bool nested, bool layerEach) {
  std::vector<CLayer*> layers;
  for (int32_t i = 1; i <= n; ++i) {
    CLayer* folder = MakeLayer(i, 1, {});
    folder->kind = kLayerFolder;
    folder->parentFolder = nested ? i - 1 : 0;
    layers.push_back(folder);
    if (!layerEach) continue;
    layers.push_back(MakeLayer(n + i, 1, {}));
    layers.back()->parentFolder = i;
  }
  return MakeTimeline(1, kTimelineGraphic, layers);
}

// A graphic of one layer and one keyframe that places these elements.
inline std::unique_ptr<CCyObject> MakeGraphic(int32_t id, const std::vector<CSymbol*>& elements) {
  return MakeTimeline(id, kTimelineGraphic, {MakeLayer(1, id, {MakeKeyframe(1, 1, elements)})});
}

}  // namespace authoring_test
