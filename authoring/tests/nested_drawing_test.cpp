// Drawings of timelines placed in timelines: a timeline that places itself, directly or through
// another, is drawn once on every road that builds a drawing, reads of the drawings afterwards find
// live drawings, and the user is told that part of the drawing is left out. Drawings that would
// make far more than their files hold (nested placements, many-contour texts, picture units) stop
// at one drawing's budget, and the user is told.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/element_geometry.h"
#include "authoring/item_drawing.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/draw_record_count.h"
#include "authoring/tests/heavy_graphics.h"
#include "authoring/tests/rectangle_shape.h"
#include "authoring/text.h"
#include "platform/gdi/dc.h"
#include "platform/testing/heap_in_use.h"
#include "platform/testing/largest_allocation.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

namespace {

// Every read of the timeline's drawings: painted, each layer painted, hit, bounded, region tree.
void ReadDrawings(CCyObject& timeline) {
  CDC dc(40, 40);
  timeline.DrawElements(&dc);
  for (const CLayer* l = timeline.layers; l; l = l->next) l->Draw(&dc, nullptr);
  timeline.HitTest(10, 0);
  double box[4] = {};
  timeline.GetDrawingBounds(box);
  timeline.RebuildRegionTree();
}

// Roads that draw G for a caller, or the element's records, each answering how many records it
// handed over.
int CollectGsOutlines(TwoGraphics& m) {
  CDDrawRecord* chain = nullptr;
  double box[4] = {};
  int width = 0;
  CRegionNode* tree = nullptr;
  m.g->CollectOutlines(&chain, box, &width, &tree, m.movie.get());
  const int records = CountRecords(chain);
  DeleteDrawRecordList(chain);
  DeleteRegionNodeList(tree);
  return records;
}
int GsRecords(TwoGraphics& m) {
  CDDrawRecord* records = nullptr;
  double box[4] = {};
  int width = 0;
  CRegionNode* groups = nullptr;
  GetSymbolDrawRecords(kUnitGraphic, m.g->id, 0, 0, &records, box, &width, &groups, m.movie.get());
  const int count = CountRecords(records);
  DeleteDrawRecordList(records);
  DeleteRegionNodeList(groups);
  return count;
}
int ElementRecords(TwoGraphics& m, CSymbol& e) {
  CDDrawRecord* records = nullptr;
  e.BuildDrawRecords(&records, nullptr, m.movie.get());
  const int count = CountRecords(records);
  DeleteDrawRecordList(records);
  return count;
}

// G places itself (or H, which places G) through an element beside its rectangle, with the units
// in either order; every road that builds G's drawing, or the drawing of the element alone.
TEST(SelfPlacingTimelines, EveryRoadThatBuildsDrawsTheTimelineOnceAndTellsTheUser) {
  struct Placement {
    const char* name;
    bool throughH;
    bool timelineFirst;
  };
  const Placement placements[] = {
      {"G places itself, timeline unit second", false, false},
      {"G places itself, timeline unit first", false, true},
      {"G and H place each other, timeline unit second", true, false},
      {"G and H place each other, timeline unit first", true, true},
  };
  struct Road {
    const char* name;
    std::function<void(TwoGraphics&, CSymbol&)> build;
  };
  const Road roads[] = {
      {"RebuildLayers", [](TwoGraphics& m, CSymbol&) { m.g->RebuildLayers(1, false, 0, m.movie.get()); }},
      {"RebuildLayers at the origin",
       [](TwoGraphics& m, CSymbol&) { m.g->RebuildLayers(1, false, 1, m.movie.get()); }},
      {"RefreshNestedSymbols", [](TwoGraphics& m, CSymbol&) { m.g->RefreshNestedSymbols(*m.movie); }},
      {"RefreshAllNestedSymbols", [](TwoGraphics& m, CSymbol&) { m.movie->RefreshAllNestedSymbols(); }},
      {"CollectOutlines", [](TwoGraphics& m, CSymbol&) { CollectGsOutlines(m); }},
      {"the element's drawing",
       [](TwoGraphics& m, CSymbol& e) {
         const double view[5] = {0, 0, 0, 0, 1};
         e.GetDDraw(view, 0, false, m.movie.get());
       }},
      {"the element's records", [](TwoGraphics& m, CSymbol& e) { ElementRecords(m, e); }},
      {"the graphic's records", [](TwoGraphics& m, CSymbol&) { GsRecords(m); }},
  };
  for (const Placement& p : placements) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(p.name) + " / " + road.name);
      zentrix::ui::ScriptedResponder boxes;
      TwoGraphics m;
      CCyObject* placed = p.throughH ? m.h : m.g;
      if (p.throughH) m.Place(m.h, {{kUnitGraphic, m.g->id}});
      const std::pair<int32_t, int32_t> timeline{kUnitGraphic, placed->id};
      const std::pair<int32_t, int32_t> shape{kUnitShape, m.shapeId};
      CSymbol* e =
          m.Place(m.g, p.timelineFirst ? std::vector{timeline, shape} : std::vector{shape, timeline});
      road.build(m, *e);
      ReadDrawings(*m.g);
      ReadDrawings(*m.h);
      // Built again and read, the element's drawing holds its own rectangle once and what G
      // draws besides itself once: G's rectangle, with H's when H is placed.
      CDDrawRecord* records = nullptr;
      e->BuildDrawRecords(&records, nullptr, m.movie.get());
      EXPECT_EQ(CountRecords(records), p.throughH ? 3 : 2);
      DeleteDrawRecordList(records);
      m.g->RebuildLayers(1, false, 0, m.movie.get());
      ReadDrawings(*m.g);
      EXPECT_FALSE(boxes.Texts().empty());
    }
  }
}

