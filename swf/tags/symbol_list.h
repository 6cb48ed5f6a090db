#pragma once
// The symbols a definition may refer to by character id: a movie's library, which keeps each
// definition at index id - 1 and is searched in constant time, or any other list, which is walked.
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"

class CSymbolList {
 public:
  // A list in any order (walked).
  CSymbolList(const std::vector<SWFMovieData::CSymbol*>& symbols) : symbols_(symbols) {}  // NOLINT
  // A library read from a file: the symbol of id sits at index id - 1, or nowhere.
  static CSymbolList Library(const std::vector<SWFMovieData::CSymbol*>& library) {
    CSymbolList list(library);
    list.byId_ = true;
    return list;
  }

  // The first symbol of that character id that `accept` takes; null when none.
  template <typename Accept>
  SWFMovieData::CSymbol* Find(uint16_t id, Accept accept) const {
    if (byId_) {
      SWFMovieData::CSymbol* s = id >= 1 && id <= symbols_.size() ? symbols_[id - 1u] : nullptr;
      return s && s->GetCharacterId() == id && accept(*s) ? s : nullptr;
    }
    for (SWFMovieData::CSymbol* s : symbols_)
      if (s && s->GetCharacterId() == id && accept(*s)) return s;
    return nullptr;
  }

 private:
  const std::vector<SWFMovieData::CSymbol*>& symbols_;
  bool byId_ = false;
};
