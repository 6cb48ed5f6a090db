// A copy of a movie is a movie of its own: the caches its drawings keep are charged to its own room,
// whichever movie is the project's current one while it is drawn, so that neither room is held past
// its bound by the drawings of the other.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/heavy_graphics.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/gizmo/ddraw.h"

namespace copied_movie_drawings {

constexpr int kCopiedEdges = 2000;  // of the shape the graphics show, some 0.7 MB of drawing a unit

// A movie (current in the project) whose scene places graphics of the heavy shape, drawn until its
// room holds `upTo` bytes.
struct FilledMovie {
  explicit FilledMovie(int64_t upTo) {
    while (m.movie->drawingRoom->Held() < upTo) {
      CCyObject* g = GraphicOfUnits(m, heavy, "Filler " + std::to_string(graphics.size()), 10);
      graphics.push_back(g->id);
      m.Place(m.movie->scenes, {{kUnitGraphic, g->id}});
      g->RefreshNestedSymbols(*m.movie);
    }
  }
  zentrix::ui::ScriptedResponder boxes;
  TwoGraphics m;
  const int32_t heavy = m.movie->AddShape(ShapeOfEdges(kCopiedEdges));
  std::vector<int32_t> graphics;
};

// The first element of frame 1 of the movie's timeline `id`.
CSymbol* FirstElementOf(const CMovie& movie, int32_t id) {
  const CCyObject* t = movie.FindTimelineById(id);
  return t && t->layers && t->layers->GetFrame(1) ? t->layers->GetFrame(1)->elements : nullptr;
}

// Every road that draws a copy of the movie, taken while the original is current: the copy's room
// is charged what its caches hold, the original's is left as it was.
TEST(CopiedMovieDrawings, ChargeTheCopysOwnRoomOnEveryRoad) {
  const struct {
    const char* name;
    std::function<void(CMovie&, int32_t)> draw;
  } roads[] = {
      {"every timeline refreshed", [](CMovie& copy, int32_t) { copy.RefreshAllNestedSymbols(); }},
      {"the scene's layers rebuilt",
       [](CMovie& copy, int32_t) { copy.scenes->RebuildLayers(1, false, 0, &copy); }},
      {"an element of the scene drawn",
       [](CMovie& copy, int32_t) {
         const double view[5] = {0, 0, 0, 0, 1};
         copy.scenes->layers->GetFrame(1)->elements->GetDDraw(view, 0, false, &copy);
       }},
      {"a graphic's timeline refreshed",
       [](CMovie& copy, int32_t graphic) { copy.FindTimelineById(graphic)->RefreshNestedSymbols(copy); }},
      {"a graphic's element drawn",
       [](CMovie& copy, int32_t graphic) {
         const double view[5] = {0, 0, 0, 0, 1};
         FirstElementOf(copy, graphic)->GetDDraw(view, 0, false, &copy);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    FilledMovie f(int64_t{20} << 20);
    const int64_t originalBefore = f.m.movie->drawingRoom->Held();
    std::unique_ptr<CMovie> copy(f.m.movie->Clone());
    ASSERT_EQ(TheProject().GetCurrentMovie(), f.m.movie.get());
    road.draw(*copy, f.graphics.front());
    EXPECT_EQ(f.m.movie->drawingRoom->Held(), originalBefore);
    EXPECT_GT(copy->drawingRoom->Held(), 0);
  }
}

// Copies of a movie whose room is half full, each refreshed whole while the original is current:
// every room stays within its bound (each copy's refresh charged the original's room some 537 MB
// more before), and each copy holds about what the original does.
TEST(CopiedMovieDrawings, KeepEveryRoomWithinItsBound) {
  FilledMovie f(kMaxDrawingCacheBytes / 2);
  const int64_t originalBefore = f.m.movie->drawingRoom->Held();
  std::vector<std::unique_ptr<CMovie>> copies;
  for (int i = 0; i < 2; ++i) {
    copies.emplace_back(f.m.movie->Clone());
    copies.back()->RefreshAllNestedSymbols();
    std::printf("copy %d refreshed: original's room %.0f MB, the copy's %.0f MB, bound %.0f MB\n", i + 1,
                f.m.movie->drawingRoom->Held() / 1e6, copies.back()->drawingRoom->Held() / 1e6,
                kMaxDrawingCacheBytes / 1e6);
    EXPECT_LE(f.m.movie->drawingRoom->Held(), kMaxDrawingCacheBytes);
    EXPECT_LE(copies.back()->drawingRoom->Held(), kMaxDrawingCacheBytes);
    EXPECT_GE(copies.back()->drawingRoom->Held(), originalBefore / 2);
  }
  EXPECT_EQ(f.m.movie->drawingRoom->Held(), originalBefore);
}

}  // namespace copied_movie_drawings
