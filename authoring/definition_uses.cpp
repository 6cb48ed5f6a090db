#include "authoring/definition_uses.h"

#include "authoring/movie.h"
#include "authoring/timeline.h"

CDefinitionUses::CDefinitionUses(int32_t kind, int32_t id, const CMovie* m)
    : elementKind(kind), definitionId(id), movie(m) {}

bool CDefinitionUses::NamesOrQueues(const CSymbol& element, std::vector<const CCyObject*>& pending) {
  for (const CSymUnit* u = element.units; u; u = u->next) {
    if (u->kind == elementKind && u->definitionId == definitionId) return true;
    if (!movie || !IsTimelineElementKind(u->kind)) continue;
    const CCyObject* shown = index.Timeline(*movie, ElementKindToTimelineKind(u->kind), u->definitionId);
    if (shown && visited.insert(shown).second) pending.push_back(shown);
  }
  return false;
}

bool CDefinitionUses::ElementUses(const CSymbol& element) {
  std::vector<const CCyObject*> pending;
  return NamesOrQueues(element, pending) || Search(pending);
}

bool CDefinitionUses::TimelineUses(const CCyObject& timeline) {
  if (!visited.insert(&timeline).second) return false;
  std::vector<const CCyObject*> pending{&timeline};
  return Search(pending);
}

bool CDefinitionUses::Search(std::vector<const CCyObject*>& pending) {
  while (!pending.empty()) {
    const CCyObject& t = *pending.back();
    pending.pop_back();
    if (elementKind != 0 && TimelineKindToElementKind(t.kind) == elementKind && t.id == definitionId)
      return true;
    for (const CLayer* l = t.layers; l; l = l->next) {
      if (l->IsFolder() || l->IsExcluded()) continue;
      for (const CFrame* f = l->frames; f; f = f->next) {
        if (!f->IsKeyframe()) continue;
        for (const CSymbol* e = f->elements; e; e = e->next) {
          if (NamesOrQueues(*e, pending)) return true;
        }
      }
    }
  }
  return false;
}
