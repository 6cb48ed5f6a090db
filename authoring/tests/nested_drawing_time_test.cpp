// The time of a drawing nested many levels deep: the records a nested timeline's drawing makes are
// handed up through every level above it, and each level walks them. One drawing's making and
// walks together stay within its budget, so a drawing cut at its budget takes about the same time
// whether its chain of timelines is a few levels deep or many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/draw_record_count.h"
#include "authoring/tests/heavy_graphics.h"
#include "platform/testing/growth_check.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/drawing_budget.h"

namespace {

// Edges of the shape at the bottom of a chain: some 20 MB drawn, so that eight of them pass a
// drawing's budget.
constexpr int kLeafEdges = 60000;

// The chain: `depth` graphics, each placing the next twice, the last showing the shape of
// kLeafEdges edges. Answers the graphics, the top first.
std::vector<CCyObject*> DoublingChain(TwoGraphics& m, int depth) {
  const int32_t shape = m.movie->AddShape(ShapeOfEdges(kLeafEdges));
  std::vector<CCyObject*> chain;
  for (int i = 0; i < depth; ++i) chain.push_back(m.movie->AddSymbol(kTimelineGraphic, CString()));
  m.Place(chain.back(), {{kUnitShape, shape}});
  for (int i = 0; i + 1 < depth; ++i) {
    for (int twice = 0; twice < 2; ++twice) m.Place(chain[i], {{kUnitGraphic, chain[i + 1]->id}});
  }
  return chain;
}

// Both depths are cut at the budget; the deeper walked a budget's worth of records once more at
// every level it has past the shallower (16 levels: more than 4 times the time).
constexpr int kShallow = 4;
constexpr int kDeep = 20;
constexpr double kTimeRatioLimit = 2.5;

// The least CPU time of two drawings of the top graphic of a chain `depth` deep, and the warnings
// the user was told of the last.
double DrawingSeconds(int depth, std::vector<std::string>& told) {
  double best = 1e300;
  for (int run = 0; run < 2; ++run) {
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    const std::vector<CCyObject*> chain = DoublingChain(m, depth);
    CSymbol placed;
    placed.AddUnit(kUnitGraphic, chain.front()->id);
    CDDrawRecord* made = nullptr;
    const double start = testing::ThreadCpuSeconds();
    placed.BuildDrawRecords(&made, nullptr, m.movie.get());
    best = std::min(best, testing::ThreadCpuSeconds() - start);
    EXPECT_GT(CountRecords(made), 0);
    DeleteDrawRecordList(made);
    told = boxes.Texts();
  }
  return best;
}

TEST(NestedDrawingTime, OneDrawingTakesOneBudgetWhateverTheDepthAndTellsTheCut) {
  std::vector<std::string> toldShallow;
  std::vector<std::string> toldDeep;
  const double shallow = std::max(DrawingSeconds(kShallow, toldShallow), 1e-3);
  const double deep = DrawingSeconds(kDeep, toldDeep);
  std::printf("%d deep: %.3f s, %d deep: %.3f s (ratio %.2f)\n", kShallow, shallow, kDeep, deep,
              deep / shallow);
  EXPECT_LT(deep / shallow, kTimeRatioLimit);
  for (const auto* told : {&toldShallow, &toldDeep}) {
    ASSERT_EQ(told->size(), 1u);
    EXPECT_NE(told->front().find("it would make more than the"), std::string::npos) << told->front();
  }
}

}  // namespace
