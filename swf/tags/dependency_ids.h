#pragma once
// The character ids a definition being read depends on (its symbol's dependency list), each once,
// in the order first named. A set beside the list says whether an id is there already, so a
// definition that names one id again and again costs no walk of what it named before.
#include <cstdint>
#include <set>
#include <vector>

class CDependencyIds {
 public:
  explicit CDependencyIds(std::vector<uint32_t>& ids) : ids_(ids), seen_(ids.begin(), ids.end()) {}
  CDependencyIds(const CDependencyIds&) = delete;
  CDependencyIds& operator=(const CDependencyIds&) = delete;

  // Appends the id unless the list holds it already.
  void Add(uint32_t id) {
    if (seen_.insert(id).second) ids_.push_back(id);
  }

 private:
  std::vector<uint32_t>& ids_;
  std::set<uint32_t> seen_;
};