// Without a cycle nothing is left out and nothing is told: G places H twice beside its rectangle.
TEST(SelfPlacingTimelines, ATimelinePlacedTwiceWithoutACycleIsDrawnWholeWithoutAWord) {
  zentrix::ui::ScriptedResponder boxes;
  TwoGraphics m;
  CSymbol* e = m.Place(m.g, {{kUnitGraphic, m.h->id}, {kUnitGraphic, m.h->id}});
  m.g->RebuildLayers(1, false, 0, m.movie.get());
  ReadDrawings(*m.g);
  ASSERT_TRUE(e->drawing);
  EXPECT_EQ(CountRecords(e->drawing->records), 2);
  m.movie->RefreshAllNestedSymbols();
  CDDrawRecord* records = nullptr;
  double box[4] = {};
  int width = 0;
  CRegionNode* groups = nullptr;
  ASSERT_TRUE(
      GetSymbolDrawRecords(kUnitGraphic, m.g->id, 0, 0, &records, box, &width, &groups, m.movie.get()));
  EXPECT_EQ(CountRecords(records), 3);
  DeleteDrawRecordList(records);
  DeleteRegionNodeList(groups);
  EXPECT_TRUE(boxes.Texts().empty());
}

// ---- heavy drawings ----

// A text of one character whose outline is `contours` contours of one point each (a record each).
CDText* TextOfPointContours(int contours) {
  auto* text = new CDText;
  auto* ch = new CCharacter;
  ch->character[0] = 'A';
  for (int i = 0; i < contours; ++i) {
    ch->cubicPoints.push_back(CFPoint(i % 50, i / 50));
    ch->cubicFlags.push_back(kOutlineLine | 1);
  }
  text->characters = ch;
  text->right = 50;
  text->bottom = 50;
  return text;
}

// Graphics `depth` deep, each placing the next twice, the last a rectangle: the drawing of the
// first places 2^(depth - 1) rectangles from a file of a few kilobytes.
std::pair<int32_t, int32_t> PlacingTwice(TwoGraphics& m, int depth) {
  std::vector<CCyObject*> chain;
  for (int i = 0; i < depth; ++i) chain.push_back(m.movie->AddSymbol(kTimelineGraphic, CString()));
  m.Place(chain.back(), {{kUnitShape, m.shapeId}});
  for (int i = 0; i + 1 < depth; ++i) {
    for (int twice = 0; twice < 2; ++twice) m.Place(chain[i], {{kUnitGraphic, chain[i + 1]->id}});
  }
  return {kUnitGraphic, chain.front()->id};
}

struct Heavy {
  const char* name;
  bool cut;  // more than one drawing makes: cut short, and the user told
  // Fills the movie; answers the (element kind, id) of the item to draw.
  std::function<std::pair<int32_t, int32_t>(TwoGraphics&)> make;
};

