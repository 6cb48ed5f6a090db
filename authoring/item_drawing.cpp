#include "authoring/item_drawing.h"

#include "authoring/movie.h"
#include "shapes/model/shape.h"

namespace {
struct ItemDrawing {
  int open = 0;
  int nesting = 0;
  DefinitionIndex index;
};
thread_local ItemDrawing itemDrawing;
}  // namespace

CGShape* DefinitionIndex::Shape(const CMovie& movie, int32_t id) {
  if (!Indexed(movie)) return movie.FindShape(id);
  auto found = shapes_.find(id);
  return found == shapes_.end() ? nullptr : found->second;
}

CDText* DefinitionIndex::Text(const CMovie& movie, int32_t id) {
  if (!Indexed(movie)) return movie.FindText(id);
  auto found = texts_.find(id);
  return found == texts_.end() ? nullptr : found->second;
}

CGImage* DefinitionIndex::Image(const CMovie& movie, int32_t id) {
  if (!Indexed(movie)) return movie.FindImage(id);
  auto found = images_.find(id);
  return found == images_.end() ? nullptr : found->second;
}

CCyObject* DefinitionIndex::Timeline(const CMovie& movie, int32_t kind, int32_t id) {
  if (!Indexed(movie)) return movie.FindTimeline(kind, id);
  auto found = timelines_.find({kind, id});
  return found == timelines_.end() ? nullptr : found->second;
}

void DefinitionIndex::Reset() {
  movie_ = nullptr;
  lookups_ = 0;
  shapes_.clear();
  texts_.clear();
  images_.clear();
  timelines_.clear();
}

bool DefinitionIndex::Indexed(const CMovie& movie) {
  if (movie_ == &movie) return true;
  if (movie_ || ++lookups_ <= kLinearLookups) return false;
  movie_ = &movie;
  // The first of an id wins, as the lists' searches find it.
  for (CGShape* d = movie.shapes; d; d = d->next) shapes_.emplace(d->id, d);
  for (CDText* d = movie.texts; d; d = d->next) texts_.emplace(d->id, d);
  for (CGImage* d = movie.images; d; d = d->next) images_.emplace(d->id, d);
  for (int32_t kind : kTimelineKinds) {
    for (CCyObject* t = *movie.TimelineList(kind); t; t = t->next)
      timelines_.emplace(std::make_pair(kind, t->id), t);
  }
  return true;
}

ItemDrawingScope::ItemDrawingScope() {
  if (itemDrawing.open++ == 0) {
    itemDrawing.index.Reset();
    itemDrawing.nesting = 0;
  }
}

ItemDrawingScope::~ItemDrawingScope() {
  if (--itemDrawing.open == 0) itemDrawing.index.Reset();
}

DefinitionIndex& ItemDrawingScope::Index() {
  return itemDrawing.index;
}

int& ItemDrawingScope::Nesting() {
  return itemDrawing.nesting;
}

TimelineBuildScope::TimelineBuildScope(CCyObject& timeline) : mark_(timeline.building) {}

TimelineBuildScope::~TimelineBuildScope() = default;
