#include "shapes/model/style_ids.h"

#include <algorithm>

int32_t FirstFreeStyleId(std::vector<int32_t> used, int32_t limit) {
  std::sort(used.begin(), used.end());
  int32_t candidate = 1;
  for (int32_t id : used) {
    if (id < candidate) continue;
    if (id > candidate) break;
    ++candidate;
  }
  return candidate <= limit ? candidate : 0;
}