// Each row made from 0.5 to 1 GB and more (from files of a few kilobytes, and many times that at a
// few more levels or placements): a nested drawing held its placements' records once more at every
// level, and texts and pictures were not charged. A drawing now makes what it shows once, and
// stops near its budget, saying so, when that is more. The records handed up a nested drawing's
// levels are charged once, where they are made: 14 levels of two placements fit (some 50 MB).
std::vector<Heavy> HeavyRows() {
  return {
      {"graphics 14 deep, each placing the next twice", false,
       [](TwoGraphics& m) { return PlacingTwice(m, 14); }},
      {"graphics 18 deep, each placing the next twice", true,
       [](TwoGraphics& m) { return PlacingTwice(m, 18); }},
      {"a text of 1,000 one-point contours placed 400 times", true,
       [](TwoGraphics& m) {
         const int32_t text = m.movie->AddText(TextOfPointContours(1000));
         CCyObject* g = m.movie->AddSymbol(kTimelineGraphic, CString());
         for (int i = 0; i < 400; ++i) m.Place(g, {{kUnitText, text}});
         return std::pair{kUnitGraphic, g->id};
       }},
      {"an element of 200,000 picture units", true,
       [](TwoGraphics& m) {
         CCyObject* g = m.movie->AddSymbol(kTimelineGraphic, CString());
         m.Place(g, std::vector<std::pair<int32_t, int32_t>>(200000, {kUnitImage, 1}));
         return std::pair{kUnitGraphic, g->id};
       }},
  };
}

TEST(HeavyDrawings, StopNearOneDrawingsBudgetAndTellTheUser) {
  for (const Heavy& row : HeavyRows()) {
    SCOPED_TRACE(row.name);
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    const auto [kind, id] = row.make(m);
    CSymbol placed;
    placed.AddUnit(kind, id);
    int records = 0;
    const auto draw = [&] {
      CDDrawRecord* made = nullptr;
      placed.BuildDrawRecords(&made, nullptr, m.movie.get());
      records = CountRecords(made);
      DeleteDrawRecordList(made);
    };
    const auto allocated = zentrix::testing::AllocationsDuring(draw);
    EXPECT_GT(records, 0);
    // Every block the drawing allocated, freed since or not, and the most it held at once (0 where
    // the build cannot count).
    EXPECT_LT(allocated.total, std::size_t{2} * kMaxDrawingBytes);
    EXPECT_LT(allocated.peak, std::size_t{kMaxDrawingBytes} * 5 / 4);
    ASSERT_EQ(boxes.Texts().size(), row.cut ? 1u : 0u);
    if (row.cut) {
      // The item drawn is named.
      const CCyObject* item = m.movie->FindTimeline(ElementKindToTimelineKind(kind), id);
      ASSERT_NE(item, nullptr);
      EXPECT_NE(boxes.Texts()[0].find("Part of the drawing of \"" + item->name.str() + "\" is not shown"),
                std::string::npos)
          << boxes.Texts()[0];
    }
  }
}

// A drawing stopped by its budget tells what the budget counts: everything the drawing made over its
// course, freed again or not. Graphics each placing the next twice down to an empty shape hold
// little at any one time while they make past the budget in all; the message said the drawing
// would "use" the budget, which it never held.
TEST(HeavyDrawings, TheBudgetsMessageSaysWhatItCounted) {
  zentrix::ui::ScriptedResponder boxes;
  TwoGraphics m;
  const int32_t empty = m.movie->AddShape(new CGShape);
  std::vector<CCyObject*> chain;
  for (int i = 0; i < 24; ++i) chain.push_back(m.movie->AddSymbol(kTimelineGraphic, CString()));
  m.Place(chain.back(), {{kUnitShape, empty}});
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    for (int twice = 0; twice < 2; ++twice) m.Place(chain[i], {{kUnitGraphic, chain[i + 1]->id}});
  }
  CSymbol placed;
  placed.AddUnit(kUnitGraphic, chain.front()->id);
  const auto made = zentrix::testing::AllocationsDuring([&] {
    CDDrawRecord* records = nullptr;
    placed.BuildDrawRecords(&records, nullptr, m.movie.get());
    DeleteDrawRecordList(records);
  });
  ASSERT_EQ(boxes.Texts().size(), 1u);
  const std::string told = boxes.Texts()[0];
  // What the message names is what the drawing made in all (0 where the build cannot count).
  if (made.total > 0) {
    EXPECT_GT(made.total, static_cast<std::size_t>(kMaxDrawingBytes) / 2);
  }
  EXPECT_NE(told.find(std::to_string(kMaxDrawingBytes >> 20) + " MB one drawing may make in all"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("also what it frees again"), std::string::npos) << told;
}

