#pragma once
// Adds definitions, timelines and library items to a movie one at a time, as CMovie's Add* do
// (the same ids, default names and order), for a run that adds many while nothing else changes
// the movie, such as a paste: the end of each list and the names in use are found once, on the
// first addition that needs them, instead of once per addition. A definition index the run looks
// up through is told of each addition, so that it finds what the run added.
#include <cstdint>
#include <set>
#include <string>

class CCyObject;
class CDText;
class CGImage;
class CGShape;
class CGSound;
class CMovie;
class CSymbol;
class DefinitionIndex;

class MovieAdditions {
 public:
  // The index may be null.
  MovieAdditions(CMovie& movie, DefinitionIndex* index) : movie_(movie), index_(index) {}

  // Each takes ownership, numbers the object with the movie's counter and appends it: the id.
  int32_t Shape(CGShape* shape);
  int32_t Text(CDText* text);
  int32_t Image(CGImage* image);
  int32_t Sound(CGSound* sound);
  // Named by default when unnamed or named as another item, image or sound is.
  int32_t LibraryItem(CSymbol* item);
  // Filed in the list of its kind under the next timeline id.
  CCyObject* Timeline(CCyObject* timeline);

 private:
  // The link after the last item of the list, found on first use.
  template <class T>
  T**& Tail(T*& head, T**& known);
  // Numbers the item with the counter, appends it and tells the index: its id.
  template <class T>
  int32_t Number(T*& head, T**& tail, int32_t& counter, T* item);
  // The names of items, images and sounds, collected on first use.
  std::set<std::string>& NamesTaken();

  CMovie& movie_;
  DefinitionIndex* index_;
  CGShape** shapeTail_ = nullptr;
  CDText** textTail_ = nullptr;
  CGImage** imageTail_ = nullptr;
  CGSound** soundTail_ = nullptr;
  CSymbol** itemTail_ = nullptr;
  CCyObject** timelineTails_[5] = {};  // by kTimelineKinds
  bool namesKnown_ = false;
  std::set<std::string> namesTaken_;
};
