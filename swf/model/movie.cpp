#include "swf/model/movie.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "swf/model/outline_ops.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/tag_base.h"

namespace SWFMovieData {

namespace {

template <typename List>
void DeleteBackToFront(List& items) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
  items.clear();
}

// Deletes the frame records of all layers in rounds: the first record of every layer, then the
// second, and so on. A reader makes the records of one frame for all layers before the next
// frame's, so this frees a read movie in the order its memory was filled instead of jumping
// between distant records layer by layer; each record and its first element are fetched a few
// deletions ahead.
void DeleteFramesAcrossLayers(std::vector<Layer*>& layers) {
  // The layers with the most records first: a round visits only the layers that still have one,
  // so a long layer among many short ones costs its own records, not rounds times layers.
  std::vector<Layer*> longest;
  longest.reserve(layers.size());
  for (Layer* layer : layers)
    if (layer && !layer->frames.empty()) longest.push_back(layer);
  std::stable_sort(longest.begin(), longest.end(),
                   [](const Layer* a, const Layer* b) { return a->frames.size() > b->frames.size(); });
  const size_t rounds = longest.empty() ? 0 : longest.front()->frames.size();
  std::vector<Frame*> batch;
  batch.reserve(longest.size());
  for (size_t round = 0; round < rounds; ++round) {
    batch.clear();
    for (Layer* layer : longest) {
      if (round >= layer->frames.size()) break;
      if (layer->frames[round]) batch.push_back(layer->frames[round]);
      layer->frames[round] = nullptr;
    }
    constexpr size_t kRecordAhead = 8, kElementsAhead = 4, kElementAhead = 2;
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i + kRecordAhead < batch.size()) __builtin_prefetch(batch[i + kRecordAhead]);
      if (i + kElementsAhead < batch.size() && !batch[i + kElementsAhead]->elements.empty())
        __builtin_prefetch(batch[i + kElementsAhead]->elements.data());
      if (i + kElementAhead < batch.size() && !batch[i + kElementAhead]->elements.empty())
        __builtin_prefetch(batch[i + kElementAhead]->elements.back());
      delete batch[i];
    }
  }
  for (Layer* layer : layers)
    if (layer) layer->frames.clear();
}

}  // namespace

CSymbol::~CSymbol() {
  delete keptTag_;
}

void CSymbol::SetKeptTag(TagBase* tag) {
  if (tag == keptTag_) return;
  delete keptTag_;
  keptTag_ = tag;
}

CMorphShape::~CMorphShape() {
  delete startShape;
  delete endShape;
}

Element::~Element() {
  delete matrix;
  delete colorTransform;
}

Frame::~Frame() {
  DeleteBackToFront(elements);
  delete sound;
  std::free(actions.data);
}

Layer::~Layer() {
  CRecordReleaseBatch batch;
  DeleteBackToFront(frames);
}

CMovieClip::~CMovieClip() {
  CRecordReleaseBatch batch;
  DeleteFramesAcrossLayers(layers);
  DeleteBackToFront(layers);
  DeleteBackToFront(frameTagContexts);
  delete initActionTag;
}

uint32_t CMovieClip::FrameCount() const {
  uint32_t count = 0;
  for (const Layer* layer : layers)
    if (layer && layer->lastFrame > count) count = layer->lastFrame;
  return count;
}

size_t CMovieProperty::ReserveLibrary(size_t count) {
  library.reserve(count);
  return library.capacity();
}

uint32_t CMovieProperty::AddSymbol(CSymbol* symbol) {
  library.push_back(symbol);
  return static_cast<uint32_t>(library.size());
}

CMovieProperty::~CMovieProperty() {
  CRecordReleaseBatch batch;
  DeleteBackToFront(library);
}

CMovie::~CMovie() {
  CRecordReleaseBatch batch;
  delete properties;
  DeleteBackToFront(scenes);
  DeleteBackToFront(unparsedTags);
  DeleteBackToFront(attachedTags);
  DeleteBackToFront(elementContexts);
  DeleteBackToFront(frameContexts);
  std::free(rawData);
  delete jpegTablesTag;
  delete doAbcTag;
}

Rect ComputeShapeBounds(const CShape& shape) {
  auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
  };
  Rect r;
  ComputeOutlineBounds(r, shape.outline);
  int32_t w = 0;
  for (const LineStyle& ls : shape.lineStyles) w = std::max<int32_t>(w, ls.width);
  r.xmin = clamp32(int64_t{r.xmin} + 1 - w);
  r.ymin = clamp32(int64_t{r.ymin} + 1 - w);
  r.xmax = clamp32(int64_t{r.xmax} + w + 1);
  r.ymax = clamp32(int64_t{r.ymax} + w + 1);
  return r;
}

}  // namespace SWFMovieData
