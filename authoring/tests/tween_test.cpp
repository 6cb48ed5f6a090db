// Motion tweens: the in-between copies of a tweened span, as a table of settings, keyframe
// elements and the values expected in the frames between.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/shape.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ElementValues {
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  int32_t redMultiplier = 100;
  uint8_t colourOn = 0;
};

CSymbol* MakeElement(int32_t id, int32_t definitionId, const ElementValues& v) {
  auto* e = new CSymbol;
  e->AddUnit(kUnitShape, definitionId);
  e->id = id;
  e->positionX = v.x;
  e->positionY = v.y;
  e->scaleX = v.scaleX;
  e->scaleY = v.scaleY;
  e->colourOn = v.colourOn;
  e->colourTransform.redMultiplier = v.redMultiplier;
  return e;
}

// Keyframe, `between` plain frames, keyframe; the start keyframe tweened with the settings.
std::unique_ptr<CLayer> MakeSpan(const ElementValues& from, const ElementValues& to, int between,
                                 const std::vector<int32_t>& settings) {
  auto layer = std::make_unique<CLayer>();
  layer->id = 1;
  for (int i = 0; i < between + 2; ++i) {
    auto* frame = new CFrame;
    frame->layerId = 1;
    frame->number = i + 1;
    frame->keyframe = (i == 0 || i == between + 1) ? 1 : 0;
    layer->AddFrame(frame);
  }
  CFrame* first = layer->frames;
  CFrame* last = layer->LastFrame();
  first->elements = MakeElement(1, 7, from);
  last->elements = MakeElement(11, 7, to);
  first->tween = 1;
  for (int i = 0; i < kTweenValueCount; ++i) first->tweenValues[i] = settings[i];
  first->changed = 1;
  layer->RefreshSpans();
  return layer;
}

// position mode, position ease, rotation mode, rotation ease, turns, scale flag, scale ease,
// further flag, colour ease.
const std::vector<int32_t> kLinear = {1, 0, 0, 0, 0, 0, 0, 0, 0};

struct PositionCase {
  const char* name;
  std::vector<int32_t> settings;
  std::vector<double> xs;  // expected x of the in-between frames (start 0, end 90)
};

TEST(MotionTween, PositionsFollowTheEasedFraction) {
  const PositionCase cases[] = {
      {"linear", kLinear, {30, 60}},
      {"ease 100", {1, 100, 0, 0, 0, 0, 0, 0, 0}, {10, 40}},
      {"ease -100", {1, -100, 0, 0, 0, 0, 0, 0, 0}, {50, 80}},
      {"position mode 0 keeps the start", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0}},
      {"another mode leaves the copy", {2, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0}},
  };
  for (const PositionCase& c : cases) {
    ElementValues from;
    ElementValues to;
    to.x = 90;
    to.y = 9;
    auto layer = MakeSpan(from, to, 2, c.settings);
    for (int i = 0; i < 2; ++i) {
      const CSymbol* e = layer->GetFrame(i + 2)->elements;
      ASSERT_NE(e, nullptr) << c.name;
      EXPECT_NEAR(e->positionX, c.xs[i], 1e-9) << c.name << " frame " << i + 2;
      EXPECT_NEAR(e->positionY, c.xs[i] / 10, 1e-9) << c.name << " frame " << i + 2;
      EXPECT_NEAR(e->scaleX, 1.0, 1e-12) << c.name;
    }
  }
}