// The same rows drawn by the roads that rebuild a timeline's layers: each stays near one budget,
// and the refresh of every timeline of the movie, a budget a timeline, near the movie's room.
TEST(HeavyDrawings, RebuildRoadsStopNearOneDrawingsBudget) {
  struct Road {
    const char* name;
    std::function<void(CMovie&, CCyObject&)> draw;
    int64_t bound;  // what the road may make in all
  };
  const Road roads[] = {
      {"RebuildLayers",
       [](CMovie& movie, CCyObject& t) {
         t.RebuildLayers(1, false, 0, &movie);
         t.DropLayerDrawings();
       },
       kMaxDrawingBytes},
      {"RefreshNestedSymbols", [](CMovie& movie, CCyObject& t) { t.RefreshNestedSymbols(movie); },
       kMaxDrawingBytes},
      {"RefreshAllNestedSymbols", [](CMovie& movie, CCyObject&) { movie.RefreshAllNestedSymbols(); },
       kMaxDrawingCacheBytes},
  };
  for (const Heavy& row : HeavyRows()) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(row.name) + ", " + road.name);
      zentrix::ui::ScriptedResponder boxes;
      TwoGraphics m;
      const auto [kind, id] = row.make(m);
      CCyObject* timeline = m.movie->FindTimeline(ElementKindToTimelineKind(kind), id);
      ASSERT_NE(timeline, nullptr);
      const auto made = zentrix::testing::AllocationsDuring([&] { road.draw(*m.movie, *timeline); });
      std::printf("%s, %s: %.1f MB\n", row.name, road.name, static_cast<double>(made.total) / 1e6);
      // Every block the drawing allocated, freed since or not, and the most it held at once (0
      // where the build cannot count).
      EXPECT_LT(made.total, 2 * static_cast<std::size_t>(road.bound));
      EXPECT_LT(made.peak, static_cast<std::size_t>(road.bound) * 5 / 4);
      EXPECT_LE(boxes.Texts().size(), 1u);
    }
  }
}

// Every timeline of a movie refreshed in one drawing, five of them each placing itself: the user is
// told once, the first items cut named and the others counted, not once an item.
TEST(HeavyDrawings, ManyItemsCutInOneDrawingAreToldOnceByName) {
  zentrix::ui::ScriptedResponder boxes;
  TwoGraphics m;
  for (int i = 0; i < 5; ++i) {
    CCyObject* g = m.movie->AddSymbol(kTimelineGraphic, CString(("Heavy " + std::to_string(i)).c_str()));
    m.Place(g, {{kUnitShape, m.shapeId}, {kUnitGraphic, g->id}});
  }
  m.movie->RefreshAllNestedSymbols();
  ASSERT_EQ(boxes.Texts().size(), 1u);
  const std::string told = boxes.Texts()[0];
  EXPECT_EQ(
      told.rfind("Parts of the 5 drawings of \"Heavy 0\", \"Heavy 1\", \"Heavy 2\" and 2 other items are not "
                 "shown: symbols in them place themselves",
                 0),
      0u)
      << told;
  EXPECT_EQ(told.find("Heavy 3"), std::string::npos) << told;
}

// `count` graphics, each of one element showing a shape of 2,000 edges `units` times (some 0.7 MB
// of drawing a unit, every graphic drawn whole alone), each placed once on the scene.
struct HeavyScene {
  HeavyScene(int count, int units) {
    const int32_t shape = m.movie->AddShape(ShapeOfEdges(kEdges));
    for (int i = 0; i < count; ++i) {
      CCyObject* g = m.movie->AddSymbol(kTimelineGraphic, CString(("Heavy " + std::to_string(i)).c_str()));
      m.Place(g, std::vector<std::pair<int32_t, int32_t>>(units, {kUnitShape, shape}));
      m.Place(m.movie->scenes, {{kUnitGraphic, g->id}});
      graphics.push_back(g);
    }
  }
  // One round of the roads that draw the scene and refresh every timeline.
  void Round() {
    m.movie->scenes->RebuildLayers(1, false, 0, nullptr);
    m.movie->RefreshAllNestedSymbols();
    m.movie->scenes->RefreshNestedSymbols(*m.movie);
  }
  static constexpr int kEdges = 2000;
  TwoGraphics m;
  std::vector<CCyObject*> graphics;
};

