// Growth of a gizmo's view over its records' groups, the groups numbered so that a table hashed on
// the number would put them all in one bucket: multiples of the bucket count such a table reaches
// when it holds every group. A gizmo seeing which record is the first of its group must not walk
// the groups it has seen for each record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/testing/growth_check.h"
#include "shapes/gizmo/ddraw.h"

namespace {

// The bucket count of a hash table of n integers.
int64_t BucketsFor(std::size_t n) {
  std::unordered_set<int32_t> table;
  for (std::size_t i = 0; i < n; ++i) table.insert(static_cast<int32_t>(i));
  return static_cast<int64_t>(table.bucket_count());
}

// n groups of two records each, group i numbered i times the bucket count.
void ViewGroups(const std::string& input) {
  const std::size_t n = std::stoul(input);
  const int64_t step = BucketsFor(n);
  ASSERT_LE(static_cast<int64_t>(n) * step, INT32_MAX) << "choose a smaller n";
  CDDraw gizmo;
  CDDrawRecord** tail = &gizmo.records;
  for (std::size_t i = 1; i <= n; ++i) {
    for (int k = 0; k < 2; ++k) {
      *tail = new CDDrawRecord;
      (*tail)->group = static_cast<int32_t>(static_cast<int64_t>(i) * step);
      tail = &(*tail)->next;
    }
  }
  gizmo.ApplyView(0, 0, 0, 0, 1, 0);
}

TEST(GizmoGrowth, GroupsNumberedOnOneHashBucketViewLinearly) {
  testing::ExpectLinearGrowth({"groups numbered on one hash bucket", 1000,
                               [](std::size_t n) { return std::to_string(n); }, ViewGroups});
}

}  // namespace
