/*
 * Each Add method hands its object to the movie first, then passes it through Told, which tells
 * the definition index when there is one, and returns the new id; Timeline instead returns the
 * timeline object itself.
 */
#include "authoring/movie_additions.h"

#include "authoring/definition_index.h"
#include "authoring/movie.h"
#include "shapes/model/shape.h"

template <class T>
T* MovieAdditions::Told(T* item) {
  // A null index is allowed; the item is returned unchanged either way.
  if (index_) index_->Appended(movie_, item);
  return item;
}

int32_t MovieAdditions::Shape(CGShape* shape) {
  movie_.AddShape(shape);
  return Told(shape)->id;
}

int32_t MovieAdditions::Text(CDText* text) {
  movie_.AddText(text);
  return Told(text)->id;
}

int32_t MovieAdditions::Image(CGImage* image) {
  movie_.AddImage(image);
  return Told(image)->id;
}

int32_t MovieAdditions::Sound(CGSound* sound) {
  movie_.AddSound(sound);
  return Told(sound)->id;
}

int32_t MovieAdditions::LibraryItem(CSymbol* item) {
  movie_.AddLibraryItem(item);
  return Told(item)->id;
}

CCyObject* MovieAdditions::Timeline(CCyObject* timeline) {
  movie_.AddTimeline(timeline);
  // A timeline of no kind the movie lists stays out of it, as out of the index.
  return movie_.TimelineList(timeline->kind) ? Told(timeline) : timeline;
}