// The caches the elements of one movie keep for the next drawing are charged to the movie's room
// while they are kept. A scene placing graphics that are each whole alone is cut at one drawing's
// budget, but what the nested timelines' caches held from earlier rounds was charged to nobody: each
// round drew further and kept that too, until every graphic's caches were full, twice its drawing.
// 16 graphics held 0.86 GB after six rounds, and more after more (32 such graphics: 3 GB).
TEST(HeavyDrawings, TheCachesOfOneMovieStayWithinItsRoomWhateverTheRoundsAndTheGraphics) {
  // Bytes held after `rounds` rounds with `count` graphics.
  const auto heldAfter = [](int count, int rounds) {
    zentrix::ui::ScriptedResponder boxes;
    const std::size_t before = zentrix::testing::HeapInUse();
    HeavyScene s(count, 40);
    for (int i = 0; i < rounds; ++i) s.Round();
    const std::size_t held = zentrix::testing::HeapInUse() - before;
    std::printf("%d graphics, %d rounds: %.1f MB held\n", count, rounds, static_cast<double>(held) / 1e6);
    return held;
  };
  // The room counts what the drawings charge, a little under what the heap gives them.
  const std::size_t room = std::size_t{kMaxDrawingCacheBytes} * 5 / 4;
  const std::size_t few = heldAfter(2, 1);
  const std::size_t fewOften = heldAfter(2, 4);
  EXPECT_LE(fewOften, few + few / 10);
  EXPECT_LT(fewOften, room);
  // Eight times the graphics, each round drawing further: within the room.
  EXPECT_LT(heldAfter(16, 6), room);
}