TEST(MotionTween, ScaleRotationAndColour) {
  struct Case {
    const char* name;
    std::vector<int32_t> settings;
    ElementValues from, to;
    double scaleX[2];
    double sinTerm[2];  // the x axis's sine term
    int32_t red[2];
  };
  ElementValues plain;
  ElementValues wide;
  wide.scaleX = 4;
  ElementValues opaque;
  opaque.colourOn = 1;
  ElementValues clear;
  clear.colourOn = 1;
  clear.redMultiplier = 0;
  const double third = 2 * kPi / 3;
  const Case cases[] = {
      {"scale flag", {1, 0, 0, 0, 0, 1, 0, 0, 0}, plain, wide, {2, 3}, {0, 0}, {100, 100}},
      {"no scale flag keeps the start scale", kLinear, plain, wide, {1, 1}, {0, 0}, {100, 100}},
      {"colour 100 to 0", kLinear, opaque, clear, {1, 1}, {0, 0}, {66, 33}},
      {"colour only at the end", kLinear, plain, clear, {1, 1}, {0, 0}, {66, 33}},
      // Rotation mode 2 with one turn: the x angle runs from 0 toward 2 pi.
      {"one clockwise turn",
       {1, 0, 2, 0, 1, 0, 0, 0, 0},
       plain,
       plain,
       {std::cos(third), std::cos(2 * third)},
       {std::tan(third), std::tan(2 * third)},
       {100, 100}},
      {"one turn the other way",
       {1, 0, 3, 0, 1, 0, 0, 0, 0},
       plain,
       plain,
       {std::cos(third), std::cos(2 * third)},
       {-std::tan(third), -std::tan(2 * third)},
       {100, 100}},
  };
  for (const Case& c : cases) {
    auto layer = MakeSpan(c.from, c.to, 2, c.settings);
    for (int i = 0; i < 2; ++i) {
      const CSymbol* e = layer->GetFrame(i + 2)->elements;
      ASSERT_NE(e, nullptr) << c.name;
      EXPECT_NEAR(e->scaleX, c.scaleX[i], 1e-9) << c.name << " frame " << i + 2;
      EXPECT_NEAR(e->c, c.sinTerm[i], 1e-9) << c.name << " frame " << i + 2;
      EXPECT_EQ(e->colourTransform.redMultiplier, c.red[i]) << c.name << " frame " << i + 2;
      EXPECT_EQ(e->useMatrix, 1) << c.name;
    }
  }
}

TEST(MotionTween, PairsElementsOfTheSameDefinitionsInListOrder) {
  ElementValues none;
  auto layer = MakeSpan(none, none, 2, kLinear);
  CFrame* first = layer->frames;
  CFrame* last = layer->LastFrame();
  // A second element on each keyframe, first in the lists, nothing linking them yet.
  ElementValues at90;
  at90.x = 90;
  auto* start = MakeElement(2, 8, none);
  start->next = first->elements;
  first->elements = start;
  auto* end = MakeElement(12, 8, at90);
  end->next = last->elements;
  last->elements = end;
  last->elements->next->positionX = 30;
  first->changed = 1;
  layer->RefreshSpans();
  EXPECT_EQ(end->tweenPartnerId, 2);
  EXPECT_EQ(end->next->tweenPartnerId, 1);
  const CSymbol* copy = layer->GetFrame(2)->elements;
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->next, nullptr);
  EXPECT_NEAR(copy->positionX, 30, 1e-9);
  EXPECT_NEAR(copy->next->positionX, 10, 1e-9);
}

// Several elements of the next keyframe are linked to the start element, each in another way:
// the first in list order is its end element, whichever way links it.
TEST(MotionTween, TheFirstLinkedElementInListOrderIsTheEndElement) {
  struct Linked {
    int32_t id, partnerId;
  };
  struct Case {
    const char* name;
    Linked first, second;  // at x 30 and at x 90
  };
  // The start element has id 1 and partner id 5.
  const Case cases[] = {
      {"shares the partner id, before one naming the start", {20, 5}, {21, 1}},
      {"names the start, before one whose id is the partner id", {20, 1}, {5, 0}},
      {"has the partner id as its id, before one sharing it", {5, 0}, {21, 5}},
      {"has the partner id as its id, before one naming the start", {5, 0}, {21, 1}},
  };
  for (const Case& c : cases) {
    ElementValues none;
    auto layer = MakeSpan(none, none, 2, kLinear);
    layer->frames->elements->tweenPartnerId = 5;
    CFrame* last = layer->LastFrame();
    last->DeleteElements();
    ElementValues at30;
    at30.x = 30;
    ElementValues at90;
    at90.x = 90;
    // Another definition than the start's: nothing is paired by place.
    last->elements = MakeElement(c.first.id, 8, at30);
    last->elements->tweenPartnerId = c.first.partnerId;
    last->elements->next = MakeElement(c.second.id, 8, at90);
    last->elements->next->tweenPartnerId = c.second.partnerId;
    layer->frames->changed = 1;
    layer->RefreshSpans();
    EXPECT_NEAR(layer->GetFrame(2)->elements->positionX, 10, 1e-9) << c.name;
  }
}

