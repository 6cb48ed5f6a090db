// Searches of a timeline for the elements and frames that use a definition, a sound or an image.
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "shapes/model/shape.h"

namespace {
bool Searched(const CLayer& layer) {
  return !layer.IsFolder() && !layer.IsExcluded();
}

// Calls visit (layer, frame, element) for every element on a keyframe of a searched layer until
// it answers true; true when one did.
template <class Visit>
bool ForEachKeyframeElement(const CCyObject& timeline, Visit visit) {
  for (const CLayer* l = timeline.layers; l; l = l->next) {
    if (!Searched(*l)) continue;
    for (const CFrame* f = l->frames; f; f = f->next) {
      if (!f->IsKeyframe()) continue;
      for (const CSymbol* e = f->elements; e; e = e->next) {
        if (visit(*l, *f, *e)) return true;
      }
    }
  }
  return false;
}

template <class Visit>
bool ForEachSoundKeyframe(const CCyObject& timeline, int32_t soundId, Visit visit) {
  for (const CLayer* l = timeline.layers; l; l = l->next) {
    for (const CFrame* f = l->frames; f; f = f->next) {
      if (f->IsKeyframe() && f->HasSound(soundId) && visit(*l, *f)) return true;
    }
  }
  return false;
}
}  // namespace

bool CCyObject::NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const {
  return UsesDefinition(elementKind, definitionId, movie);
}

bool CCyObject::UsesElementId(const CSymbol& element) const {
  return ForEachKeyframeElement(
      *this, [&](const CLayer&, const CFrame&, const CSymbol& e) { return e.SameReference(element); });
}

bool CCyObject::FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const {
  return ForEachKeyframeElement(*this, [&](const CLayer& l, const CFrame& f, const CSymbol& e) {
    if (!e.RefersTo(elementKind, definitionId)) return false;
    location.SetLocation(location.GetMovie(), this, &l, &f, &e);
    return true;
  });
}

int CCyObject::CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                                    CMovie* movie) const {
  int added = 0;
  ForEachKeyframeElement(*this, [&](const CLayer& l, const CFrame& f, const CSymbol& e) {
    if (e.RefersTo(elementKind, definitionId)) {
      list.emplace_back(movie, this, &l, &f, &e);
      ++added;
    }
    return false;
  });
  return added;
}

bool CCyObject::FindFrameWithSound(int32_t soundId, CGContext& location) const {
  return ForEachSoundKeyframe(*this, soundId, [&](const CLayer& l, const CFrame& f) {
    location.SetLocation(location.GetMovie(), this, &l, &f, nullptr);
    return true;
  });
}

int CCyObject::CollectFramesWithSound(int32_t soundId, std::vector<CGContext>& list, CMovie* movie) const {
  int added = 0;
  ForEachSoundKeyframe(*this, soundId, [&](const CLayer& l, const CFrame& f) {
    list.emplace_back(movie, this, &l, &f, nullptr);
    ++added;
    return false;
  });
  return added;
}

bool CCyObject::UsesImage(int32_t imageId, const CMovie* movie) const {
  if (!movie) return false;
  return ForEachKeyframeElement(*this, [&](const CLayer&, const CFrame&, const CSymbol& e) {
    const CGShape* shape = e.IsShape() ? movie->FindShape(e.FirstDefinitionId()) : nullptr;
    return shape && shape->UsesImage(imageId, movie);
  });
}

void CCyObject::MarkKeyframesChanged() {
  for (CLayer* l = layers; l; l = l->next) {
    if (!Searched(*l)) continue;
    bool marked = false;
    for (CFrame* f = l->frames; f; f = f->next) {
      if (!f->IsKeyframe()) continue;
      f->changed = 1;
      marked = true;
    }
    if (marked) l->RefreshSpans();
  }
}
