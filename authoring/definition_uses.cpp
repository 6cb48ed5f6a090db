/*
 * Searches for uses of one definition in an element's references and, through the timelines
 * elements show, in the elements on keyframes of those timelines' drawable layers. Timelines are
 * looked up through one shared DefinitionIndex, and visited keeps each timeline from being
 * searched twice across every call on the object.
 */
#include "authoring/definition_uses.h"

#include "authoring/movie.h"
#include "authoring/timeline.h"

CDefinitionUses::CDefinitionUses(int32_t kind, int32_t id, const CMovie* m)
    : elementKind(kind), definitionId(id), movie(m) {}

const CCyObject* CDefinitionUses::ShownTimeline(const CSymbol& element) {
  if (!movie || !IsTimelineElementKind(element.FirstKind())) return nullptr;
  return index.Timeline(*movie, ElementKindToTimelineKind(element.FirstKind()), element.FirstDefinitionId());
}

bool CDefinitionUses::ElementUses(const CSymbol& element) {
  if (element.RefersTo(elementKind, definitionId)) return true;
  const CCyObject* shown = ShownTimeline(element);
  return shown && TimelineUses(*shown);
}

bool CDefinitionUses::TimelineUses(const CCyObject& timeline) {
  // A timeline already visited, in this call or an earlier one, answers false; each queued
  // timeline is marked first, so a cycle ends.
  if (!visited.insert(&timeline).second) return false;
  std::vector<const CCyObject*> pending{&timeline};
  while (!pending.empty()) {
    const CCyObject& t = *pending.back();
    pending.pop_back();
    // An elementKind of 0 never matches a timeline itself.
    if (elementKind != 0 && TimelineKindToElementKind(t.kind) == elementKind && t.id == definitionId)
      return true;
    for (const CLayer* l = t.layers; l; l = l->next) {
      if (l->IsFolder() || l->IsExcluded()) continue;
      for (const CFrame* f = l->frames; f; f = f->next) {
        if (!f->IsKeyframe()) continue;
        for (const CSymbol* e = f->elements; e; e = e->next) {
          if (e->RefersTo(elementKind, definitionId)) return true;
          const CCyObject* shown = ShownTimeline(*e);
          if (shown && visited.insert(shown).second) pending.push_back(shown);
        }
      }
    }
  }
  return false;
}