// A drawing cut short is named in the warning, not the items drawn in it whose own drawings are
// whole, nor those refreshed after it in the same drawing of the movie, which found the budget gone.
// After the scene was drawn, the refresh of every timeline, the scene's first, named "Heavy 0",
// "Heavy 1" and the rest as partly not shown, though each drawn alone is whole.
TEST(HeavyDrawings, TheWarningNamesTheDrawingThatRanOut) {
  zentrix::ui::ScriptedResponder boxes;
  HeavyScene s(12, 40);
  const std::string sceneCut = "Part of the drawing of \"" + s.m.movie->scenes->name.str() +
                               "\" is not shown: it would make more than the";
  s.m.movie->scenes->RebuildLayers(1, false, 0, nullptr);
  s.m.movie->RefreshAllNestedSymbols();
  ASSERT_EQ(boxes.Texts().size(), 2u);
  for (const std::string& told : boxes.Texts()) {
    EXPECT_EQ(told.rfind(sceneCut, 0), 0u) << told;
    EXPECT_EQ(told.find("Heavy"), std::string::npos) << told;
  }
  // Each graphic drawn alone is whole, without a word.
  for (const CCyObject* g : {s.graphics.front(), s.graphics.back()}) {
    CSymbol placed;
    placed.AddUnit(kUnitGraphic, g->id);
    CDDrawRecord* made = nullptr;
    placed.BuildDrawRecords(&made, nullptr, s.m.movie.get());
    int edges = 0;
    for (const CDDrawRecord* r = made; r; r = r->next) edges += r->EdgeCount();
    DeleteDrawRecordList(made);
    EXPECT_EQ(edges, 40 * HeavyScene::kEdges);
  }
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

// Every timeline of a movie refreshed in one go, each within a budget of its own. They shared one:
// graphics each drawn whole alone (some 20 MB), the room far from full, had those after the first
// few cut, and the one that met the shared budget was named though its own drawing was whole. Only
// a graphic over its own budget is cut now, and named; the graphics after it are drawn whole.
TEST(HeavyDrawings, EachTimelineRefreshedWithTheMovieHasABudgetOfItsOwn) {
  constexpr int kLightUnits = 30;
  for (const bool heavyAmongThem : {false, true}) {
    SCOPED_TRACE(heavyAmongThem ? "eight graphics whole alone and one over its budget"
                                : "eight graphics whole alone");
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    const int32_t shape = m.movie->AddShape(ShapeOfEdges(HeavyScene::kEdges));
    std::vector<CCyObject*> light;
    for (int i = 0; i < 8; ++i) {
      if (i == 3 && heavyAmongThem) GraphicOfUnits(m, shape, "Heavy", 200);
      light.push_back(GraphicOfUnits(m, shape, "Light " + std::to_string(i), kLightUnits));
    }
    m.movie->RefreshAllNestedSymbols();
    for (CCyObject* g : light) {
      SCOPED_TRACE(g->name.str());
      EXPECT_EQ(KeptEdges(*g->layers->GetFrame(1)->elements), kLightUnits * HeavyScene::kEdges);
    }
    ASSERT_EQ(boxes.Texts().size(), heavyAmongThem ? 1u : 0u);
    if (!heavyAmongThem) continue;
    const std::string told = boxes.Texts()[0];
    EXPECT_EQ(told.rfind("Part of the drawing of \"Heavy\" is not shown: it would make more than the", 0), 0u)
        << told;
    EXPECT_EQ(told.find("the drawings this movie keeps"), std::string::npos) << told;
  }
}

// A drawing cut short for want of bytes was kept as if whole: every later drawing showed the cut
// picture until every cache was cleared. Drawn again (the stage painted anew), it is made again
// when a drawing could now make more than when it was cut, and comes out whole where it fits; drawn
// again with nothing changed, it is not made again, whole or cut.
TEST(HeavyDrawings, ACutDrawingIsMadeAgainOnlyWhenMoreFits) {
  const struct {
    const char* name;
    // Of the graphics the scene places, the first the one watched: the frame draws the elements
    // placed later first.
    std::vector<int> units;
    bool fillRoom;  // the movie's room held nearly full by other timelines' caches, first
    bool wholeAtLast;
  } cases[] = {
      {"cut where the scene's drawing ran out of budget", {60, 140}, false, true},
      {"cut where the movie's room ran out, the room then given back", {60}, true, true},
      {"over a budget of its own", {200}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    const int32_t shape = m.movie->AddShape(ShapeOfEdges(HeavyScene::kEdges));
    std::vector<CCyObject*> fillers;
    while (c.fillRoom && m.movie->drawingRoom->Held() < kMaxDrawingCacheBytes - (int64_t{24} << 20)) {
      fillers.push_back(GraphicOfUnits(m, shape, "Filler", 10));
      fillers.back()->RefreshNestedSymbols(*m.movie);
    }
    std::vector<CSymbol*> placed;
    for (int units : c.units)
      placed.push_back(m.Place(m.movie->scenes, {{kUnitGraphic, GraphicOfUnits(m, shape, "G", units)->id}}));
    CSymbol* watched = placed.front();
    const int whole = c.units.front() * HeavyScene::kEdges;
    CCyObject& scene = *m.movie->scenes;
    scene.RebuildLayers(1, false, 0, nullptr);
    ASSERT_LT(KeptEdges(*watched), whole);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    for (CCyObject* f : fillers) f->ClearElementCaches();
    scene.RebuildLayers(1, false, 0, nullptr);
    EXPECT_EQ(KeptEdges(*watched) == whole, c.wholeAtLast);
    const std::weak_ptr<CDDraw> kept = watched->drawing;
    scene.RebuildLayers(1, false, 0, nullptr);
    EXPECT_FALSE(kept.expired());
    EXPECT_EQ(KeptEdges(*watched) == whole, c.wholeAtLast);
    EXPECT_EQ(boxes.Texts().size(), 1u);  // told once, when it was cut
  }
}

// A chain deeper than a drawing goes (made in the movie, not read from a file, which would be
// refused) is drawn down to that depth and the user is told.
TEST(HeavyDrawings, NestingPastTheDrawingIsToldWhenItIsDrawn) {
  zentrix::ui::ScriptedResponder boxes;
  TwoGraphics m;
  std::vector<CCyObject*> chain;
  for (int i = 0; i < kMaxDrawingNesting + 8; ++i)
    chain.push_back(m.movie->AddSymbol(kTimelineGraphic, CString()));
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i + 1 < chain.size())
      m.Place(chain[i], {{kUnitShape, m.shapeId}, {kUnitGraphic, chain[i + 1]->id}});
    else
      m.Place(chain[i], {{kUnitShape, m.shapeId}});
  }
  CSymbol placed;
  placed.AddUnit(kUnitGraphic, chain.front()->id);
  CDDrawRecord* made = nullptr;
  placed.BuildDrawRecords(&made, nullptr, m.movie.get());
  EXPECT_EQ(CountRecords(made), kMaxDrawingNesting);
  DeleteDrawRecordList(made);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("nested deeper"), std::string::npos) << boxes.Texts()[0];
}

// ---- changes inside placed timelines ----

// What a drawing shows: its box, then each record's start, edges, line width and colour
// transforms, in order.
std::string Picture(const CDDraw& drawing) {
  std::string picture;
  const auto add = [&picture](double v) { picture += std::to_string(v) + " "; };
  for (double v : drawing.boxValues) add(v);
  for (const CDDrawRecord* r = drawing.records; r; r = r->next) {
    picture += "| ";
    add(r->geometry.startX);
    add(r->geometry.startY);
    add(r->EdgeCount());
    add(r->line.width);
    add(static_cast<double>(r->colourTransforms.size()));
  }
  return picture;
}

