#pragma once
// The movie's definitions, timelines and library items by id, for one run that looks many of them
// up while nothing changes the movie's lists: a drawing, a search of the uses of a definition, the
// collection of a component's dependencies. Each list is searched as it stands for its first few
// look-ups, as a small run needs no more; past those, that list is indexed once for the rest of
// the run, so a run that looks up as many items as the movie holds costs no walk per look-up. The
// first item of an id in a list answers, as the list's own search finds it.
//
// An index lives no longer than the run that made it: whoever owns one resets it (or drops it)
// before the movie can change, so it never points at an item an edit freed.
#include <cstdint>
#include <map>
#include <utility>

class CCyObject;
class CDText;
class CFillStyle;
class CGImage;
class CGShape;
class CGSound;
class CLineStyle;
class CMovie;
class CSymbol;

class DefinitionIndex {
 public:
  static constexpr int kLinearLookups = 8;

  CGShape* Shape(const CMovie& movie, int32_t id);
  CDText* Text(const CMovie& movie, int32_t id);
  CGImage* Image(const CMovie& movie, int32_t id);
  CGSound* Sound(const CMovie& movie, int32_t id);
  // In the movie's fill styles, as CFillStyleArray::Find.
  CFillStyle* FillStyle(const CMovie& movie, int32_t id);
  // In the movie's line styles, as CLineStyleArray::Find.
  CLineStyle* LineStyle(const CMovie& movie, int32_t id);
  // In the list of that kind, as CMovie::FindTimeline.
  CCyObject* Timeline(const CMovie& movie, int32_t kind, int32_t id);
  // The first library item whose first unit names the definition, as CMovie::FindLibraryItemByRef.
  CSymbol* LibraryItemByRef(const CMovie& movie, int32_t kind, int32_t definitionId);
  // An item appended to the movie's list during the run (a paste adds what the movie lacks while
  // it looks up): a list already indexed takes it in, behind any item of the same id.
  void Appended(const CMovie& movie, CGShape* shape);
  void Appended(const CMovie& movie, CDText* text);
  void Appended(const CMovie& movie, CGImage* image);
  void Appended(const CMovie& movie, CGSound* sound);
  void Appended(const CMovie& movie, CCyObject* timeline);
  void Appended(const CMovie& movie, CSymbol* item);
  void Appended(const CMovie& movie, CFillStyle* fill);
  void Appended(const CMovie& movie, CLineStyle* line);
  // Forgets the movie and every list indexed.
  void Reset();

 private:
  template <class Key, class T>
  struct Table {
    int lookups = 0;
    bool built = false;
    std::map<Key, T*> byKey;
  };
  using RefKey = std::pair<int32_t, int32_t>;

  // True when the table of this movie is to be used (built first if due); false to search the
  // movie's list. The movie indexed first is the only one indexed: look-ups in another search its
  // lists.
  template <class Key, class T, class Build>
  bool Indexed(const CMovie& movie, Table<Key, T>& table, Build build);

  // Files an appended item in a table built for this movie.
  template <class Key, class T>
  void Take(const CMovie& movie, Table<Key, T>& table, const Key& key, T* item);

  const CMovie* movie_ = nullptr;
  Table<int32_t, CGShape> shapes_;
  Table<int32_t, CDText> texts_;
  Table<int32_t, CGImage> images_;
  Table<int32_t, CGSound> sounds_;
  Table<int32_t, CFillStyle> fills_;
  Table<int32_t, CLineStyle> lines_;
  Table<RefKey, CCyObject> timelines_;  // (timeline kind, id)
  Table<RefKey, CSymbol> items_;        // (element kind, definition id) of the first unit
};
