// Element geometry: drawing records of shapes, images, texts and nested timelines, bounds,
// corners, line widths and the drawing cache.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "authoring/element_geometry.h"
#include "authoring/movie.h"
#include "authoring/tests/draw_record_count.h"
#include "authoring/tests/rectangle_shape.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/shape.h"
#include "shapes/region/region_tree.h"

namespace {

struct Records {
  CDDrawRecord* first = nullptr;
  ~Records() { DeleteDrawRecordList(first); }
};

// A new element on frame 1 of the timeline, showing the (kind, id) at (x, y).
CSymbol* PlaceIn(CMovie& movie, CCyObject* timeline, int32_t kind, int32_t id, double x, double y) {
  auto* element = new CSymbol;
  element->AddUnit(kind, id);
  element->positionX = x;
  element->positionY = y;
  timeline->layers->frames->AddElement(element, &movie);
  return element;
}

TEST(ElementGeometry, ImagesGiveAnEmptyRecordAndBoundsAtTheOrigin) {
  CSymbol e;
  e.AddUnit(kUnitImage, 4);
  e.positionX = 10;
  e.positionY = 20;
  e.scaleX = 2;
  e.scaleY = 3;
  Records list;
  int width = 0;
  e.BuildDrawRecords(&list.first, &width, nullptr);
  ASSERT_EQ(CountRecords(list.first), 1);
  EXPECT_EQ(list.first->type, kUnitImage);
  EXPECT_EQ(list.first->definitionId, 4);
  EXPECT_EQ(list.first->edges, nullptr);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(e.boundsMin.x, -10);
  EXPECT_EQ(e.boundsMax.y, -20);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.cornerX[i], -20);
    EXPECT_EQ(e.cornerY[i], -60);
  }
}

TEST(ElementGeometry, WithoutAMovieShapesAndTimelinesDrawNothing) {
  for (int32_t kind : {kUnitShape, kUnitMovieClip, kUnitText}) {
    CSymbol e;
    e.AddUnit(kind, 1);
    e.positionX = 5;
    Records list;
    e.BuildDrawRecords(&list.first, nullptr, nullptr);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(e.boundsMin.x, -5);
  }
}

TEST(ElementGeometry, ShapeBoundsAndCorners) {
  CMovie movie;
  const int32_t id = movie.AddShape(Rectangle(50, 30));
  CSymbol e;
  e.AddUnit(kUnitShape, id);
  e.positionX = 10;
  e.positionY = 20;
  e.scaleX = 2;
  e.scaleY = 2;
  Records list;
  e.BuildDrawRecords(&list.first, nullptr, &movie);
  ASSERT_EQ(CountRecords(list.first), 1);
  EXPECT_EQ(list.first->sourceShape, movie.FindShape(id));
  EXPECT_EQ(e.boundsMin.x, 0);
  EXPECT_EQ(e.boundsMin.y, 0);
  EXPECT_EQ(e.boundsMax.x, 50);
  EXPECT_EQ(e.boundsMax.y, 30);
  const double xs[4] = {0, 100, 100, 0};
  const double ys[4] = {0, 0, 60, 60};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.cornerX[i], xs[i]);
    EXPECT_EQ(e.cornerY[i], ys[i]);
  }
  // The records are placed in the parent: scaled, then moved.
  EXPECT_EQ(list.first->geometry.startX, 10);
  ASSERT_NE(list.first->edges, nullptr);
  EXPECT_EQ(list.first->edges->geometry.anchorX, 110);
}

TEST(ElementGeometry, LineWidthsFollowTheScale) {
  struct Case {
    double sx, sy, factor;
  };
  for (Case c : {Case{2, 2, 2}, Case{2, 1, std::sqrt(2.5)}, Case{1, 1, 1}}) {
    CMovie movie;
    const int32_t line = movie.lineStyles.FindOrAdd(3.0f, 0x000000, 100);
    const int32_t id = movie.AddShape(Rectangle(10, 10, line));
    CSymbol e;
    e.AddUnit(kUnitShape, id);
    e.scaleX = c.sx;
    e.scaleY = c.sy;
    Records list;
    e.BuildDrawRecords(&list.first, nullptr, &movie);
    ASSERT_NE(list.first, nullptr);
    EXPECT_NEAR(list.first->line.width, 3.0 * c.factor, 1e-5) << c.sx << "," << c.sy;
  }
}

TEST(ElementGeometry, ColourTransformsGoInFront) {
  CMovie movie;
  const int32_t id = movie.AddShape(Rectangle(10, 10));
  CSymbol e;
  e.AddUnit(kUnitShape, id);
  e.colourOn = 1;
  e.colourTransform.alphaMultiplier = 40;
  Records list;
  e.BuildDrawRecords(&list.first, nullptr, &movie);
  ASSERT_EQ(list.first->colourTransforms.size(), 1u);
  EXPECT_EQ(list.first->colourTransforms[0].alphaMultiplier, 40);
}

