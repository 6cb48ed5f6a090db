// Growth of the runs over a movie that look up, per item they pass, another item of the movie: a
// search of a definition's uses and a component export through a chain of graphics (graphic i
// places graphic i - 1, so every step looks up a timeline), the drawings of every keyframe of a
// long layer, the rows of a timeline of many layers, and the units an element copies. The movie
// is built once per size before the measure, so only the run is measured.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/component_makers.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace lookup_growth {
namespace at = authoring_test;
using testing::GrowthCase;

// The inputs of one case, by the token its make hands to its read.
template <class Input>
class Inputs {
 public:
  std::string Keep(std::unique_ptr<Input> input) {
    const std::string token = std::to_string(kept_.size());
    kept_[token] = std::move(input);
    return token;
  }
  Input& operator[](const std::string& token) { return *kept_.at(token); }

 private:
  std::map<std::string, std::unique_ptr<Input>> kept_;
};

// n graphics: graphic 1 shows shape 1, graphic i shows graphic i - 1; one shape.
std::unique_ptr<CMovie> ChainOfGraphics(std::size_t n) {
  auto movie = std::make_unique<CMovie>();
  std::vector<CGShape*> shapes{at::MakeShape(0, 0, 0, 0, {}).release()};
  movie->AddShapes(shapes);
  std::vector<CCyObject*> graphics;
  for (std::size_t i = 1; i <= n; ++i) {
    const auto placed = i == 1 ? std::pair<int32_t, int32_t>{kUnitShape, 1}
                               : std::pair<int32_t, int32_t>{kUnitGraphic, static_cast<int32_t>(i - 1)};
    graphics.push_back(at::MakeGraphic(static_cast<int32_t>(i), {at::MakeElement(1, {placed})}).release());
  }
  movie->AddTimelines(graphics);  // numbered 1..n in this order
  return movie;
}

std::vector<GrowthCase> LookupCases() {
  std::vector<GrowthCase> cases;
  static Inputs<CMovie> movies;
  static Inputs<CCyObject> timelines;
  static Inputs<CSymbol> elements;

  // The search for a shape nothing shows passes every graphic of the chain.
  cases.push_back({"uses through a chain of graphics", 2000,
                   [](std::size_t n) { return movies.Keep(ChainOfGraphics(n)); },
                   [](const std::string& token) {
                     CMovie& movie = movies[token];
                     const CCyObject* top = movie.FindTimeline(kTimelineGraphic, movie.CountGraphics());
                     ASSERT_NE(top, nullptr);
                     EXPECT_FALSE(top->UsesDefinition(kUnitShape, 2, &movie));
                   }});
  cases.push_back({"export of a chain of graphics", 2000,
                   [](std::size_t n) { return movies.Keep(ChainOfGraphics(n)); },
                   [](const std::string& token) {
                     CMovie& movie = movies[token];
                     zentrix::ui::ScriptedResponder boxes;
                     const auto path = (zentrix::testing::OutputDir() / "chain.kqz").string();
                     ASSERT_EQ(movie.ExportComponent(path.c_str(), kUnitGraphic, movie.CountGraphics()), 1);
                     EXPECT_EQ(boxes.Requests().size(), 0u);
                   }});
  // One layer of n keyframes, each showing a shape no movie has (drawn as nothing).
  cases.push_back(
      {"nested symbols of the keyframes of one layer", 2000,
       [](std::size_t n) {
         std::vector<CFrame*> frames;
         for (std::size_t i = 1; i <= n; ++i)
           frames.push_back(
               at::MakeKeyframe(static_cast<int32_t>(i), 1, {at::MakeElement(1, {{kUnitShape, 1}})}));
         return timelines.Keep(at::MakeTimeline(1, kTimelineGraphic, {at::MakeLayer(1, 1, frames)}));
       },
       [](const std::string& token) { timelines[token].RefreshNestedSymbols(); }});
  cases.push_back({"rows of a timeline of many layers", 4000,
                   [](std::size_t n) {
                     std::vector<CLayer*> layers;
                     for (std::size_t i = 1; i <= n; ++i)
                       layers.push_back(
                           at::MakeLayer(static_cast<int32_t>(i), 1, {at::MakeKeyframe(1, 1, {})}));
                     auto timeline = at::MakeTimeline(1, kTimelineGraphic, layers);
                     timeline->view.Rebuild(timeline.get());
                     return timelines.Keep(std::move(timeline));
                   },
                   [](const std::string& token) { timelines[token].view.LayoutRows(); }});
  cases.push_back({"units copied into an element", 32000,
                   [](std::size_t n) {
                     return elements.Keep(std::unique_ptr<CSymbol>(
                         at::MakeElement(1, std::vector<std::pair<int32_t, int32_t>>(n, {kUnitShape, 1}))));
                   },
                   [](const std::string& token) {
                     CSymbol copy;
                     copy.SetReferences(elements[token].units, true);
                     EXPECT_NE(copy.units, nullptr);
                   }});
  return cases;
}

class LookupGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(LookupGrowth, RunsGrowLinearly) {
  testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Patterns, LookupGrowth, ::testing::ValuesIn(LookupCases()),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) {
                           std::string name;
                           for (char c : info.param.name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace lookup_growth
