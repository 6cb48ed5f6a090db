// Searches of a frame's elements for the ones that use a definition or an image; a layer's
// searches run them over its keyframes.
#include "authoring/definition_index.h"
#include "authoring/definition_uses.h"
#include "authoring/location.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "shapes/model/shape.h"

namespace {
// Sets the location's layer id, frame and element and leaves its other fields as they were, which
// is how FindElementUsing keeps the caller's movie and timeline.
void PointAt(CGContext& location, const CFrame& frame, const CSymbol& element) {
  location.layerId = frame.layerId;
  location.SetFrame(&frame);
  location.SetElement(&element);
}
}  // namespace

// Stops at the first element in list order whose own naming test matches, and new elements go
// first; when none matches, the location is left untouched.
bool CFrame::FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const {
  for (const CSymbol* e = elements; e; e = e->next) {
    if (!e->NamesDefinition(elementKind, definitionId)) continue;
    PointAt(location, *this, *e);
    return true;
  }
  return false;
}

int CFrame::CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                                 CMovie* movie, const CCyObject* timeline) const {
  int added = 0;
  for (const CSymbol* e = elements; e; e = e->next) {
    if (!e->NamesDefinition(elementKind, definitionId)) continue;
    // Each match appends a new location built with the given movie and timeline and nulls for the
    // rest, then points it at this frame and element; entries already in the list stay.
    CGContext& location = list.emplace_back(movie, timeline, nullptr, nullptr, nullptr);
    PointAt(location, *this, *e);
    ++added;
  }
  return added;
}

bool CFrame::UsesImage(int32_t imageId, const CMovie* movie, DefinitionIndex* index) const {
  if (!movie) return false;
  // Without an index from the caller, a local one serves this call only, so its lookups are kept
  // just while this frame's elements are tried.
  DefinitionIndex own;
  DefinitionIndex& lookups = index ? *index : own;
  for (const CSymbol* e = elements; e; e = e->next) {
    for (const CSymUnit* u = e->units; u; u = u->next) {
      // Only shape units are looked up; a shape whose fill id is 0 has no fill to test.
      const CGShape* shape = u->kind == kUnitShape ? lookups.Shape(*movie, u->definitionId) : nullptr;
      // As the shape's own test: a bitmap fill of the image.
      const CFillStyle* fill =
          shape && shape->fillId != 0 ? lookups.FillStyle(*movie, shape->fillId) : nullptr;
      if (fill && fill->IsBitmapOf(imageId)) return true;
    }
  }
  return false;
}

bool CFrame::NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const {
  CDefinitionUses search(elementKind, definitionId, movie);
  return NestsDefinition(search);
}

bool CFrame::NestsDefinition(CDefinitionUses& search) const {
  for (const CSymbol* e = elements; e; e = e->next) {
    // Returns at the first element the search reports as using the definition; the search object
    // carries what it has visited from one call to the next.
    if (search.ElementUses(*e)) return true;
  }
  return false;
}
