// Searches of a timeline for the elements and frames that use a definition, a sound or an image.
#include "authoring/definition_index.h"
#include "authoring/movie.h"
#include "authoring/span_refresh.h"
#include "authoring/timeline.h"
#include "shapes/model/shape.h"

namespace {
// Folders and excluded layers are left out of the element and image searches.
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
}  // namespace

// Answers the same as UsesDefinition.
bool CCyObject::NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const {
  return UsesDefinition(elementKind, definitionId, movie);
}

// Only elements on keyframes of searched layers are compared.
bool CCyObject::UsesElementId(const CSymbol& element) const {
  return ForEachKeyframeElement(
      *this, [&](const CLayer&, const CFrame&, const CSymbol& e) { return e.SameReference(element); });
}

// Each layer works on its own copy of the location with this timeline set. The location changes
// only on success, so a failed search leaves it as it was.
bool CCyObject::FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const {
  for (const CLayer* l = layers; l; l = l->next) {
    if (!Searched(*l)) continue;
    CGContext found(location);
    found.SetTimeline(this);
    if (l->FindElementUsing(elementKind, definitionId, found)) {
      location.Assign(found);
      return true;
    }
  }
  return false;
}

int CCyObject::CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                                    CMovie* movie) const {
  int added = 0;
  for (const CLayer* l = layers; l; l = l->next) {
    if (Searched(*l)) added += l->CollectElementsUsing(elementKind, definitionId, list, movie, this);
  }
  return added;
}

// Unlike the element searches, this one also looks in folders and excluded layers.
bool CCyObject::FindFrameWithSound(int32_t soundId, CGContext& location) const {
  for (const CLayer* l = layers; l; l = l->next) {
    CGContext found(location);
    found.SetTimeline(this);
    if (l->FindFrameWithSound(soundId, found)) {
      location.Assign(found);
      return true;
    }
  }
  return false;
}

// Every layer is searched, folders and excluded layers included, and the count is what they added
// to the list.
int CCyObject::CollectFramesWithSound(int32_t soundId, std::vector<CGContext>& list, CMovie* movie) const {
  int added = 0;
  for (const CLayer* l = layers; l; l = l->next)
    added += l->CollectFramesWithSound(soundId, list, movie, this);
  return added;
}

// A supplied index is shared with the caller. Otherwise a local one serves this call only.
bool CCyObject::UsesImage(int32_t imageId, const CMovie* movie, DefinitionIndex* index) const {
  DefinitionIndex own;
  DefinitionIndex* lookups = index ? index : &own;
  for (const CLayer* l = layers; l; l = l->next) {
    if (Searched(*l) && l->UsesImage(imageId, movie, lookups)) return true;
  }
  return false;
}

// Spans are refreshed only for layers that had at least one keyframe, under a single refill.
void CCyObject::MarkKeyframesChanged() {
  SpanRefreshScope refresh;  // one refill for every layer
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