TEST(ElementGeometry, NestedTimelinesAreDrawnRelativeToTheirRegistrationPoint) {
  CMovie movie;
  const int32_t shape = movie.AddShape(Rectangle(20, 10));
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "");  // registration point 2000, 2000
  PlaceIn(movie, clip, kUnitShape, shape, 2005, 2000);
  CSymbol placed;
  placed.AddUnit(kUnitMovieClip, clip->id);
  placed.positionX = 100;
  placed.positionY = 50;
  Records list;
  placed.BuildDrawRecords(&list.first, nullptr, &movie);
  ASSERT_EQ(CountRecords(list.first), 1);
  EXPECT_EQ(list.first->geometry.startX, 105);
  EXPECT_EQ(list.first->geometry.startY, 50);
  EXPECT_NEAR(placed.boundsMax.x, 25, 1.0);  // the box includes the stroke margin
  // A clip that shows itself ends the walk instead of recursing.
  auto* self = new CSymbol;
  self->AddUnit(kUnitMovieClip, clip->id);
  clip->layers->frames->AddElement(self, &movie);
  Records again;
  placed.BuildDrawRecords(&again.first, nullptr, &movie);
  EXPECT_EQ(CountRecords(again.first), 1);
}

// Two levels of clips, each placing what it shows scaled, turned and moved: the levels gather
// their moves on the records they hand up, and the level that takes them makes them in order.
TEST(ElementGeometry, MovesOfNestedLevelsAreMadeInTheirOrder) {
  CMovie movie;
  const int32_t shape = movie.AddShape(Rectangle(20, 10));
  // Inner: the rectangle twice as wide, 10 right of the registration point: (x, y) -> (2x + 10, y).
  CCyObject* inner = movie.AddSymbol(kTimelineMovieClip, "");
  PlaceIn(movie, inner, kUnitShape, shape, 2010, 2000)->scaleX = 2;
  // Middle: the inner clip turned a quarter and 30 down: (x, y) -> (-y, x + 30).
  CCyObject* middle = movie.AddSymbol(kTimelineMovieClip, "");
  CSymbol* turned = PlaceIn(movie, middle, kUnitMovieClip, inner->id, 2000, 2030);
  turned->useMatrix = 1;
  turned->a = 0;
  turned->b = 1;
  turned->c = 1;
  turned->d = 0;
  // Top: 100 right.
  CSymbol placed;
  placed.AddUnit(kUnitMovieClip, middle->id);
  placed.positionX = 100;
  Records list;
  placed.BuildDrawRecords(&list.first, nullptr, &movie);
  ASSERT_EQ(CountRecords(list.first), 1);
  EXPECT_DOUBLE_EQ(list.first->geometry.startX, 100);
  EXPECT_DOUBLE_EQ(list.first->geometry.startY, 40);
  const std::vector<std::pair<double, double>> anchors = {{100, 80}, {90, 80}, {90, 40}, {100, 40}};
  std::size_t i = 0;
  for (const CDEdgeRecord* e = list.first->edges; e; e = e->next, ++i) {
    ASSERT_LT(i, anchors.size());
    EXPECT_DOUBLE_EQ(e->geometry.anchorX, anchors[i].first) << i;
    EXPECT_DOUBLE_EQ(e->geometry.anchorY, anchors[i].second) << i;
    if (!e->points.empty()) {
      EXPECT_DOUBLE_EQ(e->points.back().x, anchors[i].first) << i;
      EXPECT_DOUBLE_EQ(e->points.back().y, anchors[i].second) << i;
    }
  }
  EXPECT_EQ(i, anchors.size());
  EXPECT_FALSE(list.first->moveDeferred);
}

// The drawing of a timeline is found for the element kinds that place timelines only: a shape's
// kind finds none, even where a timeline of that id exists.
TEST(ElementGeometry, SymbolDrawRecordsForTimelineKindsOnly) {
  CMovie movie;
  const int32_t shape = movie.AddShape(Rectangle(20, 10));
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "");
  auto* inClip = new CSymbol;
  inClip->AddUnit(kUnitShape, shape);
  clip->layers->frames->AddElement(inClip, &movie);
  for (int32_t id : {clip->id, shape}) {
    for (int32_t kind : {kUnitShape, kUnitMovieClip}) {
      Records list;
      double bounds[4] = {7, 7, 7, 7};
      int width = 9;
      CRegionNode* groups = nullptr;
      const bool found = GetSymbolDrawRecords(kind, id, 0, 0, &list.first, bounds, &width, &groups, &movie);
      const bool expected = kind == kUnitMovieClip && id == clip->id;
      EXPECT_EQ(found, expected) << "kind " << kind << ", id " << id;
      EXPECT_EQ(list.first != nullptr, expected) << "kind " << kind << ", id " << id;
      if (!expected) {
        EXPECT_EQ(bounds[0], 7) << "kind " << kind << ", id " << id;
      }
      DeleteRegionNodeList(groups);
    }
  }
}

