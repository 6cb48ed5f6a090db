/*
 * Holds the process-wide symbol list behind one mutex; Clear swaps the list out under the lock,
 * then deletes the objects unlocked, last added first.
 */
#include "swf/model/font_list.h"

CFontList* CFontList::GetInstance() {
  return NamedSingletonRegistry::Instance().GetOrCreate<CFontList>("CFontList");
}

void CFontList::Clear() {
  std::vector<SWFMovieData::CSymbol*> held;
  {
    std::lock_guard lock(mutex_);
    held.swap(symbols_);
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it) delete *it;
}

void CFontList::Add(SWFMovieData::CSymbol* symbol) {
  std::lock_guard lock(mutex_);
  symbols_.push_back(symbol);
}

size_t CFontList::Count() const {
  std::lock_guard lock(mutex_);
  return symbols_.size();
}
