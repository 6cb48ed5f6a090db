#pragma once
// CFontList: a process-wide list of owned symbol objects (registry name "CFontList"). The movie
// writer empties it before every write; nothing adds to it.
#include <mutex>
#include <vector>

#include "swf/model/movie.h"
#include "swf/util/named_singleton_registry.h"

class CFontList : public CSingleton {
 public:
  CFontList() = default;
  ~CFontList() override { Clear(); }
  static CFontList* GetInstance();
  // Deletes every held object and empties the list.
  void Clear();
  void Add(SWFMovieData::CSymbol* symbol);
  size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<SWFMovieData::CSymbol*> symbols_;
};