TEST(ElementGeometry, TheDrawingIsKeptUntilInvalidated) {
  CMovie movie;
  const int32_t id = movie.AddShape(Rectangle(10, 10));
  CSymbol e;
  e.AddUnit(kUnitShape, id);
  const double view[5] = {0, 0, 0, 0, 1};
  CDDraw* first = e.GetDDraw(view, 22, true, &movie);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(e.GetDDraw(view, 22, true, &movie), first);
  EXPECT_EQ(first->elementKind, kUnitShape);
  EXPECT_EQ(*std::min_element(first->handleX, first->handleX + 8), 0);
  e.InvalidateGeometry();
  CDDraw* second = e.GetDDraw(view, 22, true, &movie);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(e.needsRebuild, 1);
}

TEST(ElementGeometry, RecordTransformsAndTheEditMatrix) {
  CMovie movie;
  const int32_t id = movie.AddShape(Rectangle(10, 10));
  CSymbol e;
  e.AddUnit(kUnitShape, id);
  e.scaleX = 2;
  e.scaleY = 3;
  e.positionX = 5;
  e.positionY = 7;
  e.useMatrix = 1;
  e.a = 0;
  e.c = 1;
  e.b = 1;
  e.d = 0;  // a quarter turn
  e.colourOn = 1;
  Records list;
  CDDrawRecord* raw = nullptr;
  movie.FindShape(id)->BuildDrawRecords(&raw, nullptr, &movie);
  list.first = raw;
  double x1 = 1, y1 = 0, x2 = 0, y2 = 1;
  e.ApplyTransform(list.first, x1, y1, x2, y2);
  // (1, 0) scaled to (2, 0) turns to (0, 2); (0, 1) to (0, 3) turns to (-3, 0).
  EXPECT_DOUBLE_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(y1, 2);
  EXPECT_DOUBLE_EQ(x2, -3);
  EXPECT_DOUBLE_EQ(y2, 0);
  // The first edge's anchor (10, 0) became (20, 0), turned (0, 20), moved (5, 27).
  EXPECT_DOUBLE_EQ(list.first->edges->geometry.anchorX, 5);
  EXPECT_DOUBLE_EQ(list.first->edges->geometry.anchorY, 27);
  EXPECT_EQ(list.first->colourTransforms.size(), 1u);

  int32_t values[16] = {};
  int index = 0;
  e.colourTransform.redOffset = -4;
  e.GetColorTransform(values, index);
  e.GetColorTransform(values, index);
  EXPECT_EQ(index, 16);
  EXPECT_EQ(values[12], -4);

  double m[6];
  e.GetEditMatrix(m);
  EXPECT_EQ(m[0], 2);
  EXPECT_EQ(m[3], 3);
  EXPECT_EQ(m[4], 5);  // no view: relative to 0
  CSymbol clip;
  clip.AddUnit(kUnitMovieClip, 1);
  clip.positionX = 9;
  clip.GetEditMatrix(m);
  EXPECT_EQ(m[4], 0);

  e.SetShapesLineStyle(1, &movie);
  e.SetShapesFillStyle(0, &movie);
  EXPECT_EQ(movie.FindShape(id)->lineId, 1);
  EXPECT_EQ(movie.FindShape(id)->fillId, 0);
}

CCharacter* Glyph(char c, std::vector<CFPoint> points, std::vector<uint8_t> flags, double x = 0) {
  auto* ch = new CCharacter("Arial", 12);
  ch->character[0] = c;
  ch->cubicPoints = std::move(points);
  ch->cubicFlags = std::move(flags);
  ch->x = x;
  return ch;
}

int EdgeCount(const CDDrawRecord* r) {
  int n = 0;
  for (const CDEdgeRecord* e = r->edges; e; e = e->next) ++n;
  return n;
}

TEST(TextGeometry, ContoursSpacesAndBreaks) {
  CDText text;
  // "A": an open triangle (closing edge added); " ": nothing; break: nothing; "B": a closed
  // square whose last point is its first (no closing edge) and a cubic contour.
  CCharacter* a = Glyph('A', {{0, 0}, {4, 0}, {2, 3}}, {6, 2, 3}, 10);
  CCharacter* space = Glyph(' ', {{0, 0}, {1, 0}}, {6, 3});
  CCharacter* brk = Glyph('\r', {}, {});
  brk->kind = kCharacterParagraphBreak;
  CCharacter* b =
      Glyph('B', {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 6}}, {6, 2, 2, 3, 6, 4, 4, 3});
  text.characters = a;
  a->next = space;
  space->next = brk;
  brk->next = b;
  CDDrawRecord* first = nullptr;
  text.BuildDrawRecords(&first);
  Records owned{first};
  ASSERT_EQ(CountRecords(first), 3);
  EXPECT_EQ(first->definitionId, 1);
  EXPECT_EQ(first->geometry.startX, 10);
  EXPECT_EQ(EdgeCount(first), 3);  // two edges and the closing one
  EXPECT_EQ(first->next->definitionId, 4);
  EXPECT_EQ(EdgeCount(first->next), 3);  // ends where it started
  const CDDrawRecord* curve = first->next->next;
  ASSERT_EQ(EdgeCount(curve), 2);  // the cubic and the closing edge
  EXPECT_EQ(curve->edges->straight, 0);
  EXPECT_EQ(curve->edges->geometry.cubic2X, 6);
  EXPECT_EQ(curve->fill.type, kFillSolid);
}

}  // namespace
