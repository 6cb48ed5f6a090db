#include "swf/model/movie.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "swf/model/outline_ops.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/tag_base.h"

namespace SWFMovieData {

namespace {

template <typename T>
void DeleteBackToFront(std::vector<T*>& items) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
  items.clear();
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
  DeleteBackToFront(frames);
}

CMovieClip::~CMovieClip() {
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
  DeleteBackToFront(library);
}

CMovie::~CMovie() {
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