TEST(MotionTween, ElementsWithoutIdsArePairedByTheirPlace) {
  // Elements placed without a movie all have id 0: two on each keyframe, in the same order.
  ElementValues none;
  ElementValues at90;
  at90.x = 90;
  ElementValues at30;
  at30.x = 30;
  auto layer = MakeSpan(none, at90, 2, kLinear);
  CFrame* first = layer->frames;
  CFrame* last = layer->LastFrame();
  first->elements->id = 0;
  last->elements->id = 0;
  auto* start = MakeElement(0, 8, at30);
  start->next = first->elements;
  first->elements = start;
  auto* end = MakeElement(0, 8, none);
  end->next = last->elements;
  last->elements = end;
  first->changed = 1;
  layer->RefreshSpans();
  for (int i = 1; i <= 2; ++i) {
    const CSymbol* copy = layer->GetFrame(i + 1)->elements;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->next, nullptr);
    EXPECT_NEAR(copy->positionX, 30 - 10 * i, 1e-9) << i;   // definition 8: 30 -> 0
    EXPECT_NEAR(copy->next->positionX, 30 * i, 1e-9) << i;  // definition 7: 0 -> 90
  }

  // Places whose definitions differ are not paired.
  end->units->definitionId = 9;
  first->changed = 1;
  layer->RefreshSpans();
  EXPECT_NEAR(layer->GetFrame(2)->elements->positionX, 30, 1e-9);
  EXPECT_NEAR(layer->GetFrame(2)->elements->next->positionX, 0, 1e-9);
}

TEST(MotionTween, UnmatchedAndShortSpansStayPlainCopies) {
  ElementValues from;
  ElementValues to;
  to.x = 90;
  auto layer = MakeSpan(from, to, 2, kLinear);
  // The end element shows another definition and names no partner: no end element.
  CSymbol* end = layer->LastFrame()->elements;
  end->units->definitionId = 99;
  end->tweenPartnerId = 0;
  layer->frames->changed = 1;
  layer->RefreshSpans();
  EXPECT_EQ(layer->GetFrame(2)->elements->positionX, 0);
  EXPECT_EQ(layer->GetFrame(2)->elements->useMatrix, 0);

  // Called directly on spans with no frames between: nothing happens (no division by n - 1 = 0).
  CLayer two;
  two.id = 1;
  auto* a = new CFrame;
  a->keyframe = 1;
  a->elements = MakeElement(1, 7, from);
  auto* b = new CFrame;
  b->keyframe = 1;
  b->elements = MakeElement(11, 7, to);
  two.AddFrame(a);
  two.AddFrame(b);
  two.InterpolateSpan(a, b, 2);
  two.InterpolateSpan(a, b, 1);
  two.InterpolateSpan(a, nullptr, 4);
  EXPECT_EQ(b->elements->positionX, 90);
}

TEST(MotionTween, AnElementScaledToNothingGetsNoUndefinedAngle) {
  ElementValues flat;
  flat.scaleX = 0;
  flat.scaleY = 0;
  ElementValues to;
  to.x = 90;
  auto layer = MakeSpan(flat, to, 2, {1, 0, 1, 0, 0, 1, 0, 0, 0});
  const CSymbol* e = layer->GetFrame(2)->elements;
  EXPECT_FALSE(std::isnan(e->scaleX));
  EXPECT_FALSE(std::isnan(e->c));
  EXPECT_NEAR(e->scaleX, 1.0 / 3, 1e-9);
  EXPECT_NEAR(e->positionX, 30, 1e-9);
}

