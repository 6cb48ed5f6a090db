#pragma once
// The search for a use of one definition through the timelines that elements show. An element
// shows every definition its chain of references names, not only the first, as its drawing does.
// A movie can nest timelines as deep as it holds them, in a chain or in a cycle (a damaged file),
// so the search keeps its own list of timelines to visit and visits each once, however many
// elements of however many frames lead to it; the timelines are looked up through one index for
// the whole search.
#include <cstdint>
#include <set>
#include <vector>

#include "authoring/definition_index.h"

class CCyObject;
class CMovie;
class CSymbol;

class CDefinitionUses {
 public:
  // Timelines are followed through `movie`; without one only the elements themselves count.
  CDefinitionUses(int32_t elementKind, int32_t definitionId, const CMovie* movie);

  // Some reference of the element names the definition, or shows a timeline that uses it.
  bool ElementUses(const CSymbol& element);
  // The timeline is the definition, or an element on a keyframe of one of its drawable layers
  // (neither folders nor excluded) uses it.
  bool TimelineUses(const CCyObject& timeline);

 private:
  // The element names the definition; else the timelines of the movie it shows that no search
  // has reached yet join `pending`.
  bool NamesOrQueues(const CSymbol& element, std::vector<const CCyObject*>& pending);
  // Searches the pending timelines and every timeline they lead to.
  bool Search(std::vector<const CCyObject*>& pending);

  int32_t elementKind;
  int32_t definitionId;
  const CMovie* movie;
  DefinitionIndex index;
  std::set<const CCyObject*> visited;  // timelines searched, or waiting in a search
};
