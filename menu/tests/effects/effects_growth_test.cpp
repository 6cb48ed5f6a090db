// Growth of the effect road over many effects: a menu whose n items each carry an effect of
// parameters of its own (each built once and looked for among those built before), and one
// container filled with n shapes, timelines and styles, each looked up or matched as it is added.
// The input is built once per size before the measure, so only the run is measured.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu/effects/effect_container.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/growth_check.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/shape.h"
#include "swf/util/file_utils.h"

namespace effects_growth {
using ::testing::GrowthCase;

// Movies by the token a case's make hands to its read.
std::map<std::string, std::unique_ptr<CMovie>>& Movies() {
  static std::map<std::string, std::unique_ptr<CMovie>> movies;
  return movies;
}

// A gradient whose last stop is told apart by i: compared after every other value of an effect.
std::unique_ptr<TGradient> GradientOf(std::size_t i) {
  auto gradient = std::make_unique<TGradient>();
  gradient->count = kGradientStopSlots;
  for (int s = 0; s < kGradientStopSlots; ++s) gradient->stops[s].Set(s, 0xFF000000u);
  gradient->stops[kGradientStopSlots - 1].colour = static_cast<uint32_t>(i);
  return gradient;
}

// n elements on one shape, element i with effect 5 told apart from the others by its gradient.
std::string EffectsOfTheirOwn(std::size_t n) {
  std::unique_ptr<CMovie> movie = emitter_test::NewMovie();
  const int32_t shape = movie->AddShape(emitter_test::Rectangle(0, 0, 10, 10, 1, 0));
  CSymbol** tail = &emitter_test::FirstSceneFrame(*movie)->elements;
  for (std::size_t i = 1; i <= n; ++i) {
    CSymbol* element = emitter_test::MakeElement(kUnitShape, shape, static_cast<double>(i), 0);
    element->effect = CEffectInf(1, 5);
    element->effect.gradient = GradientOf(i);
    *tail = element;
    tail = &element->next;
  }
  const std::string token = std::to_string(Movies().size());
  Movies()[token] = std::move(movie);
  return token;
}

// One container given n of each: shapes and movie clips found by id as they are added, line and
// fill styles of values of their own matched as they are asked for, then each asked for again.
void FillOneContainer(std::size_t n) {
  CEffectContainer container;
  std::vector<TGradientRecord> stops(2);
  for (std::size_t i = 1; i <= n; ++i) {
    const int32_t shape = container.AddShape(new CGShape);
    ASSERT_NE(container.FindShape(shape), nullptr);
    auto* clip = new CCyObject;
    clip->kind = kTimelineMovieClip;
    const int32_t timeline = container.AddTimeline(clip);
    ASSERT_EQ(container.FindTimeline(kTimelineMovieClip, timeline), clip);
    const auto value = static_cast<uint32_t>(i);
    container.FindOrAddLineStyle(1.0f, value, 100);
    container.FindOrAddFillStyle(kFillSolid, value, 100, 0, nullptr);
    stops[1].Set(255, value);
    container.FindOrAddFillStyle(kFillLinear, 0, 0, 2, stops.data());
  }
  for (std::size_t i = 1; i <= n; ++i) {
    const auto value = static_cast<uint32_t>(i);
    const int32_t line = container.FindOrAddLineStyle(1.0f, value, 100);
    ASSERT_NE(container.FindLineStyle(line), nullptr);
    const int32_t fill = container.FindOrAddFillStyle(kFillSolid, value, 100, 0, nullptr);
    ASSERT_NE(container.FindFillStyle(fill), nullptr);
  }
  EXPECT_EQ(container.FindOrAddLineStyle(1.0f, 1, 100), 1);
  container.DeleteObjects();
}

std::vector<GrowthCase> EffectCases() {
  std::vector<GrowthCase> cases;
  cases.push_back({"items with effects of their own", 250, EffectsOfTheirOwn, [](const std::string& token) {
                     ASSERT_TRUE(EffectsPackageInstalled(GetModuleFolder()));
                     CMovie& movie = *Movies().at(token);
                     movie.undoCaption.Empty();
                     CSWFEmitter emitter(&movie, nullptr);
                     ASSERT_NE(emitter.EmitMovie(), nullptr);
                     // Every element made its own clip: no two effects are equal.
                     EXPECT_EQ(emitter.Effects().PluginRuns(),
                               static_cast<int>(movie.scenes->layers->frames->CountElements()));
                   }});
  cases.push_back({"one container given many definitions", 1000,
                   [](std::size_t n) { return std::to_string(n); },
                   [](const std::string& token) { FillOneContainer(std::stoul(token)); }});
  return cases;
}

class EffectsGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(EffectsGrowth, RunsGrowLinearly) {
  ::testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectsGrowth, ::testing::ValuesIn(EffectCases()),
                         ::testing::GrowthCaseName);

}  // namespace effects_growth
