#include "swf/model/movie.h"

#include <cmath>
#include <cstdlib>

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

namespace {

struct BoundsBuilder {
  Rect r;
  bool IsEmpty() const { return r.xmax - r.xmin == 0 && r.ymax - r.ymin == 0; }
  void Grow(int32_t x, int32_t y) {
    if (x < r.xmin) r.xmin = x;
    if (x > r.xmax) r.xmax = x;
    if (y < r.ymin) r.ymin = y;
    if (y > r.ymax) r.ymax = y;
  }
  bool Contains(int32_t x, int32_t y) const {
    return x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax;
  }
};

}  // namespace

Rect ComputeShapeBounds(const CShape& shape) {
  BoundsBuilder b;
  int64_t penX = 0, penY = 0;
  const auto& pts = shape.outline;
  auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
  };
  for (size_t i = 0; i < pts.size(); ++i) {
    const EdgePoint& p = pts[i];
    if (p.flags & kEdgeMoveTo) {
      penX = p.x;
      penY = p.y;
      if (b.IsEmpty())
        b.r = {p.x, p.x, p.y, p.y};
      else
        b.Grow(p.x, p.y);
    } else if ((p.flags & kEdgeCurveControl) && i + 1 < pts.size()) {
      const EdgePoint& a = pts[i + 1];
      const EdgePoint* before = i > 0 ? &pts[i - 1] : nullptr;
      int64_t cx = (p.flags & kEdgeRelative) ? penX + p.x : p.x;
      int64_t cy = (p.flags & kEdgeRelative) ? penY + p.y : p.y;
      int64_t ax = (a.flags & kEdgeRelative) ? cx + a.x : a.x;
      int64_t ay = (a.flags & kEdgeRelative) ? cy + a.y : a.y;
      penX = ax;
      penY = ay;
      b.Grow(clamp32(ax), clamp32(ay));
      if (!b.Contains(clamp32(cx), clamp32(cy))) {
        // Sample the curve from its stored points every 40 twips of chord length.
        double p0x = before ? before->x : 0, p0y = before ? before->y : 0;
        double dx = a.x - p0x, dy = a.y - p0y;
        double n = std::trunc(std::sqrt(dx * dx + dy * dy));
        for (double s = 0; s < n; s += 40) {
          double t = s / n;
          double x = (1 - t) * (1 - t) * p0x + 2 * (1 - t) * t * p.x + t * t * a.x;
          double y = (1 - t) * (1 - t) * p0y + 2 * (1 - t) * t * p.y + t * t * a.y;
          b.Grow(clamp32(static_cast<int64_t>(std::trunc(x + 0.5))),
                 clamp32(static_cast<int64_t>(std::trunc(y + 0.5))));
        }
      }
      ++i;  // the anchor is consumed with its control point
    } else {
      penX = (p.flags & kEdgeRelative) ? penX + p.x : p.x;
      penY = (p.flags & kEdgeRelative) ? penY + p.y : p.y;
      b.Grow(clamp32(penX), clamp32(penY));
    }
  }
  int32_t w = 0;
  for (const LineStyle& ls : shape.lineStyles) w = std::max<int32_t>(w, ls.width);
  Rect r = b.r;
  r.xmin = clamp32(int64_t{r.xmin} + 1 - w);
  r.ymin = clamp32(int64_t{r.ymin} + 1 - w);
  r.xmax = clamp32(int64_t{r.xmax} + w + 1);
  r.ymax = clamp32(int64_t{r.ymax} + w + 1);
  return r;
}

}  // namespace SWFMovieData
