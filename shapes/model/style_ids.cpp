#include "shapes/model/style_ids.h"

#include <cstddef>

// Among n used ids one of 1 .. n + 1 is always free: mark those and take the first unmarked.
int32_t FirstFreeStyleId(const std::vector<int32_t>& used, int32_t limit) {
  const std::size_t n = used.size();
  std::vector<bool> taken(n + 2, false);
  for (int32_t id : used) {
    if (id >= 1 && static_cast<std::size_t>(id) <= n + 1) taken[id] = true;
  }
  for (std::size_t candidate = 1; candidate <= n + 1; ++candidate) {
    if (!taken[candidate])
      return candidate <= static_cast<std::size_t>(limit) ? static_cast<int32_t>(candidate) : 0;
  }
  return 0;
}

FreeStyleIds::FreeStyleIds(const std::vector<int32_t>& used, std::size_t adds, int32_t limit)
    : taken_(used.size() + adds + 2, false), count_(used.size()), limit_(limit) {
  for (int32_t id : used) {
    if (id >= 1 && static_cast<std::size_t>(id) < taken_.size()) taken_[id] = true;
  }
}

int32_t FreeStyleIds::Take() {
  // Ids only get taken, so the first free one never moves back.
  while (cursor_ < taken_.size() && taken_[cursor_]) ++cursor_;
  const bool empty = count_ == 0;
  if (cursor_ >= taken_.size() || (!empty && cursor_ > static_cast<std::size_t>(limit_))) return 0;
  taken_[cursor_] = true;
  ++count_;
  return static_cast<int32_t>(cursor_);
}
