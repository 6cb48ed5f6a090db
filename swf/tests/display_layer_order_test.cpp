// The display order of a timeline's layers while it is read, against a plain walk over the layers
// made so far, for depths arriving in every order, with and without masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "swf/model/movie.h"
#include "swf/reader/display_layer_order.h"

namespace {

using SWFMovieData::Layer;

enum class Kind { kPlaceObject, kPlain, kMask };

struct Arrival {
  uint32_t depth;
  Kind kind;
  uint32_t clipDepth;
};

// The layers in order after a plain walk: a new layer goes before the first layer of a greater
// depth, passing over masked layers unless it is a PlaceObject or a mask; a plain placement inside
// a mask's range is masked.
std::vector<size_t> WalkOrder(const std::vector<Arrival>& arrivals) {
  std::vector<size_t> order;
  std::vector<bool> masked;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  for (size_t i = 0; i < arrivals.size(); ++i) {
    const Arrival& a = arrivals[i];
    bool isMasked = a.kind == Kind::kMask;
    if (a.kind == Kind::kPlain)
      for (const auto& [depth, clip] : ranges) isMasked = isMasked || (depth < a.depth && a.depth <= clip);
    size_t at = 0;
    for (; at < order.size(); ++at) {
      if (arrivals[order[at]].depth < a.depth) continue;
      if (a.kind == Kind::kPlain && masked[order[at]]) continue;
      break;
    }
    order.insert(order.begin() + std::ptrdiff_t(at), i);
    masked.push_back(isMasked);
    if (a.kind == Kind::kMask) ranges.emplace_back(a.depth, a.clipDepth);
  }
  return order;
}

std::vector<size_t> TreeOrder(const std::vector<Arrival>& arrivals, std::vector<Layer>& layers) {
  CDisplayLayerOrder order;
  CMaskCoverage masks;
  for (size_t i = 0; i < arrivals.size(); ++i) {
    const Arrival& a = arrivals[i];
    const bool masked = a.kind == Kind::kMask || (a.kind == Kind::kPlain && masks.Covers(a.depth));
    order.Add(a.depth, &layers[i], masked, a.kind == Kind::kPlain);
    if (a.kind == Kind::kMask) masks.AddMask(a.depth, a.clipDepth);
  }
  std::vector<size_t> indices;
  for (Layer* layer : order.Layers()) indices.push_back(size_t(layer - layers.data()));
  EXPECT_EQ(order.Size(), arrivals.size());
  return indices;
}

TEST(DisplayLayerOrder, MatchesAPlainWalkWhateverOrderTheDepthsArriveIn) {
  std::mt19937 rng(37);
  const struct {
    const char* name;
    int maskPercent;
    int placeObjectPercent;
    bool decreasing;
  } scenarios[] = {{"no masks, decreasing", 0, 0, true},
                   {"no masks, shuffled", 0, 10, false},
                   {"masks, decreasing", 10, 10, true},
                   {"masks, shuffled", 15, 15, false},
                   {"mostly masks", 60, 5, false}};
  for (const auto& s : scenarios) {
    SCOPED_TRACE(s.name);
    for (int round = 0; round < 20; ++round) {
      const size_t count = 1 + rng() % 300;
      std::vector<uint32_t> depths(count);
      std::iota(depths.begin(), depths.end(), uint32_t(rng() % 3));  // depth 0 included at times
      for (uint32_t& d : depths) d = d * 3 + rng() % 3;
      if (s.decreasing) {
        std::reverse(depths.begin(), depths.end());
      } else {
        std::shuffle(depths.begin(), depths.end(), rng);
      }
      std::vector<Arrival> arrivals;
      for (uint32_t depth : depths) {
        const int roll = int(rng() % 100);
        const Kind kind = roll < s.maskPercent                          ? Kind::kMask
                          : roll < s.maskPercent + s.placeObjectPercent ? Kind::kPlaceObject
                                                                        : Kind::kPlain;
        // Clip depths at, below and above the mask's own depth, up to the largest.
        const uint32_t clip = rng() % 4 == 0 ? depth - std::min<uint32_t>(depth, rng() % 3)
                                             : std::min<uint32_t>(0xFFFF, depth + rng() % 60);
        arrivals.push_back({depth, kind, clip});
      }
      std::vector<Layer> layers(count);
      ASSERT_EQ(TreeOrder(arrivals, layers), WalkOrder(arrivals)) << "round " << round;
    }
  }
}

TEST(DisplayLayerOrder, MasksCoverTheDepthsAboveThemUpToTheirClipDepth) {
  CMaskCoverage masks;
  EXPECT_FALSE(masks.Covers(5));
  masks.AddMask(10, 20);
  masks.AddMask(15, 30);
  masks.AddMask(40, 40);          // covers nothing
  masks.AddMask(0xFFFE, 0xFFFF);  // the top depth
  const std::pair<uint32_t, bool> cases[] = {{10, false}, {11, true},      {20, true},
                                             {30, true},  {31, false},     {40, false},
                                             {41, false}, {0xFFFE, false}, {0xFFFF, true}};
  for (const auto& [depth, covered] : cases) EXPECT_EQ(masks.Covers(depth), covered) << depth;
}

}  // namespace