TEST(MotionTween, TurnsAboutTheTransformationPoint) {
  // Start and end share the pivot (10, 0); the end is turned by 45 degrees, which takes the pivot
  // to (10, 10). Half way the pivot lies half way, whatever the turn does to the element.
  ElementValues plain;
  auto layer = MakeSpan(plain, plain, 1, {1, 0, 1, 0, 0, 0, 0, 0, 0});
  CSymbol* s = layer->frames->elements;
  CSymbol* e = layer->LastFrame()->elements;
  s->pivotX = e->pivotX = 10;
  e->useMatrix = 1;
  e->a = 1;  // stored cos x stays 1: the angle is carried by the sine term
  e->c = 1;
  e->b = -1;
  e->d = 1;
  layer->frames->changed = 1;
  layer->RefreshSpans();
  const CSymbol* c = layer->GetFrame(2)->elements;
  // Half way: 22.5 degrees each way of a 45-degree x angle.
  const double r = kPi / 8;
  EXPECT_NEAR(c->c, std::tan(r), 1e-9);
  // The pivot (10, 0) maps to (10, 5) in the parent.
  const double a = c->scaleX * c->a;
  const double b = c->scaleX * c->c;
  EXPECT_NEAR(a * 10 + c->positionX, 10, 1e-9);
  EXPECT_NEAR(b * 10 + c->positionY, 5, 1e-9);
}

}  // namespace

