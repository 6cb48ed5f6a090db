#pragma once
// Id allocation shared by the line and fill style lists.
#include <cstdint>
#include <vector>

// Ids run from 1 to this value.
constexpr int32_t kMaxStyleId = 9999998;

// The smallest id in 1..limit that is not in used; 0 when all are taken.
int32_t FirstFreeStyleId(const std::vector<int32_t>& used, int32_t limit);

// The ids of a linked style list.
template <class Style>
std::vector<int32_t> CollectStyleIds(const Style* head) {
  std::vector<int32_t> ids;
  for (const Style* s = head; s; s = s->next) ids.push_back(s->id);
  return ids;
}

// The message boxes shown when a list has no free id left.
void ReportTooManyLineStyles();
void ReportTooManyFillStyles();
