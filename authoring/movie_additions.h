#pragma once
// Adds definitions, timelines and library items to a movie one at a time through CMovie's Add*
// (the same ids, default names and order), for a run that adds many while it looks up through a
// definition index, such as a paste: the index is told of each addition, so that it finds what the
// run added.
#include <cstdint>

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
  // Tells the index of the item appended: the item.
  template <class T>
  T* Told(T* item);

  CMovie& movie_;
  DefinitionIndex* index_;
};
