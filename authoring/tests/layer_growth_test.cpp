// Growth of adding layers at the end of a timeline one by one, as the timeline edits do. Each add
// walked the list to its last layer and renumbered every layer: n adds cost n squared. The layers
// changed by hand in between (linked in at either end, the last one deleted) must still come out in
// order, numbered 1, 2, 3 ...
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "authoring/project.h"
#include "authoring/timeline.h"
#include "platform/testing/growth_check.h"

namespace layer_growth {
using testing::GrowthCase;

struct Adding {
  const char* name;
  // Adds the i-th layer at the end; the layer added.
  std::function<CLayer*(CCyObject&, int)> add;
  // Changes the timeline by hand once, halfway (nothing when null).
  std::function<void(CCyObject&)> meddle;
};

CLayer* Append(CCyObject& t, int) {
  return t.AppendLayer();
}

CLayer* NewLayer(CCyObject& t) {
  auto* layer = new CLayer;
  layer->id = static_cast<int32_t>(t.nextLayerId++);
  return layer;
}

const Adding kAdding[] = {
    {"layers appended one by one", &Append, nullptr},
    {"layers added one by one",
     [](CCyObject& t, int i) {
       CLayer* layer = NewLayer(t);
       layer->position = i + 2;  // after the first layer
       t.AddLayer(layer);
       return layer;
     },
     nullptr},
    {"layers appended with one linked in by hand at the head", &Append,
     [](CCyObject& t) {
       CLayer* layer = NewLayer(t);
       layer->next = t.layers;
       t.layers = layer;
     }},
    {"layers appended with one linked in by hand at the end", &Append,
     [](CCyObject& t) { t.LastLayer()->next = NewLayer(t); }},
    {"layers appended with the last one deleted", &Append,
     [](CCyObject& t) { ASSERT_EQ(t.DeleteLayer(t.LastLayer()->id), 0); }},
    {"layers appended with one added unnumbered", &Append, [](CCyObject& t) { t.AddLayer(NewLayer(t)); }},
};

std::vector<GrowthCase> Cases() {
  std::vector<GrowthCase> cases;
  for (const Adding& a : kAdding) {
    cases.push_back({a.name, 1000, [](std::size_t n) { return std::to_string(n); },
                     [&a](const std::string& input) {
                       // A timeline no one edits: each new layer takes one frame.
                       ASSERT_EQ(TheProject().GetCurrentMovie(), nullptr);
                       const int n = std::atoi(input.c_str());
                       CCyObject timeline;
                       timeline.CreateFirstLayer(false);
                       CLayer* added = nullptr;
                       for (int i = 0; i < n; ++i) {
                         if (i == n / 2 && a.meddle) a.meddle(timeline);
                         added = a.add(timeline, i);
                         ASSERT_NE(added, nullptr);
                       }
                       const int count = timeline.CountLayers();
                       ASSERT_GE(count, n);
                       int32_t position = 1;
                       const CLayer* last = nullptr;
                       for (const CLayer* l = timeline.layers; l; l = l->next) {
                         ASSERT_EQ(l->position, position++) << "layer " << l->id << " of " << count;
                         last = l;
                       }
                       EXPECT_EQ(last, added);
                       EXPECT_EQ(timeline.LastLayer(), added);
                     }});
  }
  return cases;
}

class LayerGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(LayerGrowth, GrowsLinearly) {
  ::testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Timeline, LayerGrowth, ::testing::ValuesIn(Cases()), ::testing::GrowthCaseName);

}  // namespace layer_growth
