// Growth of the refill of tweened spans: the elements of a span's keyframe looked up among those of
// the next keyframe and of the frames between (partners far down the list, or none linked by id).
// The layers are built once per size before the measure, so only the refill is measured.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/tests/component_makers.h"
#include "platform/testing/growth_check.h"

namespace tween_growth {
namespace at = authoring_test;
using testing::GrowthCase;

// Position mode 1: start and end positions blended.
constexpr int32_t kLinearSettings[kTweenValueCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0};

// An element showing shape `shapeId`, with its id, tween partner and x position.
CSymbol* Element(int32_t id, int32_t shapeId, int32_t partnerId = 0, double x = 0) {
  CSymbol* e = at::MakeElement(id, {{kUnitShape, shapeId}});
  e->tweenPartnerId = partnerId;
  e->positionX = x;
  return e;
}

// A layer of `between` + 2 frames: a keyframe of `start` tweened with the settings, plain frames,
// a keyframe of `end`; its first keyframe marked changed.
CLayer* SpanLayer(int32_t id, const std::vector<CSymbol*>& start, const std::vector<CSymbol*>& end,
                  int between, const int32_t (&settings)[kTweenValueCount]) {
  std::vector<CFrame*> frames{at::MakeKeyframe(1, id, start)};
  for (int i = 0; i < between; ++i) {
    auto* plain = new CFrame;
    plain->number = i + 2;
    plain->layerId = id;
    frames.push_back(plain);
  }
  frames.push_back(at::MakeKeyframe(between + 2, id, end));
  CLayer* layer = at::MakeLayer(id, 1, frames);
  layer->frames->tween = 1;
  for (int i = 0; i < kTweenValueCount; ++i) layer->frames->tweenValues[i] = settings[i];
  layer->frames->changed = 1;
  return layer;
}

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

// The partner cases: one layer, a keyframe of n elements, one plain frame, a keyframe of n.
// `end(j, n)` makes the j-th element (0 first) of the end keyframe.
template <class MakeStart, class MakeEnd>
std::unique_ptr<CLayer> PartnerLayer(std::size_t n, MakeStart start, MakeEnd end) {
  std::vector<CSymbol*> starts;
  std::vector<CSymbol*> ends;
  for (std::size_t j = 0; j < n; ++j) {
    starts.push_back(start(static_cast<int32_t>(j), static_cast<int32_t>(n)));
    ends.push_back(end(static_cast<int32_t>(j), static_cast<int32_t>(n)));
  }
  return std::unique_ptr<CLayer>(SpanLayer(1, starts, ends, 1, kLinearSettings));
}

// Refills the span; the copy of the first start element lies half way to `endX`.
void RefillAndCheck(CLayer& layer, double endX) {
  layer.frames->changed = 1;
  layer.RefreshSpans();
  const CSymbol* copy = layer.GetFrame(2)->elements;
  ASSERT_NE(copy, nullptr);
  EXPECT_DOUBLE_EQ(copy->positionX, endX / 2);
}

std::vector<GrowthCase> TweenCases() {
  std::vector<GrowthCase> cases;
  static Inputs<CLayer> layers;

  // End element j names start element n - j as its partner: start element i finds its end element,
  // and its copy, at place n - i.
  cases.push_back({"partners in reversed order", 500,
                   [](std::size_t n) {
                     return layers.Keep(PartnerLayer(
                         n, [](int32_t i, int32_t) { return Element(i + 1, 7); },
                         [](int32_t j, int32_t count) { return Element(100000 + j, 8, count - j, j + 1); }));
                   },
                   [](const std::string& token) {
                     CLayer& layer = layers[token];
                     RefillAndCheck(layer, static_cast<double>(layer.LastFrame()->CountElements()));
                   }});
  // Every start element shares its partner id with the last end element only.
  cases.push_back({"every element tweened to the last of the next keyframe", 500,
                   [](std::size_t n) {
                     return layers.Keep(PartnerLayer(
                         n, [](int32_t i, int32_t) { return Element(i + 1, 7, 999999); },
                         [](int32_t j, int32_t count) {
                           return Element(100000 + j, 8, j == count - 1 ? 999999 : 0, j + 1);
                         }));
                   },
                   [](const std::string& token) {
                     CLayer& layer = layers[token];
                     RefillAndCheck(layer, static_cast<double>(layer.LastFrame()->CountElements()));
                   }});
  // Elements without ids, the same definitions in the same order: paired by their place.
  cases.push_back({"elements without ids paired by place", 500,
                   [](std::size_t n) {
                     return layers.Keep(PartnerLayer(
                         n, [](int32_t, int32_t) { return Element(0, 7); },
                         [](int32_t j, int32_t) { return Element(0, 7, 0, j == 0 ? 10 : 0); }));
                   },
                   [](const std::string& token) { RefillAndCheck(layers[token], 10); }});
  return cases;
}

class TweenGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(TweenGrowth, RefillGrowsLinearly) {
  testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Patterns, TweenGrowth, ::testing::ValuesIn(TweenCases()), ::testing::GrowthCaseName);

}  // namespace tween_growth