namespace {

// A guide layer whose two keyframes (1 and 4) hold partner elements drawing a line from (0, 0)
// to (90, 0); the tweened layer's keyframes follow it from its start to its end.
// A movie with a scene, made current, and a shape drawing a line from (0, 0) to (90, 0).
std::unique_ptr<CMovie> MovieWithLine(int32_t& shapeId) {
  std::unique_ptr<CMovie> movie;
  {
    zentrix::ui::ScriptedResponder boxes;
    movie.reset(CMovie::CreateWithScene());
  }
  TheProject().SetCurrentMovie(movie.get());
  auto* line = new CGShape;
  line->lineId = 1;
  line->maxX = 90;
  auto* path = new CGShapeRecord;
  auto* edge = new CGEdgeRecord;
  edge->anchorX = edge->controlX = 90;
  path->AppendEdge(edge);
  line->AppendRecord(path);
  shapeId = movie->AddShape(line);
  return movie;
}

// The line a guide element draws in the current view, and that view.
DrawEdgeGeometry LineOf(CSymbol& guide, double view[5], int& margin) {
  GetCurrentViewTransform(view[0], view[1], view[2], view[3], view[4], margin);
  const CDDraw* drawing = guide.GetDDraw(view, margin, false, nullptr);
  EXPECT_TRUE(drawing && drawing->records && drawing->records->edges);
  return drawing && drawing->records && drawing->records->edges ? drawing->records->edges->geometry
                                                                : DrawEdgeGeometry{};
}

// The element follows the guide element of that layer, frame and id from the point.
void FollowGuide(CSymbol& x, int32_t layerId, int32_t frameNumber, int32_t elementId, double px, double py) {
  x.followsGuide = 1;
  x.guideLayerId = layerId;
  x.guideFrameNumber = frameNumber;
  x.guideElementId = elementId;
  x.guidePointX = px;
  x.guidePointY = py;
}

TEST(MotionTween, ElementsFollowTheGuideLine) {
  int32_t shapeId = 0;
  std::unique_ptr<CMovie> movie = MovieWithLine(shapeId);
  CCyObject* scene = movie->scenes;

  auto* guide = new CLayer;
  guide->id = 20;
  guide->kind = kLayerGuide;
  for (int i = 1; i <= 4; ++i) {
    auto* frame = new CFrame;
    frame->number = i;
    frame->layerId = 20;
    frame->keyframe = (i == 1 || i == 4) ? 1 : 0;
    guide->AddFrame(frame);
  }
  CSymbol* startGuide = MakeElement(50, shapeId, {});
  guide->frames->elements = startGuide;
  CSymbol* endGuide = MakeElement(51, shapeId, {});
  endGuide->tweenPartnerId = 50;
  guide->LastFrame()->elements = endGuide;
  scene->AddLayer(guide);

  double view[5] = {};
  int margin = 0;
  const DrawEdgeGeometry g = LineOf(*startGuide, view, margin);

  // Position mode 2: the guide gives the positions (mode 1 would blend start and end).
  ElementValues from;
  ElementValues to;
  to.y = 50;
  auto layer = MakeSpan(from, to, 2, {2, 0, 0, 0, 0, 0, 0, 0, 0});
  CSymbol* s = layer->frames->elements;
  CSymbol* e = layer->LastFrame()->elements;
  FollowGuide(*s, 20, 1, 50, g.startX, g.startY);
  FollowGuide(*e, 20, 4, 51, g.anchorX, g.anchorY);
  layer->frames->changed = 1;
  layer->RefreshSpans();
  for (int i = 1; i <= 2; ++i) {
    const CSymbol* c = layer->GetFrame(i + 1)->elements;
    EXPECT_NEAR(c->positionX, g.startX + 30 * i + view[2] - margin, 1e-9) << "frame " << i + 1;
    EXPECT_NEAR(c->positionY, g.startY + view[3] - margin, 1e-9) << "frame " << i + 1;
  }

  // Start and end transformation points differ: every in-between position along the guide is
  // converted with the start element's point (as every point the walk reaches).
  s->pivotX = 5;
  s->pivotY = 2;
  e->pivotX = 40;
  e->pivotY = 7;
  layer->frames->changed = 1;
  layer->RefreshSpans();
  for (int i = 1; i <= 2; ++i) {
    const CSymbol* c = layer->GetFrame(i + 1)->elements;
    EXPECT_NEAR(c->positionX, g.startX + 30 * i + view[2] - margin - 5, 1e-9) << "frame " << i + 1;
    EXPECT_NEAR(c->positionY, g.startY + view[3] - margin - 2, 1e-9) << "frame " << i + 1;
  }
  s->pivotX = s->pivotY = e->pivotX = e->pivotY = 0;

  // Both guide points at one place: a path of no length keeps every copy there.
  e->guidePointX = g.startX;
  e->guidePointY = g.startY;
  layer->frames->changed = 1;
  layer->RefreshSpans();
  EXPECT_NEAR(layer->GetFrame(2)->elements->positionX, g.startX + view[2] - margin, 1e-9);
  TheProject().SetCurrentMovie(nullptr);
}

// A guide layer between two guided layers, both following the copies on its plain frames 2 and 3:
// a refill of the scene refills it between the two. The first moves along the copies it finds; the
// copies are replaced before the second looks, which finds none of their ids (as a walk of the new
// copies would) and keeps its positions.
TEST(MotionTween, GuideElementsOfARefilledFrameAreLookedUpAgain) {
  int32_t shapeId = 0;
  std::unique_ptr<CMovie> movie = MovieWithLine(shapeId);
  CCyObject* scene = movie->scenes;

  auto guide = MakeSpan({}, {}, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  guide->id = 20;
  guide->kind = kLayerGuide;
  guide->frames->tween = 0;
  guide->frames->elements->units->definitionId = shapeId;
  guide->frames->changed = 1;
  guide->RefreshSpans();
  CSymbol* copy2 = guide->GetFrame(2)->elements;
  CSymbol* copy3 = guide->GetFrame(3)->elements;
  ASSERT_TRUE(copy2 && copy3);
  double view[5] = {};
  int margin = 0;
  const DrawEdgeGeometry g = LineOf(*copy2, view, margin);

  CLayer* guided[2] = {};
  for (CLayer*& layer : guided) {
    layer = MakeSpan({}, {}, 2, {2, 0, 0, 0, 0, 0, 0, 0, 0}).release();
    FollowGuide(*layer->frames->elements, 20, 2, copy2->id, g.startX, g.startY);
    FollowGuide(*layer->LastFrame()->elements, 20, 3, copy3->id, g.anchorX, g.anchorY);
  }
  scene->AddLayer(guided[0]);
  scene->AddLayer(guide.release());
  scene->AddLayer(guided[1]);
  scene->MarkKeyframesChanged();
  EXPECT_NEAR(guided[0]->GetFrame(2)->elements->positionX, g.startX + 30 + view[2] - margin, 1e-9);
  EXPECT_NEAR(guided[1]->GetFrame(2)->elements->positionX, 0, 1e-9);
  TheProject().SetCurrentMovie(nullptr);
}

}  // namespace
