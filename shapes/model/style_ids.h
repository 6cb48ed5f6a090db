#pragma once
// Id allocation shared by the line and fill style lists.
#include <cstddef>
#include <cstdint>
#include <vector>

// Ids run from 1 to this value.
constexpr int32_t kMaxStyleId = 9999998;

// The smallest id in 1..limit that is not in used; 0 when all are taken.
int32_t FirstFreeStyleId(const std::vector<int32_t>& used, int32_t limit);

// The first free ids of a list, handed out one after another as a run of adds takes them: what
// FirstFreeStyleId gives before each add, without looking at the whole list again.
class FreeStyleIds {
 public:
  // used: the list's ids; adds: how many ids the run may take at most.
  FreeStyleIds(const std::vector<int32_t>& used, std::size_t adds, int32_t limit);
  // The next free id, now taken; 0 when all of 1..limit are taken. An empty list gives 1.
  int32_t Take();

 private:
  std::vector<bool> taken_;
  std::size_t cursor_ = 1;
  std::size_t count_;
  int32_t limit_;
};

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
