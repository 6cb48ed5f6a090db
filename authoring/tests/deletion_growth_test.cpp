// Growth of deleting from a movie one item at a time, as the library panel deletes the unused items
// the user picked: half the items of a list of 2n deleted by id, each from the middle of what is
// left. A delete that walks its list to find the item (and the item before it) costs n squared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/plain_sound.h"
#include "platform/testing/growth_check.h"
#include "shapes/model/shape.h"

namespace deletion_growth {
using testing::GrowthCase;

struct Deleting {
  const char* name;
  std::function<int32_t(CMovie&)> add;           // adds one item: its id
  std::function<void(CMovie&, int32_t)> remove;  // deletes the item of that id
};

const Deleting kDeleting[] = {
    {"shapes", [](CMovie& m) { return m.AddShape(new CGShape); },
     [](CMovie& m, int32_t id) { ASSERT_EQ(m.DeleteShape(id), id); }},
    {"texts", [](CMovie& m) { return m.AddText(new CDText); },
     [](CMovie& m, int32_t id) { ASSERT_EQ(m.DeleteText(id), id); }},
    {"images", [](CMovie& m) { return m.AddImage(new CGImage); },
     [](CMovie& m, int32_t id) { ASSERT_EQ(m.DeleteImage(id), id); }},
    {"sounds", [](CMovie& m) { return m.AddSound(new authoring_test::PlainSound); },
     [](CMovie& m, int32_t id) { ASSERT_EQ(m.DeleteSound(id), id); }},
    {"library items", [](CMovie& m) { return m.AddLibraryItem(new CSymbol); },
     [](CMovie& m, int32_t id) { ASSERT_EQ(m.DeleteLibraryItem(id), id); }},
    {"graphics", [](CMovie& m) { return m.AddSymbol(kTimelineGraphic, CString())->id; },
     [](CMovie& m, int32_t id) {
       ASSERT_NE(m.FindTimeline(kTimelineGraphic, id), nullptr);
       m.DeleteTimeline(id);
     }},
};

std::vector<GrowthCase> DeletionCases() {
  std::vector<GrowthCase> cases;
  for (const Deleting& d : kDeleting) {
    cases.push_back({std::string(d.name) + " deleted one by one among twice as many", 2000,
                     [](std::size_t n) { return std::to_string(n); },
                     [&d](const std::string& input) {
                       const int n = std::atoi(input.c_str());
                       CMovie movie;
                       std::vector<int32_t> ids;
                       for (int i = 0; i < 2 * n; ++i) ids.push_back(d.add(movie));
                       // Every other item, from the front: the k-th deleted sits behind the k kept before it.
                       for (int i = 0; i < 2 * n; i += 2) d.remove(movie, ids[i]);
                     }});
  }
  return cases;
}

class DeletionGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(DeletionGrowth, GrowsLinearly) {
  ::testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Movie, DeletionGrowth, ::testing::ValuesIn(DeletionCases()),
                         ::testing::GrowthCaseName);

}  // namespace deletion_growth
