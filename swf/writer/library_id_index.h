#pragma once
// The library's symbols by character id, for the look-ups that the library's order does not answer
// (a library read from a file keeps the symbol of id n at index n - 1, so a dependency that names
// nothing is answered here). Made at the first such look-up of a build; a build changes ids only by
// giving out new ones, so the index stays true as it goes: symbols added to the library since are
// taken in when next asked, a symbol that no longer has an id leaves that id's chain when met, and
// an id given out since the index was made is looked for by making the index again (once per such
// id asked for, never for the ids a file's dependencies name).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"

class CLibraryIdIndex {
 public:
  // Forgets the index (a new build, or a library changed outside a build).
  void Reset() { made_ = false; }
  // The first library index whose symbol has the id; -1 when none. lastGivenId is the last id the
  // build has given out.
  int Find(const std::vector<SWFMovieData::CSymbol*>& library, uint16_t id, int32_t lastGivenId);

 private:
  void Make(const std::vector<SWFMovieData::CSymbol*>& library, int32_t lastGivenId);
  void TakeFrom(const std::vector<SWFMovieData::CSymbol*>& library, size_t from);

  std::vector<int32_t> first_;  // by id: the first index of its chain, -1 for none
  std::vector<int32_t> last_;   // by id: the last index of its chain
  std::vector<int32_t> next_;   // by index: the next index of the same chain, -1 for none
  size_t taken_ = 0;            // the library entries taken in
  int32_t givenWhenMade_ = 0;   // the build's last given id when the index was made
  bool made_ = false;
};
