#pragma once
// One of a movie's lists of definitions, timelines or library items: a chain of items linked through
// their `next` pointers and owned by the list, which knows its last item and how many it holds.
// Readers walk it from its first item as any chain of the model; appending, finding an id and taking
// an item out cost no walk of the chain.
//
// Where each item sits (the item before it, the next item of the same id) is indexed on the first
// look-up by id, so that copies nobody searches (the undo states) never pay for it; from then on
// every change the list makes keeps it. A list told of a name field (the scenes) keeps the names of
// its items from the start, by the key the library compares names with. A listed item is renamed
// and renumbered through the list (Rename, Renumber), never by a write to its fields.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "authoring/free_name.h"
#include "platform/mfc/cstring.h"

template <class T>
class MovieList {
 public:
  // With a name field, the list answers HasName without a walk.
  explicit MovieList(CString T::*nameField = nullptr) : nameField_(nameField) {}
  ~MovieList() { DeleteAll(); }
  MovieList(const MovieList&) = delete;
  MovieList& operator=(const MovieList&) = delete;

  T* First() const { return head_; }
  T* Last() const { return tail_; }
  // The list reads as its first item, as a bare chain does: `for (T* t = list; t; t = t->next)`.
  operator T*() const { return head_; }
  T* operator->() const { return head_; }
  int Count() const { return count_; }

  // The first item of that id, the one a walk from the first item meets first; null for none.
  T* Find(int32_t id) const;
  bool Holds(const T* item) const;
  // The item before a listed item; null for the first item and for one not listed.
  T* Before(const T* item) const;
  // An item has that name, ignoring ASCII case (a list told of a name field; false otherwise).
  bool HasName(const CString& text) const { return names_.count(authoring_names::NameKey(text)) != 0; }

  // Takes ownership and links the item last.
  void Append(T* item);
  // Appends a copy (Clone) of every item of the other list, in order.
  void AppendCopies(const MovieList& other);
  // Unlinks the first item of that id and hands it over: null when none has it.
  T* Detach(int32_t id);
  // In a list told of a name field, gives the item its new name; the names kept follow when the
  // item is listed. A list of no name field has nothing to rename.
  void Rename(T* item, const CString& newName);
  // Gives the item its new id; the places are indexed afresh on the next look-up.
  void Renumber(T* item, int32_t newId);
  // Hands the whole chain over, by its first item, and leaves the list empty.
  T* Release();
  // Deletes what this list holds and takes every item of the other, which is left empty.
  void TakeFrom(MovieList& other);
  void DeleteAll();

 private:
  struct Place {
    T* before = nullptr;
    T* sameIdAfter = nullptr;
  };
  struct IdRun {
    T* first = nullptr;
    T* last = nullptr;
  };
  void IndexOnce() const;
  // Files the item, which follows `before`, as the last of its id.
  void Index(T* item, T* before) const;
  void CountName(const T& item, int change);
  void Forget();

  T* head_ = nullptr;
  T* tail_ = nullptr;
  int count_ = 0;
  CString T::*nameField_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<const T*, Place> places_;
  mutable std::unordered_map<int32_t, IdRun> ids_;
  // How many items have each name, by authoring_names::NameKey.
  std::unordered_map<std::string, int> names_;
};

template <class T>
T* MovieList<T>::Find(int32_t id) const {
  IndexOnce();
  const auto at = ids_.find(id);
  return at != ids_.end() ? at->second.first : nullptr;
}

template <class T>
bool MovieList<T>::Holds(const T* item) const {
  IndexOnce();
  return places_.count(item) != 0;
}

template <class T>
T* MovieList<T>::Before(const T* item) const {
  IndexOnce();
  const auto at = places_.find(item);
  return at != places_.end() ? at->second.before : nullptr;
}

template <class T>
void MovieList<T>::Append(T* item) {
  T* before = tail_;
  item->next = nullptr;
  (tail_ ? tail_->next : head_) = item;
  tail_ = item;
  ++count_;
  if (indexed_) Index(item, before);
  CountName(*item, 1);
}

template <class T>
void MovieList<T>::AppendCopies(const MovieList& other) {
  for (const T* item = other.head_; item; item = item->next) Append(item->Clone());
}

template <class T>
T* MovieList<T>::Detach(int32_t id) {
  IndexOnce();
  const auto run = ids_.find(id);
  if (run == ids_.end()) return nullptr;
  T* item = run->second.first;
  const auto place = places_.find(item);
  T* before = place->second.before;
  T* after = item->next;
  (before ? before->next : head_) = after;
  if (after)
    places_[after].before = before;
  else
    tail_ = before;
  run->second.first = place->second.sameIdAfter;
  if (!run->second.first) ids_.erase(run);
  places_.erase(place);
  --count_;
  CountName(*item, -1);
  item->next = nullptr;
  return item;
}

template <class T>
void MovieList<T>::Rename(T* item, const CString& newName) {
  if (!nameField_) return;
  const bool listed = Holds(item);
  if (listed) CountName(*item, -1);
  item->*nameField_ = newName;
  if (listed) CountName(*item, 1);
}

template <class T>
void MovieList<T>::Renumber(T* item, int32_t newId) {
  item->id = newId;
  indexed_ = false;
  places_.clear();
  ids_.clear();
}

template <class T>
T* MovieList<T>::Release() {
  T* first = head_;
  Forget();
  return first;
}

template <class T>
void MovieList<T>::TakeFrom(MovieList& other) {
  DeleteAll();
  head_ = other.head_;
  tail_ = other.tail_;
  count_ = other.count_;
  indexed_ = other.indexed_;
  places_.swap(other.places_);
  ids_.swap(other.ids_);
  if (nameField_ == other.nameField_) {
    names_.swap(other.names_);
  } else {
    for (const T* item = head_; item; item = item->next) CountName(*item, 1);
  }
  other.Forget();
}

template <class T>
void MovieList<T>::DeleteAll() {
  while (head_) {
    T* following = head_->next;
    delete head_;
    head_ = following;
  }
  Forget();
}

template <class T>
void MovieList<T>::IndexOnce() const {
  if (indexed_) return;
  T* before = nullptr;
  for (T* item = head_; item; item = item->next) {
    Index(item, before);
    before = item;
  }
  indexed_ = true;
}

template <class T>
void MovieList<T>::Index(T* item, T* before) const {
  places_[item].before = before;
  IdRun& run = ids_[item->id];
  if (run.last)
    places_[run.last].sameIdAfter = item;
  else
    run.first = item;
  run.last = item;
}

template <class T>
void MovieList<T>::CountName(const T& item, int change) {
  if (!nameField_) return;
  const std::string key = authoring_names::NameKey(item.*nameField_);
  if ((names_[key] += change) <= 0) names_.erase(key);
}

template <class T>
void MovieList<T>::Forget() {
  head_ = tail_ = nullptr;
  count_ = 0;
  indexed_ = false;
  places_.clear();
  ids_.clear();
  names_.clear();
}
