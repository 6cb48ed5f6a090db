/*
 * Keeps, for each character id, a chain of library indices linked through next_, so a look-up
 * walks only the entries that had that id when they were taken in. Make rebuilds every chain,
 * TakeFrom appends the entries past taken_, and Find chooses between them before walking,
 * unlinking entries whose id has since changed.
 */
#include "swf/writer/library_id_index.h"

#include <algorithm>

void CLibraryIdIndex::Make(const std::vector<SWFMovieData::CSymbol*>& library, int32_t lastGivenId) {
  // One slot for each uint16_t id, so any id indexes first_ and last_ directly.
  first_.assign(0x10000, -1);
  last_.assign(0x10000, -1);
  next_.clear();
  taken_ = 0;
  TakeFrom(library, 0);
  givenWhenMade_ = lastGivenId;
  made_ = true;
}

void CLibraryIdIndex::TakeFrom(const std::vector<SWFMovieData::CSymbol*>& library, size_t from) {
  next_.resize(library.size(), -1);
  for (size_t i = from; i < library.size(); ++i) {
    next_[i] = -1;
    if (!library[i]) continue;
    const uint16_t id = library[i]->GetCharacterId();
    const auto index = static_cast<int32_t>(i);
    if (first_[id] < 0) {
      first_[id] = index;
    } else {
      next_[static_cast<size_t>(last_[id])] = index;
    }
    last_[id] = index;
  }
  taken_ = library.size();
}

int CLibraryIdIndex::Find(const std::vector<SWFMovieData::CSymbol*>& library, uint16_t id,
                          int32_t lastGivenId) {
  const bool givenSince = made_ && id > givenWhenMade_ && id <= lastGivenId;
  // Rebuilt when never made, when the id was given out since (its symbol may sit on another id's
  // chain), or when the library shrank or the given count went back.
  if (!made_ || givenSince || library.size() < taken_ || lastGivenId < givenWhenMade_) {
    Make(library, lastGivenId);
  } else if (library.size() > taken_) {
    TakeFrom(library, taken_);
  }
  int32_t before = -1;
  for (int32_t i = first_[id]; i >= 0;) {
    const int32_t after = next_[static_cast<size_t>(i)];
    const SWFMovieData::CSymbol* symbol = library[static_cast<size_t>(i)];
    if (symbol && symbol->GetCharacterId() == id) return i;
    // It has another id now (one given out since, which makes the index again when asked for).
    if (before < 0) {
      first_[id] = after;
    } else {
      next_[static_cast<size_t>(before)] = after;
    }
    // Keeps last_ on a live entry, so the next TakeFrom links after it; dropping a chain's only
    // entry leaves -1.
    if (last_[id] == i) last_[id] = before;
    i = after;
  }
  return -1;
}
