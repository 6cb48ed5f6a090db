// Growth of adding to a movie one item at a time, as the editor adds a clip per animated picture
// or a new symbol to a large movie, and of reading back a movie that keeps many timelines open.
// Each add appended by a walk from the head of its list, a new symbol's id was checked by another
// and a library item's or a scene's name by a walk over every name: n adds cost n squared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/plain_sound.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/testing/growth_check.h"
#include "shapes/model/shape.h"

namespace addition_growth {

using authoring_test::PlainSound;
using testing::GrowthCase;

// n adds of one kind into a new movie; the input is n itself.
struct Adding {
  const char* name;
  std::size_t n;
  std::function<void(CMovie&, int)> add;  // adds the i-th item
  std::size_t largestN = 0;               // as GrowthCase's: where 8n adds pass what a movie takes
};

// The most scenes a movie takes (kMaxTimelineId) hold 8n of them.
constexpr std::size_t kMostSceneN = kMaxTimelineId / 8;

const Adding kAdding[] = {
    {"symbols of default name added one by one", 2000,
     [](CMovie& m, int) { ASSERT_NE(m.AddSymbol(kTimelineMovieClip, CString()), nullptr); }},
    {"named graphics added one by one", 2000,
     [](CMovie& m, int i) {
       ASSERT_NE(m.AddSymbol(kTimelineGraphic, CString(("Graphic " + std::to_string(i)).c_str())), nullptr);
     }},
    {"named library items added one by one", 2000,
     [](CMovie& m, int i) {
       auto* item = new CSymbol;
       item->libraryName = CString(("Item " + std::to_string(i)).c_str());
       m.AddLibraryItem(item);
     }},
    {"library items of default name added one by one", 2000,
     [](CMovie& m, int) { m.AddLibraryItem(new CSymbol); }},
    {"timelines added one by one", 4000,
     [](CMovie& m, int) {
       auto* t = new CCyObject;
       t->kind = kTimelineButton;
       m.AddTimeline(t);
     }},
    {"named scenes added one by one", 2000,
     [](CMovie& m, int i) {
       ASSERT_NE(m.AddScene(CString(("Scene " + std::to_string(i)).c_str())), nullptr);
     },
     kMostSceneN},
    {"scenes of default name added one by one", 2000,
     [](CMovie& m, int) { ASSERT_NE(m.AddScene(CString()), nullptr); }, kMostSceneN},
    {"shapes added one by one", 4000, [](CMovie& m, int) { m.AddShape(new CGShape); }},
    {"texts added one by one", 4000, [](CMovie& m, int) { m.AddText(new CDText); }},
    {"images added one by one", 4000, [](CMovie& m, int) { m.AddImage(new CGImage); }},
    {"sounds added one by one", 4000, [](CMovie& m, int) { m.AddSound(new PlainSound); }},
};

// The bytes of a movie of n clips, every one of them open.
std::string MovieWithEveryClipOpen(std::size_t n) {
  CMovie movie;
  std::vector<CCyObject*> clips;
  for (std::size_t i = 0; i < n; ++i) {
    clips.push_back(new CCyObject);
    clips.back()->kind = kTimelineMovieClip;
  }
  movie.AddTimelines(clips);
  for (CCyObject* clip : clips) {
    (movie.openLast ? movie.openLast->openNext : movie.openFirst) = clip;
    movie.openLast = clip;
  }
  movie.currentTimelineId = clips.back()->id;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    movie.Serialize(ar, kMovieOpenChainVersion);
    ar.Close();
  }
  const std::vector<BYTE>& bytes = file.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::vector<GrowthCase> AdditionCases() {
  std::vector<GrowthCase> cases;
  for (const Adding& a : kAdding) {
    cases.push_back({a.name, a.n, [](std::size_t n) { return std::to_string(n); },
                     [&a](const std::string& input) {
                       CMovie movie;
                       const int n = std::atoi(input.c_str());
                       for (int i = 0; i < n; ++i) a.add(movie, i);
                     },
                     false, a.largestN});
  }
  cases.push_back(
      {"movie read back with every clip open", 2000, &MovieWithEveryClipOpen, [](const std::string& input) {
         CMemFile file(input.data(), static_cast<UINT>(input.size()));
         CArchive ar(&file, CArchive::load);
         CMovie movie;
         movie.Serialize(ar, kMovieOpenChainVersion);
         EXPECT_NE(movie.openLast, nullptr);
         EXPECT_EQ(movie.currentTimeline, movie.openLast);
       }});
  return cases;
}

class AdditionGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(AdditionGrowth, GrowsLinearly) {
  ::testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Movie, AdditionGrowth, ::testing::ValuesIn(AdditionCases()),
                         ::testing::GrowthCaseName);

}  // namespace addition_growth
