// The room one movie's drawing caches share, after a delete has outdated them: caches no drawing
// shows again make way for a new drawing, memory and charge, before the drawing is cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "authoring/tests/heavy_graphics.h"
#include "platform/testing/heap_in_use.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/drawing_budget.h"

namespace {

constexpr int kEdges = 2000;  // of the shape the graphics show, some 0.7 MB of drawing a unit

// A delete outdates every cache the movie keeps that shows what it deleted: none is shown again.
// They kept their bytes charged to the room until each was drawn again or freed, so a room filled
// by them cut the next drawing and the user was told, though the memory was there to be given
// back. Caches that are current still hold their room, and the drawing is cut as before.
TEST(OutdatedDrawingCaches, MakeWayForANewDrawingBeforeItIsCut) {
  constexpr int kBigUnits = 60;  // some 42 MB, past what the filled room has left
  const struct {
    const char* name;
    bool deleteFirst;  // the fillers' shape deleted, after the room is filled
  } cases[] = {
      {"the caches outdated by a delete make way", true},
      {"the caches current keep their room", false},
  };
  // The fillers show a shape of their own, which the delete takes; the big graphic shows another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zentrix::ui::ScriptedResponder boxes;
    const std::size_t heapBefore = zentrix::testing::HeapInUse();
    TwoGraphics m;
    const int32_t shape = m.movie->AddShape(ShapeOfEdges(kEdges));
    const int32_t fillerShape = m.movie->AddShape(ShapeOfEdges(kEdges));
    std::vector<const CSymbol*> fillers;
    while (m.movie->drawingRoom->Held() < kMaxDrawingCacheBytes - (int64_t{24} << 20)) {
      CCyObject* filler = GraphicOfUnits(m, fillerShape, "Filler", 10);
      filler->RefreshNestedSymbols(*m.movie);
      fillers.push_back(filler->layers->GetFrame(1)->elements);
    }
    if (c.deleteFirst) {
      ASSERT_EQ(m.movie->DeleteShape(fillerShape), fillerShape);
    }
    CCyObject* big = GraphicOfUnits(m, shape, "Big", kBigUnits);
    big->RefreshNestedSymbols(*m.movie);
    const CSymbol& drawn = *big->layers->GetFrame(1)->elements;
    const int64_t held = m.movie->drawingRoom->Held();
    EXPECT_LE(held, kMaxDrawingCacheBytes);
    int fillersKept = 0;
    for (const CSymbol* f : fillers) fillersKept += f->drawing ? 1 : 0;
    if (c.deleteFirst) {
      EXPECT_EQ(KeptEdges(drawn), kBigUnits * kEdges);
      EXPECT_TRUE(boxes.Texts().empty());
      EXPECT_EQ(fillersKept, 0);
      EXPECT_EQ(held, drawn.drawingCharge.Bytes());
      // Their memory went with their charge: the heap holds the new drawing and the movie.
      const std::size_t grown = zentrix::testing::HeapInUse() - heapBefore;
      std::printf("%zu caches outdated, then a drawing of %.1f MB: the heap grew by %.1f MB\n",
                  fillers.size(), static_cast<double>(held) / 1e6, static_cast<double>(grown) / 1e6);
      EXPECT_LT(grown, static_cast<std::size_t>(held) * 5 / 4 + (std::size_t{16} << 20));
    } else {
      EXPECT_LT(KeptEdges(drawn), kBigUnits * kEdges);
      ASSERT_EQ(boxes.Texts().size(), 1u);
      EXPECT_NE(boxes.Texts()[0].find("the drawings this movie keeps"), std::string::npos)
          << boxes.Texts()[0];
      EXPECT_EQ(fillersKept, static_cast<int>(fillers.size()));
    }
  }
}

}  // namespace
