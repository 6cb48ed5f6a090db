#pragma once
// The search for a use of one definition through the timelines that elements show. A movie can
// nest timelines as deep as it holds them, in a chain or in a cycle (a damaged file), so the
// search keeps its own list of timelines to visit and visits each once, however many elements of
// however many frames lead to it. The timelines that elements show are looked up through an index
// that the search builds when it meets many (definition_index.h): a search reads the movie as it
// stands while the search lives, and a search made after an edit starts afresh.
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

  // The element refers to the definition, or shows a timeline that uses it.
  bool ElementUses(const CSymbol& element);
  // The timeline is the definition, or an element on a keyframe of one of its drawable layers
  // (neither folders nor excluded) uses it.
  bool TimelineUses(const CCyObject& timeline);

 private:
  // The timeline the element shows, when it shows one of the movie's.
  const CCyObject* ShownTimeline(const CSymbol& element);

  int32_t elementKind;
  int32_t definitionId;
  const CMovie* movie;
  std::set<const CCyObject*> visited;  // timelines searched, or waiting in a search
  DefinitionIndex index;
};
