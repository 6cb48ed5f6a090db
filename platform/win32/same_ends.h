#pragma once
// How many entries at the front and at the back of an old and a new list are the same, so that only
// those between them changed: the item tree and its pane follow an edit, and a menu snapshot shares
// the items it has in common with the one before, by this one scan.
#include <algorithm>
#include <cstddef>

namespace zentrix::win32 {

// Counts of same entries, each as many in the old list as in the new one.
struct SameEnds {
  std::size_t front = 0;
  std::size_t back = 0;
};

// `same(i, j)`: whether entry i of the old list (of oldSize) is the same as entry j of the new one
// (of newSize). The front count runs from the start while the entries are the same; the back count
// from the end, among the entries after the front ones only, so the two never overlap: old [a, a]
// and new [a] have one at the front and none at the back. `known`: how many at each end the caller
// already knows to be the same (cut to what the lists hold); those are not asked about, and the
// scan goes on after them.
template <typename Same>
SameEnds CountSameEnds(std::size_t oldSize, std::size_t newSize, Same&& same, SameEnds known = {}) {
  const std::size_t common = std::min(oldSize, newSize);
  SameEnds ends;
  ends.front = std::min(known.front, common);
  while (ends.front < common && same(ends.front, ends.front)) ++ends.front;
  ends.back = std::min(known.back, common - ends.front);
  while (ends.back < common - ends.front && same(oldSize - 1 - ends.back, newSize - 1 - ends.back))
    ++ends.back;
  return ends;
}

}  // namespace zentrix::win32
