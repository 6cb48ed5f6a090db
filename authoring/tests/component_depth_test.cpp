// Deep and heavy drawings from component files: graphics nested deeper than a drawing goes are
// refused with the damaged-file message, the deepest accepted nesting imports and draws on a small
// stack, and one shape of long curves placed many times stays within one drawing's budget.
#include <gtest/gtest.h>

#include <string>

#include "authoring/element_geometry.h"
#include "authoring/movie.h"
#include "authoring/tests/component_makers.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/largest_allocation.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_costs.h"

namespace {
using namespace authoring_test;
using M = ComponentMaker;

// How graphic i names graphic i + 1: by the first unit of its element, or by the second after a
// shape (the drawing follows both).
enum class Through { kFirstUnit, kSecondUnit };

// Graphic i places graphic i + 1, the last one a shape; the top item is graphic 1.
Bytes NestedGraphics(int depth, Through through = Through::kFirstUnit) {
  M m(kUnitGraphic, 1);
  m.Add(M::kShapes, MakeShape(1, 0, 0, 1, {{10, 10, 10, 10}}));
  for (int i = 1; i <= depth; ++i) {
    const bool last = i == depth;
    std::vector<std::pair<int32_t, int32_t>> units{{last ? kUnitShape : kUnitGraphic, last ? 1 : i + 1}};
    if (through == Through::kSecondUnit && !last) units.insert(units.begin(), {kUnitShape, 1});
    m.Add(M::kGraphics, MakeGraphic(i, {MakeElement(1, units)}));
  }
  return m.File();
}

// The top item places one graphic `placements` times; that graphic is nested `depth` deep, one
// placement a level, down to a one-edge shape.
Bytes DeepFan(int depth, int placements) {
  M m(kUnitGraphic, 1);
  m.Add(M::kShapes, MakeShape(1, 0, 0, 1, {{10, 10, 10, 10}}));
  for (int i = 2; i <= depth; ++i)
    m.Add(M::kGraphics, MakeGraphic(i, {MakeElement(1, {{kUnitGraphic, i + 1}})}));
  m.Add(M::kGraphics, MakeGraphic(depth + 1, {MakeElement(1, {{kUnitShape, 1}})}));
  std::vector<CSymbol*> placed;
  for (int i = 1; i <= placements; ++i) placed.push_back(MakeElement(i, {{kUnitGraphic, 2}}));
  m.Add(M::kGraphics, MakeGraphic(1, placed));
  return m.File();
}

struct Drawn {
  int imported = 0;
  int records = 0;
  int64_t points = 0;
  std::vector<std::string> messages;
};

// Imports the file and draws its top item, on a thread with a small stack.
Drawn DrawOnSmallStack(const Bytes& file, const char* name) {
  const auto path = (zentrix::testing::OutputDir() / name).string();
  zentrix::testing::WriteFile(path, file);
  Drawn out;
  zentrix::ui::ScriptedResponder boxes;
  testing::RunOnSmallStack([&] {
    CMovie movie;
    int32_t kind = 0;
    int32_t id = 0;
    out.imported = movie.ImportComponent(path.c_str(), &kind, &id);
    if (!out.imported) return;
    CSymbol placed;
    placed.AddUnit(kind, id);
    CDDrawRecord* records = nullptr;
    placed.BuildDrawRecords(&records, nullptr, &movie);
    for (const CDDrawRecord* r = records; r; r = r->next) {
      ++out.records;
      for (const CDEdgeRecord* e = r->edges; e; e = e->next)
        out.points += static_cast<int64_t>(e->points.size());
    }
    DeleteDrawRecordList(records);
  });
  out.messages = boxes.Texts();
  return out;
}

TEST(ComponentDepth, DeepestAcceptedNestingDrawsOnASmallStack) {
  for (Through through : {Through::kFirstUnit, Through::kSecondUnit}) {
    const bool second = through == Through::kSecondUnit;
    SCOPED_TRACE(second ? "second units" : "first units");
    const Drawn drawn = DrawOnSmallStack(NestedGraphics(kMaxDrawingNesting, through), "deepest.kqz");
    EXPECT_EQ(drawn.imported, 1);
    // The shape at the bottom is drawn, and through second units the shape of every graphic above.
    EXPECT_EQ(drawn.records, second ? kMaxDrawingNesting : 1);
    EXPECT_TRUE(drawn.messages.empty());
  }
}

// Chains through first units or through second units alike: the import measures every unit the
// drawing follows, so a chain the drawing would cut is refused when it is read, never drawn short.
TEST(ComponentDepth, NestingPastTheDrawingIsRefusedAsDamaged) {
  for (Through through : {Through::kFirstUnit, Through::kSecondUnit}) {
    for (int depth : {kMaxDrawingNesting + 1, 100, 10000}) {
      SCOPED_TRACE(through == Through::kSecondUnit ? "second units" : "first units");
      const Drawn drawn = DrawOnSmallStack(NestedGraphics(depth, through), "too_deep.kqz");
      EXPECT_EQ(drawn.imported, 0) << depth;
      ASSERT_EQ(drawn.messages.size(), 1u) << depth;
      EXPECT_NE(drawn.messages[0].find("too_deep.kqz"), std::string::npos) << drawn.messages[0];
      EXPECT_NE(drawn.messages[0].find("nested more than " + std::to_string(kMaxDrawingNesting) + " deep"),
                std::string::npos)
          << drawn.messages[0];
    }
  }
}

// A graphic made in the movie around the deepest chain a file may hold is nested one deeper: its
// export is refused for the reason its import would be, and no file is written. Each export that
// is made imports again.
TEST(ComponentDepth, AnExportNestedPastTheDrawingIsRefusedAsItsImportWouldBe) {
  const auto chain = (zentrix::testing::OutputDir() / "deepest_chain.kqz").string();
  zentrix::testing::WriteFile(chain, NestedGraphics(kMaxDrawingNesting, Through::kSecondUnit));
  struct Case {
    int wrappers;  // graphics made in the movie, each placing the one below
    bool exported;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
    SCOPED_TRACE(c.wrappers);
    zentrix::ui::ScriptedResponder boxes;
    CMovie movie;
    int32_t kind = 0, id = 0;
    ASSERT_EQ(movie.ImportComponent(chain.c_str(), &kind, &id), 1);
    for (int w = 0; w < c.wrappers; ++w) {
      CCyObject* wrapper = movie.AddSymbol(kTimelineGraphic, CString());
      auto* element = new CSymbol;
      element->AddUnit(kind, id);
      wrapper->layers->frames->AddElement(element, &movie);
      kind = kUnitGraphic, id = wrapper->id;
    }
    const CString item = movie.GetItemName(kind, id);
    const auto path = zentrix::testing::OutputDir() / ("wrapped_" + std::to_string(c.wrappers) + ".kqz");
    std::filesystem::remove(path);
    EXPECT_EQ(movie.ExportComponent(path.string().c_str(), kind, id), c.exported ? 1 : 0);
    if (!c.exported) {
      EXPECT_FALSE(std::filesystem::exists(path));
      ASSERT_EQ(boxes.Texts().size(), 1u);
      const std::string told = boxes.Texts()[0];
      EXPECT_NE(told.find("nested more than " + std::to_string(kMaxDrawingNesting) + " deep"),
                std::string::npos)
          << told;
      EXPECT_NE(told.find(item.GetString()), std::string::npos) << told;
      continue;
    }
    EXPECT_TRUE(boxes.Texts().empty());
    CMovie again;
    EXPECT_EQ(again.ImportComponent(path.string().c_str(), nullptr, nullptr), 1);
  }
}

// The top item places one graphic many times; that graphic is nested `depth` deep, one placement a
// level, down to a one-edge shape. Each placement's record is made once and handed up the levels.
TEST(ComponentDepth, ManyPlacementsNestedDeepAreDrawnWhole) {
  constexpr int kPlacements = 2000;
  for (int depth : {10, 30}) {
    SCOPED_TRACE(depth);
    const Drawn drawn = DrawOnSmallStack(DeepFan(depth, kPlacements), "deep_fan.kqz");
    ASSERT_EQ(drawn.imported, 1);
    EXPECT_EQ(drawn.records, kPlacements);
    EXPECT_TRUE(drawn.messages.empty()) << drawn.messages.front();
  }
}

// Timelines that place themselves through one another end the walk; nothing is refused for it.
TEST(ComponentDepth, TimelinesPlacingEachOtherAreDrawnOnce) {
  M m(kUnitGraphic, 1);
  m.Add(M::kShapes, MakeShape(1, 0, 0, 1, {{10, 10, 10, 10}}));
  m.Add(M::kGraphics,
        MakeGraphic(1, {MakeElement(1, {{kUnitGraphic, 2}}), MakeElement(2, {{kUnitShape, 1}})}));
  m.Add(M::kGraphics, MakeGraphic(2, {MakeElement(1, {{kUnitGraphic, 1}})}));
  const Drawn drawn = DrawOnSmallStack(m.File(), "cycle.kqz");
  EXPECT_EQ(drawn.imported, 1);
  EXPECT_EQ(drawn.records, 1);
}

// A shape of 1,100 curves each long enough to flatten into thousands of points, placed three times:
// the drawing of the top item holds no more points than one drawing's budget (an edge past it
// keeps its two ends while they fit), and the user is told of what is left out.
TEST(ComponentDepth, FlattenedPointsAreBoundedForTheWholeDrawing) {
  constexpr int kCurves = 1100;
  constexpr int kPlacements = 3;
  std::vector<EdgeSpec> edges;
  for (int i = 0; i < kCurves; ++i) {
    const double x = i % 2 ? 0 : 5000;
    edges.push_back({x, 0, 2500, 3000});
  }
  M m(kUnitGraphic, 1);
  m.Add(M::kShapes, MakeShape(1, 0, 0, 1, edges));
  std::vector<CSymbol*> placements;
  for (int i = 1; i <= kPlacements; ++i) placements.push_back(MakeElement(i, {{kUnitShape, 1}}));
  m.Add(M::kGraphics, MakeGraphic(1, placements));
  const Drawn drawn = DrawOnSmallStack(m.File(), "long_curves.kqz");
  ASSERT_EQ(drawn.imported, 1);
  // The first placement flattens as many points as one drawing holds; what follows it is left out.
  EXPECT_GE(drawn.records, 1);
  EXPECT_LE(drawn.records, kPlacements);
  constexpr int64_t kBudgetPoints = kMaxDrawingBytes / kDrawPointCost;
  EXPECT_LE(drawn.points, kBudgetPoints + 2 * kCurves * kPlacements);
  EXPECT_GT(drawn.points, kBudgetPoints / 2);
  // What the drawing left out, the user is told, naming the item.
  ASSERT_EQ(drawn.messages.size(), 1u);
  EXPECT_NE(drawn.messages[0].find("Part of the drawing of \"Top\" is not shown"), std::string::npos)
      << drawn.messages[0];
}

// The top item places a graphic 30 deep 8,000 times: each placement's levels are made and dropped
// in turn, so the drawing holds little at once, and what it makes stops near its budget: the
// placements past it are left out, and the user is told which item is cut.
TEST(ComponentDepth, ManyPlacementsPastTheBudgetAreCutAndTheItemNamed) {
  constexpr int kPlacements = 8000;
  constexpr int kDepth = 30;
  const Bytes file = DeepFan(kDepth, kPlacements);
  Drawn drawn;
  const auto made =
      zentrix::testing::AllocationsDuring([&] { drawn = DrawOnSmallStack(file, "deep_fan_cut.kqz"); });
  ASSERT_EQ(drawn.imported, 1);
  EXPECT_GT(drawn.records, kPlacements / 4);
  EXPECT_LT(drawn.records, kPlacements);
  // The import and the drawing together (0 where the build cannot count).
  EXPECT_LT(made.total, std::size_t{2} * kMaxDrawingBytes);
  EXPECT_LT(made.peak, std::size_t{kMaxDrawingBytes} / 2);
  ASSERT_EQ(drawn.messages.size(), 1u);
  EXPECT_NE(drawn.messages[0].find("Part of the drawing of \"Top\" is not shown"), std::string::npos)
      << drawn.messages[0];
}

}  // namespace
