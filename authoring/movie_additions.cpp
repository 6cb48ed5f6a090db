#include "authoring/movie_additions.h"

#include "authoring/definition_index.h"
#include "authoring/free_name.h"
#include "authoring/movie.h"
#include "shapes/model/shape.h"

using authoring_names::FreeName;
using authoring_names::NameKey;
using authoring_names::NumberedName;

template <class T>
T**& MovieAdditions::Tail(T*& head, T**& known) {
  if (!known) {
    known = &head;
    while (*known) known = &(*known)->next;
  }
  return known;
}

std::set<std::string>& MovieAdditions::NamesTaken() {
  if (!namesKnown_) {
    for (const CSymbol* item = movie_.libraryItems; item; item = item->next)
      namesTaken_.insert(NameKey(item->libraryName));
    for (const CGImage* image = movie_.images; image; image = image->next)
      namesTaken_.insert(NameKey(image->name));
    for (const CGSound* sound = movie_.sounds; sound; sound = sound->next)
      namesTaken_.insert(NameKey(sound->name));
    namesKnown_ = true;
  }
  return namesTaken_;
}

namespace {
// Links the item at the end and moves the end past it.
template <class T>
void Link(T**& tail, T* item) {
  item->next = nullptr;
  *tail = item;
  tail = &item->next;
}
}  // namespace

template <class T>
int32_t MovieAdditions::Number(T*& head, T**& tail, int32_t& counter, T* item) {
  item->id = ++counter;
  Link(Tail(head, tail), item);
  if (index_) index_->Appended(movie_, item);
  return item->id;
}

int32_t MovieAdditions::Shape(CGShape* shape) {
  return Number(movie_.shapes, shapeTail_, movie_.shapeCounter, shape);
}

int32_t MovieAdditions::Text(CDText* text) {
  return Number(movie_.texts, textTail_, movie_.textCounter, text);
}

int32_t MovieAdditions::Image(CGImage* image) {
  if (namesKnown_) namesTaken_.insert(NameKey(image->name));
  movie_.NoteLibraryName(image->name);
  return Number(movie_.images, imageTail_, movie_.imageCounter, image);
}

int32_t MovieAdditions::Sound(CGSound* sound) {
  if (namesKnown_) namesTaken_.insert(NameKey(sound->name));
  movie_.NoteLibraryName(sound->name);
  return Number(movie_.sounds, soundTail_, movie_.soundCounter, sound);
}

int32_t MovieAdditions::LibraryItem(CSymbol* item) {
  std::set<std::string>& taken = NamesTaken();
  auto isTaken = [&taken](const CString& text) { return taken.count(NameKey(text)) != 0; };
  const int32_t number = ++movie_.itemCounter;
  if (item->libraryName.IsEmpty() || isTaken(item->libraryName))
    item->libraryName = FreeName(NumberedName("Symbol %d", number > 0 ? number : number + 1), isTaken);
  taken.insert(NameKey(item->libraryName));
  movie_.NoteLibraryName(item->libraryName);
  item->id = number;
  Link(Tail(movie_.libraryItems, itemTail_), item);
  if (index_) index_->Appended(movie_, item);
  return item->id;
}

CCyObject* MovieAdditions::Timeline(CCyObject* timeline) {
  timeline->id = ++movie_.timelineCounter;
  if (timeline->kind == kTimelineScene) ++movie_.sceneCounter;
  for (std::size_t k = 0; k < std::size(kTimelineKinds); ++k) {
    if (kTimelineKinds[k] != timeline->kind) continue;
    CCyObject*& head = *const_cast<CCyObject**>(movie_.TimelineList(timeline->kind));
    Link(Tail(head, timelineTails_[k]), timeline);
    if (index_) index_->Appended(movie_, timeline);
  }
  return timeline;
}
