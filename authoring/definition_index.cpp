/*
 * Answers look-ups of a movie's shapes, texts, images, sounds, styles, timelines and library
 * items, searching the movie's own list for each list's first kLinearLookups look-ups and past
 * that building one map of the whole list. Indexed chooses the way for every list, Take keeps a
 * built map in step with later appends, and Reset starts over. Once a movie is indexed, look-ups
 * in any other movie fall back to its list searches.
 */
#include "authoring/definition_index.h"

#include "authoring/movie.h"
#include "shapes/model/shape.h"

namespace {
template <class Key, class T>
T* Found(const std::map<Key, T*>& byKey, const Key& key) {
  auto found = byKey.find(key);
  return found == byKey.end() ? nullptr : found->second;
}

// Every item of a list by its id; the first of an id wins.
template <class T>
void IndexById(T* head, std::map<int32_t, T*>& into) {
  // emplace leaves an existing key alone, so a repeated id keeps the item nearest the head, the
  // one a list search from the head returns.
  for (T* item = head; item; item = item->next) into.emplace(item->id, item);
}
}  // namespace

template <class Key, class T, class Build>
bool DefinitionIndex::Indexed(const CMovie& movie, Table<Key, T>& table, Build build) {
  if (movie_ && movie_ != &movie) return false;
  if (table.built) return true;
  // With kLinearLookups at 8, look-ups one to eight return false and search the list; the ninth
  // builds the map, and it and every later look-up use it.
  if (++table.lookups <= kLinearLookups) return false;
  movie_ = &movie;
  build(table.byKey);
  table.built = true;
  return true;
}

CGShape* DefinitionIndex::Shape(const CMovie& movie, int32_t id) {
  if (!Indexed(movie, shapes_, [&](auto& into) { IndexById(movie.shapes.First(), into); }))
    return movie.FindShape(id);
  return Found(shapes_.byKey, id);
}

CDText* DefinitionIndex::Text(const CMovie& movie, int32_t id) {
  if (!Indexed(movie, texts_, [&](auto& into) { IndexById(movie.texts.First(), into); }))
    return movie.FindText(id);
  return Found(texts_.byKey, id);
}

CGImage* DefinitionIndex::Image(const CMovie& movie, int32_t id) {
  if (!Indexed(movie, images_, [&](auto& into) { IndexById(movie.images.First(), into); }))
    return movie.FindImage(id);
  return Found(images_.byKey, id);
}

CGSound* DefinitionIndex::Sound(const CMovie& movie, int32_t id) {
  if (!Indexed(movie, sounds_, [&](auto& into) { IndexById(movie.sounds.First(), into); }))
    return movie.FindSound(id);
  return Found(sounds_.byKey, id);
}

CFillStyle* DefinitionIndex::FillStyle(const CMovie& movie, int32_t id) {
  if (!Indexed(movie, fills_, [&](auto& into) { IndexById(movie.fillStyles.head, into); }))
    return movie.fillStyles.Find(id);
  return Found(fills_.byKey, id);
}

CLineStyle* DefinitionIndex::LineStyle(const CMovie& movie, int32_t id) {
  if (!Indexed(movie, lines_, [&](auto& into) { IndexById(movie.lineStyles.head, into); }))
    return movie.lineStyles.Find(id);
  return Found(lines_.byKey, id);
}

CCyObject* DefinitionIndex::Timeline(const CMovie& movie, int32_t kind, int32_t id) {
  auto build = [&](auto& into) {
    for (int32_t listKind : kTimelineKinds) {
      // Every kind in kTimelineKinds goes into one map keyed by (kind, id), so the same id in two
      // kinds stays apart.
      for (CCyObject* t = *movie.TimelineList(listKind); t; t = t->next)
        into.emplace(RefKey(listKind, t->id), t);
    }
  };
  if (!Indexed(movie, timelines_, build)) return movie.FindTimeline(kind, id);
  return Found(timelines_.byKey, RefKey(kind, id));
}

CSymbol* DefinitionIndex::LibraryItemByRef(const CMovie& movie, int32_t kind, int32_t definitionId) {
  auto build = [&](auto& into) {
    for (CSymbol* item = movie.libraryItems; item; item = item->next) {
      // An item with no units is never filed, so a look-up by reference never finds it through the
      // map.
      if (item->units) into.emplace(RefKey(item->units->kind, item->units->definitionId), item);
    }
  };
  if (!Indexed(movie, items_, build)) return movie.FindLibraryItemByRef(kind, definitionId);
  return Found(items_.byKey, RefKey(kind, definitionId));
}

template <class Key, class T>
void DefinitionIndex::Take(const CMovie& movie, Table<Key, T>& table, const Key& key, T* item) {
  // Before the table is built nothing is needed, as the build will walk the list and meet the
  // item; emplace files it only when no earlier item holds its key.
  if (movie_ == &movie && table.built) table.byKey.emplace(key, item);
}

void DefinitionIndex::Appended(const CMovie& movie, CGShape* shape) {
  Take(movie, shapes_, shape->id, shape);
}
void DefinitionIndex::Appended(const CMovie& movie, CDText* text) {
  Take(movie, texts_, text->id, text);
}
void DefinitionIndex::Appended(const CMovie& movie, CGImage* image) {
  Take(movie, images_, image->id, image);
}
void DefinitionIndex::Appended(const CMovie& movie, CGSound* sound) {
  Take(movie, sounds_, sound->id, sound);
}
void DefinitionIndex::Appended(const CMovie& movie, CCyObject* timeline) {
  Take(movie, timelines_, RefKey(timeline->kind, timeline->id), timeline);
}
void DefinitionIndex::Appended(const CMovie& movie, CSymbol* item) {
  if (item->units) Take(movie, items_, RefKey(item->units->kind, item->units->definitionId), item);
}

void DefinitionIndex::Appended(const CMovie& movie, CFillStyle* fill) {
  Take(movie, fills_, fill->id, fill);
}
void DefinitionIndex::Appended(const CMovie& movie, CLineStyle* line) {
  Take(movie, lines_, line->id, line);
}

// Assigning a fresh index clears movie_, every look-up counter and every map, so the next look-ups
// start linear again.
void DefinitionIndex::Reset() {
  *this = DefinitionIndex();
}