// The scene places H through E, H places G at (40, 0) and K through F; G, H and K each hold a
// 20 x 20 rectangle. Edits deep inside H or G: drawing the scene again showed E's picture from
// before the edit, kept as if nothing had changed (only deletes of definitions outdated it). Now
// E is drawn again and shows what a new drawing of it shows; F, which shows neither, keeps its
// drawing.
TEST(ChangesInsidePlacedTimelines, OutdateTheKeptDrawingsThatShowThemAndNoOther) {
  struct Nest {
    explicit Nest(TwoGraphics& m) : m(m) {
      k = m.movie->AddSymbol(kTimelineGraphic, CString("K"));
      m.Place(k, {{kUnitShape, m.shapeId}});
      m.Place(m.h, {{kUnitGraphic, m.g->id}})->positionX = 40;
      e = m.Place(scene, {{kUnitGraphic, m.h->id}});
      f = m.Place(scene, {{kUnitGraphic, k->id}});
      scene->margin = 0;
    }
    void Draw() { scene->RebuildLayers(1, false, 0, m.movie.get()); }
    // What a new drawing of E shows.
    std::string Fresh() const {
      const double view[5] = {scene->offsetX, scene->offsetY, scene->originX, scene->originY, scene->zoom};
      std::unique_ptr<CSymbol> copy(e->Clone());
      return Picture(*copy->GetDDraw(view, 0, false, m.movie.get()));
    }
    CSymbol* GsRectangle() const { return m.g->layers->GetFrame(1)->GetFirstElement(); }

    TwoGraphics& m;
    CCyObject* scene = m.movie->scenes;
    CCyObject* k = nullptr;
    CSymbol* e = nullptr;
    CSymbol* f = nullptr;
  };
  // A layer appended to G, holding a rectangle at (0, 30).
  const auto addLayer = [](Nest& n) {
    CLayer* layer = n.m.g->AppendLayer();
    auto* rectangle = new CSymbol;
    rectangle->AddUnit(kUnitShape, n.m.shapeId);
    rectangle->positionY = 30;
    n.m.g->AddElementToFrame(rectangle, layer->GetFrame(1));
  };
  const struct {
    const char* name;
    std::function<void(Nest&)> prepare;  // before the first drawing
    std::function<void(Nest&)> edit;
  } cases[] = {
      {"an element added to G", nullptr,
       [](Nest& n) {
         n.m.Place(n.m.g, {{kUnitShape, n.m.shapeId}});
       }},
      {"an element added to H", nullptr,
       [](Nest& n) {
         n.m.Place(n.m.h, {{kUnitShape, n.m.shapeId}});
       }},
      {"G's rectangle taken out", nullptr,
       [](Nest& n) { delete n.m.g->TakeElement(n.GsRectangle()->id, n.m.g->layers->GetFrame(1)); }},
      {"G's frame emptied", nullptr, [](Nest& n) { n.m.g->layers->GetFrame(1)->DeleteElements(); }},
      {"G's elements moved", nullptr, [](Nest& n) { n.m.g->layers->GetFrame(1)->MoveElements(15, 5); }},
      {"G's rectangle moved by hand", nullptr,
       [](Nest& n) {
         n.GsRectangle()->positionX += 15;
         n.GsRectangle()->InvalidateGeometry();
       }},
      {"G's rectangle restyled: its own shape given a wider line",
       [](Nest& n) {
         CGShape* own = Rectangle(20, 20, n.m.movie->lineStyles.FindOrAdd(2.0f, 0x112233, 100));
         n.GsRectangle()->units->definitionId = n.m.movie->AddShape(own);
       },
       [](Nest& n) {
         n.m.movie->FindShape(n.GsRectangle()->FirstDefinitionId())->lineId =
             n.m.movie->lineStyles.FindOrAdd(6.0f, 0x112233, 100);
         n.GsRectangle()->InvalidateGeometry();
       }},
      {"a layer of G holding a rectangle appended", nullptr, addLayer},
      {"G's second layer deleted", addLayer, [](Nest& n) { n.m.g->DeleteLayer(n.m.g->layers->next->id); }},
      {"G's second layer excluded", addLayer, [](Nest& n) { n.m.g->layers->next->ToggleExcluded(); }},
      {"a blank keyframe put before G's frame 1", nullptr,
       [](Nest& n) { n.m.g->layers->InsertFrameRun(1, 1, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    Nest n(m);
    if (c.prepare) c.prepare(n);
    n.Draw();
    ASSERT_TRUE(n.e->drawing && n.f->drawing);
    const std::string before = Picture(*n.e->drawing);
    ASSERT_EQ(before, n.Fresh());
    const std::weak_ptr<CDDraw> keptF = n.f->drawing;
    c.edit(n);
    const std::string expected = n.Fresh();
    ASSERT_NE(expected, before);
    n.Draw();
    ASSERT_TRUE(n.e->drawing);
    EXPECT_EQ(Picture(*n.e->drawing), expected);
    EXPECT_EQ(n.f->drawing, keptF.lock());
    EXPECT_TRUE(boxes.Texts().empty());
  }
}

// G's own stage drawn (its layers list its rectangle's kept drawing), then whatever draws G for an
// element that places it, or for a caller: G's element and layer caches were dropped, so G's stage
// painted nothing and had to be drawn again. They stay, and G's stage paints as it did.
TEST(PlacedTimelines, DrawingAPlacementKeepsTheGraphicsOwnStageDrawings) {
  const struct {
    const char* name;
    std::function<void(TwoGraphics&, CSymbol&)> draw;
  } roads[] = {
      {"the scene placing G drawn",
       [](TwoGraphics& m, CSymbol&) { m.movie->scenes->RebuildLayers(1, false, 0, m.movie.get()); }},
      {"the placing element's records",
       [](TwoGraphics& m, CSymbol& e) { EXPECT_EQ(ElementRecords(m, e), 1); }},
      {"H placing G drawn on its own stage",
       [](TwoGraphics& m, CSymbol&) {
         m.Place(m.h, {{kUnitGraphic, m.g->id}});
         m.h->RebuildLayers(1, false, 0, m.movie.get());
       }},
      {"G's outlines collected for a caller",
       [](TwoGraphics& m, CSymbol&) { EXPECT_EQ(CollectGsOutlines(m), 1); }},
      {"G's records for a caller", [](TwoGraphics& m, CSymbol&) { EXPECT_EQ(GsRecords(m), 1); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    CSymbol* placing = m.Place(m.movie->scenes, {{kUnitGraphic, m.g->id}});
    m.g->RebuildLayers(1, false, 0, m.movie.get());
    CSymbol* rectangle = m.g->layers->GetFrame(1)->GetFirstElement();
    const std::weak_ptr<CDDraw> own = rectangle->drawing;
    ASSERT_FALSE(own.expired());
    road.draw(m, *placing);
    EXPECT_EQ(rectangle->drawing, own.lock());
    ASSERT_EQ(m.g->layers->DrawnElements().size(), 1u);
    EXPECT_EQ(m.g->layers->DrawnElements()[0], own.lock().get());
    CDC dc(40, 40);
    m.g->DrawElements(&dc);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_TRUE(boxes.Texts().empty());
  }
}

// A drawing of movie A under way, an element drawn for a copy of it, B, in which the shape G and H
// show still exists (deleted from A since): the element's drawing looked the shape, or the graphic
// and the shape within it, up in A and showed nothing. It shows B's rectangle.
TEST(PlacedTimelines, ACopysElementDrawnInsideAnotherMoviesDrawingShowsTheCopysDefinitions) {
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> (*units)(const TwoGraphics&);
  } rows[] = {
      {"the shape",
       [](const TwoGraphics& m) {
         return std::vector{std::pair{kUnitShape, m.shapeId}};
       }},
      {"graphic G",
       [](const TwoGraphics& m) {
         return std::vector{std::pair{kUnitGraphic, m.g->id}};
       }},
      {"graphic H placing G",
       [](const TwoGraphics& m) {
         return std::vector{std::pair{kUnitGraphic, m.h->id}};
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    zentrix::ui::ScriptedResponder boxes;
    TwoGraphics m;
    DeleteElementList(m.h->layers->GetFrame(1)->elements);
    m.h->layers->GetFrame(1)->elements = nullptr;
    m.Place(m.h, {{kUnitGraphic, m.g->id}});
    std::unique_ptr<CMovie> copy(m.movie->Clone());
    ASSERT_EQ(m.movie->DeleteShape(m.shapeId), m.shapeId);
    CSymbol e;
    for (const auto& [kind, id] : row.units(m)) e.AddUnit(kind, id);
    const double view[5] = {0, 0, 0, 0, 1};
    const ItemDrawingScope drawingOfA(m.movie.get());
    const std::unique_ptr<CDDraw> drawing(e.BuildDDraw(view, 0, copy.get()));
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(CountRecords(drawing->records), 1);
  }
}

}  // namespace
