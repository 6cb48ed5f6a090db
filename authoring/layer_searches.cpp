// Searches of a layer's keyframes for the elements and frames that use a definition, a sound or an
// image; the timeline's searches run them over its layers.
#include "authoring/location.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "shapes/model/shape.h"

namespace {

// Calls visit (frame, element) for every element on a keyframe until it answers true.
template <class Visit>
bool ForEachKeyframeElement(const CLayer& layer, Visit visit) {
  for (const CFrame* f = layer.frames; f; f = f->next) {
    if (!f->IsKeyframe()) continue;
    for (const CSymbol* e = f->elements; e; e = e->next) {
      if (visit(*f, *e)) return true;
    }
  }
  return false;
}

template <class Visit>
bool ForEachSoundKeyframe(const CLayer& layer, int32_t soundId, Visit visit) {
  for (const CFrame* f = layer.frames; f; f = f->next) {
    if (f->IsKeyframe() && f->HasSound(soundId) && visit(*f)) return true;
  }
  return false;
}

}  // namespace

bool CLayer::FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const {
  return ForEachKeyframeElement(*this, [&](const CFrame& f, const CSymbol& e) {
    if (!e.RefersTo(elementKind, definitionId)) return false;
    location.SetLocation(location.GetMovie(), nullptr, this, &f, &e);
    return true;
  });
}

int CLayer::CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                                 CMovie* movie, const CCyObject* timeline) const {
  int added = 0;
  ForEachKeyframeElement(*this, [&](const CFrame& f, const CSymbol& e) {
    if (e.RefersTo(elementKind, definitionId)) {
      list.emplace_back(movie, timeline, this, &f, &e);
      ++added;
    }
    return false;
  });
  return added;
}

bool CLayer::FindFrameWithSound(int32_t soundId, CGContext& location) const {
  return ForEachSoundKeyframe(*this, soundId, [&](const CFrame& f) {
    location.SetLocation(location.GetMovie(), nullptr, this, &f, nullptr);
    return true;
  });
}

int CLayer::CollectFramesWithSound(int32_t soundId, std::vector<CGContext>& list, CMovie* movie,
                                   const CCyObject* timeline) const {
  int added = 0;
  ForEachSoundKeyframe(*this, soundId, [&](const CFrame& f) {
    list.emplace_back(movie, timeline, this, &f, nullptr);
    ++added;
    return false;
  });
  return added;
}

bool CLayer::UsesImage(int32_t imageId, const CMovie* movie) const {
  if (!movie) return false;
  return ForEachKeyframeElement(*this, [&](const CFrame&, const CSymbol& e) {
    const CGShape* shape = e.IsShape() ? movie->FindShape(e.FirstDefinitionId()) : nullptr;
    return shape && shape->UsesImage(imageId, movie);
  });
}

bool CLayer::NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const {
  return ForEachKeyframeElement(*this, [&](const CFrame&, const CSymbol& e) {
    if (e.RefersTo(elementKind, definitionId)) return true;
    if (!movie || !IsTimelineElementKind(e.FirstKind())) return false;
    const CCyObject* nested =
        movie->FindTimeline(ElementKindToTimelineKind(e.FirstKind()), e.FirstDefinitionId());
    return nested && nested->UsesDefinition(elementKind, definitionId, movie);
  });
}
