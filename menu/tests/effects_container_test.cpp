// The effect container: numbering, look-ups, style matching, adopting a movie, releasing.
#include <gtest/gtest.h>

#include <cmath>

#include "authoring/movie.h"
#include "menu/effects/effect_builder.h"
#include "menu/effects/effect_container.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/shape.h"

namespace {

// Hands back a bare timeline of the given kind with no id; the container gives it one in
// AddTimeline, and from then on the container's lists own it.
CCyObject* NewTimeline(int32_t kind) {
  auto* timeline = new CCyObject;
  timeline->kind = kind;
  return timeline;
}

TEST(EffectsContainer, TimelinesAndShapesAreNumberedFromTheCounters) {
  CEffectContainer container;
  EXPECT_EQ(container.GetResult(), nullptr);
  EXPECT_EQ(container.GetTimelineIdCounter(), 0);
  container.SetTimelineIdCounter(9);
  container.SetShapeIdCounter(20);
  CCyObject* clip = NewTimeline(kTimelineMovieClip);
  CCyObject* other = NewTimeline(kTimeline256);
  CCyObject* graphic = NewTimeline(kTimelineGraphic);
  // Each id is one past the counter, and each add bumps the counter. With the counter set to 9,
  // the three adds answer 10, 11 and 12.
  EXPECT_EQ(container.AddTimeline(clip), 10);
  EXPECT_EQ(container.AddTimeline(other), 11);
  EXPECT_EQ(container.AddTimeline(graphic), 12);  // numbered, not listed
  EXPECT_EQ(container.FindTimeline(kTimelineMovieClip, 10), clip);
  EXPECT_EQ(container.FindTimeline(kTimeline256, 11), other);
  // A look-up needs both the kind and the id. Id 10 asked for under the kind 256 list answers
  // nullptr, though a movie clip holds that id.
  EXPECT_EQ(container.FindTimeline(kTimeline256, 10), nullptr);
  EXPECT_EQ(container.FindTimeline(kTimelineGraphic, 12), nullptr);
  // The graphic timeline is in no list that DeleteObjects walks, so the test frees it itself.
  delete graphic;
  auto* first = new CGShape;
  auto* second = new CGShape;
  EXPECT_EQ(container.AddShape(first), 21);
  EXPECT_EQ(container.AddShape(second), 22);
  EXPECT_EQ(container.Shapes(), second);  // newest first
  EXPECT_EQ(container.FindShape(21), first);
  // The counter holds the last id handed out (22), not the next one.
  EXPECT_EQ(container.GetShapeIdCounter(), 22);
  container.SetResult(clip);
  TransitionState state;
  state.Set(2, 1.5, 2.5);
  container.SetTransitionState(state);
  // What SetTransitionState stored is what GetTransitionState reads back, down to the second
  // double.
  EXPECT_EQ(container.GetTransitionState().GetSecond(), 2.5);
  container.DeleteObjects();  // the result is listed: deleted once
  // DeleteObjects also clears the result and the list heads, so the container can be used again or
  // dropped without a second free.
  EXPECT_EQ(container.GetResult(), nullptr);
  EXPECT_EQ(container.Shapes(), nullptr);
  EXPECT_EQ(container.MovieClips(), nullptr);
}

TEST(EffectsContainer, StylesMatchOnTheirValues) {
  CEffectContainer container;
  // Style ids follow the same rule as timelines: line counter 4 gives 5, fill counter 0 gives 1.
  container.SetLineStyleIdCounter(4);
  container.SetFillStyleIdCounter(0);
  const int32_t line = container.AddLineStyle(2.0f, 0xAB123456, 50);
  EXPECT_EQ(line, 5);
  // The opacity replaces the top byte of the given colour. 50 is 0x32, so 0xAB123456 is stored as
  // 0x32123456 and the low 24 bits are kept.
  EXPECT_EQ(container.FindLineStyle(line)->colour, 0x32123456u);
  // Widths compared in quarter pixels: 2.1 is 8 quarters as 2.0 is.
  EXPECT_EQ(container.FindOrAddLineStyle(2.1f, 0x00123456, 50), line);
  // 2.25 pixels is 9 quarters, which matches no listed width, so a new style takes id 6.
  EXPECT_EQ(container.FindOrAddLineStyle(2.25f, 0x00123456, 50), 6);
  EXPECT_EQ(container.FindOrAddLineStyle(2.0f, 0x00123456, 0x164), 7);  // opacity 0x164 composes to 0x64

  // No fill and a bitmap fill are neither added nor counted. Both answer 0, and the next solid
  // fill still gets id 1.
  EXPECT_EQ(container.FindOrAddFillStyle(kFillNone, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(container.FindOrAddFillStyle(kFillBitmap, 0, 0, 0, nullptr), 0);
  const int32_t solid = container.FindOrAddFillStyle(kFillSolid, 0xFF0000, 100, 0, nullptr);
  EXPECT_EQ(solid, 1);
  // Opacity 100 becomes the top byte 0x64 over the red 0xFF0000.
  EXPECT_EQ(container.FindFillStyle(solid)->colour, 0x64FF0000u);
  EXPECT_EQ(container.FindOrAddFillStyle(kFillSolid, 0xFF0000, 100, 0, nullptr), solid);
  // A single step of opacity (99 against 100) is enough to miss, so id 2 is added.
  EXPECT_EQ(container.FindOrAddFillStyle(kFillSolid, 0xFF0000, 99, 0, nullptr), 2);

  const TGradientRecord stops[2] = {TGradientRecord(0, 0x64000000), TGradientRecord(255, 0x64FFFFFF)};
  const int32_t linear = container.FindOrAddFillStyle(kFillLinear, 0, 0, 2, stops);
  const CFillStyle* fill = container.FindFillStyle(linear);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->type, kFillLinear);
  // The style's own colour equals the last stop's colour, 0x64FFFFFF.
  EXPECT_EQ(fill->colour, 0x64FFFFFFu);
  EXPECT_EQ(fill->gradient.count, 2);
  EXPECT_EQ(fill->gradient.stops[1].ratio, 255);
  EXPECT_EQ(container.FindOrAddFillStyle(kFillLinear, 0, 0, 2, stops), linear);
  // The type and the stop count are both part of the match. A radial fill, or the same stops
  // counted as one, gives a new id.
  EXPECT_NE(container.FindOrAddFillStyle(kFillRadial, 0, 0, 2, stops), linear);
  EXPECT_NE(container.FindOrAddFillStyle(kFillLinear, 0, 0, 1, stops), linear);
  // A count beyond the fifteen slots is cut to them; a negative one takes none.
  TGradientRecord many[20];
  // Set takes the ratio, then the colour: stop i gets ratio i and a colour one above the previous
  // stop's.
  for (int i = 0; i < 20; ++i) many[i].Set(i, 0x64000000u + static_cast<uint32_t>(i));
  EXPECT_EQ(container.FindFillStyle(container.AddRadialFill(20, many))->gradient.count, kGradientStopSlots);
  EXPECT_EQ(container.FindFillStyle(container.AddLinearFill(-3, many))->gradient.count, 0);
  container.DeleteObjects();
}

// Ids taken twice (a counter set back) and styles adopted with the values a match asks for: each
// look-up answers the first listed, which is the newest, as a walk of the lists would.
TEST(EffectsContainer, LookUpsAnswerTheFirstListed) {
  // Two shapes share id 3 and are chained by hand; the container constructed below takes this list
  // whole.
  auto* older = new CGShape;
  auto* newer = new CGShape;
  older->id = newer->id = 3;
  newer->next = older;
  CEffectContainer container(nullptr, newer);  // given: newer listed first
  EXPECT_EQ(container.FindShape(3), newer);
  // Setting the counter back makes the next id a duplicate, 3. The new shape goes to the front of
  // the list, so it is the one FindShape answers.
  container.SetShapeIdCounter(2);
  auto* added = new CGShape;
  EXPECT_EQ(container.AddShape(added), 3);
  EXPECT_EQ(container.FindShape(3), added);
  // The timeline counter is reset before each add, so both clips get id 1. The second is listed
  // first and is the one found.
  container.SetTimelineIdCounter(0);
  CCyObject* first = NewTimeline(kTimelineMovieClip);
  CCyObject* second = NewTimeline(kTimelineMovieClip);
  container.AddTimeline(first);
  container.SetTimelineIdCounter(0);
  container.AddTimeline(second);
  EXPECT_EQ(container.FindTimeline(kTimelineMovieClip, 1), second);

  // Two adopted lines of 2.2 and 2.0 pixels (both 8 quarters) in one colour: the newer matches.
  for (float width : {2.2f, 2.0f}) {
    auto* line = new CLineStyle;
    line->width = width;
    line->colour = 0x64ABCDEF;
    // Adopted styles keep their width and colour and take ids from a counter starting at 0: the
    // 2.2 line gets 1, the 2.0 line gets 2.
    container.AdoptLineStyle(line);
  }
  // 2.1 pixels is 8 quarters, like both adopted lines, and 0xABCDEF at opacity 100 is 0x64ABCDEF.
  // The newer line, id 2, is answered first.
  EXPECT_EQ(container.FindOrAddLineStyle(2.1f, 0xABCDEF, 100), 2);
  EXPECT_EQ(container.FindLineStyle(2)->width, 2.0f);
  // A width past what an int holds and one that is no number are matched as the walk matched them.
  const int32_t huge = container.FindOrAddLineStyle(1e30f, 0, 100);
  EXPECT_EQ(container.FindOrAddLineStyle(-1e30f, 0, 100), huge);
  EXPECT_EQ(container.FindOrAddLineStyle(std::nanf(""), 0, 100), huge);

  // Fills handed over whole: a solid one matches by its colour, a gradient by its type and stops,
  // and one that counts more stops than the slots hold matches nothing.
  auto* solid = new CFillStyle;
  solid->type = kFillSolid;
  solid->colour = 0x64112233;
  // AddFillStyle numbers a fill that is handed over whole. Its colour 0x64112233 is what colour
  // 0x112233 at opacity 100 composes to, so the look-up finds it.
  const int32_t solidId = container.AddFillStyle(solid);
  EXPECT_EQ(container.FindOrAddFillStyle(kFillSolid, 0x112233, 100, 0, nullptr), solidId);
  TGradientRecord stops[kGradientStopSlots];
  for (int i = 0; i < kGradientStopSlots; ++i) stops[i].Set(i, 0x64000000u);
  auto* overfull = new CFillStyle;
  overfull->type = kFillRadial;
  // One more stop is counted than the slots hold; only the fifteen slots are filled.
  overfull->gradient.count = kGradientStopSlots + 1;
  for (int i = 0; i < kGradientStopSlots; ++i) overfull->gradient.stops[i] = stops[i];
  const int32_t overfullId = container.AddFillStyle(overfull);
  // A request for sixteen stops, and one for forty, both read only the fifteen slots. Neither
  // matches the overfull fill, and both land on the same new radial fill.
  const int32_t radial = container.FindOrAddFillStyle(kFillRadial, 0, 0, kGradientStopSlots + 1, stops);
  EXPECT_NE(radial, overfullId);
  EXPECT_EQ(container.FindOrAddFillStyle(kFillRadial, 0, 0, 40, stops), radial);
  EXPECT_EQ(container.FindFillStyle(overfullId), overfull);
  container.DeleteObjects();
  // Shapes given to the constructor are freed too, along with the adopted and handed-over styles.
  EXPECT_EQ(container.FindShape(3), nullptr);
  EXPECT_EQ(container.FindFillStyle(solidId), nullptr);
}

TEST(EffectsContainer, AdoptingAMovieRenumbersEverythingAndEmptiesTheMovie) {
  CMovie movie;  // one default fill (id 1) and one default line (id 1)
  // The new solid fill comes after the default fill, as id 2.
  const int32_t fill2 = movie.fillStyles.AddSolid(0x00FF00, 100);
  auto* shape = new CGShape;
  movie.AddShape(shape);
  shape->fillId = fill2;
  shape->lineId = 1;
  auto* stray = new CGShape;
  movie.AddShape(stray);
  stray->fillId = 77;  // no such fill
  // AddSymbol numbers the timeline in the movie. The movie clip comes with a first layer and
  // frame, which the assert below checks.
  CCyObject* inner = movie.AddSymbol(kTimeline256, CString());
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, CString());
  ASSERT_TRUE(inner && clip && clip->layers && clip->layers->frames);
  auto* showShape = new CSymbol;
  showShape->AddUnit(kUnitShape, shape->id);
  auto* showInner = new CSymbol;
  showInner->AddUnit(kUnitTimeline256, inner->id);
  auto* showMissing = new CSymbol;
  // Element pointing at a movie clip id that nothing has.
  showMissing->AddUnit(kUnitMovieClip, 999);
  auto* showText = new CSymbol;
  showText->AddUnit(kUnitText, 5);
  for (CSymbol* element : {showShape, showInner, showMissing, showText})
    clip->layers->frames->AddElement(element);

  CEffectContainer container;
  container.SetFillStyleIdCounter(100);
  container.SetLineStyleIdCounter(200);
  container.SetShapeIdCounter(300);
  container.SetTimelineIdCounter(400);
  // Every fill, line, shape and timeline moves into the container and is renumbered from its
  // counters, in the order the comment below gives. The answer is the new id of the clip whose
  // movie id is passed.
  const int32_t clipId = container.AdoptMovie(movie, clip->id);
  // Fills first (101, 102), lines (201), shapes (301, 302), the kind 256 timeline (401), the clip (402).
  EXPECT_EQ(clipId, 402);
  EXPECT_EQ(clip->id, 402);
  EXPECT_EQ(inner->id, 401);
  EXPECT_EQ(shape->id, 301);
  EXPECT_EQ(shape->fillId, 102);
  EXPECT_EQ(shape->lineId, 201);
  // A fill id with no matching style becomes 0.
  EXPECT_EQ(stray->fillId, 0);
  EXPECT_EQ(showShape->FirstDefinitionId(), 301);
  EXPECT_EQ(showInner->FirstDefinitionId(), 401);
  // A unit whose definition is not found becomes 0. A text unit is not renumbered and keeps its 5.
  EXPECT_EQ(showMissing->FirstDefinitionId(), 0);
  EXPECT_EQ(showText->FirstDefinitionId(), 5);
  EXPECT_EQ(container.FindTimeline(kTimelineMovieClip, 402), clip);
  // The movie is left with empty lists, so only the container holds the moved objects.
  EXPECT_EQ(movie.shapes, nullptr);
  EXPECT_EQ(movie.movieClips, nullptr);
  EXPECT_EQ(movie.timelines256, nullptr);
  EXPECT_EQ(movie.fillStyles.head, nullptr);
  EXPECT_EQ(movie.lineStyles.head, nullptr);
  EXPECT_EQ(container.AdoptMovie(movie, 1), 0);  // nothing left, no such clip
  // The clip is both the result and listed; DeleteObjects frees it once.
  container.SetResult(clip);
  container.DeleteObjects();
}

TEST(EffectsContainer, PluginSeesANeutralCopy) {
  CSymbol element;
  element.AddUnit(kUnitShape, 3);
  element.useMatrix = 1;
  element.scaleX = 4;
  element.scaleY = -2;
  element.a = 0.5;
  element.b = 0.25;
  element.c = -0.25;
  element.d = 0.75;
  element.colourOn = 1;
  element.colourTransform.greenMultiplier = 10;
  element.colourTransform.blueOffset = -40;
  element.instanceName = "menu";
  // The copy keeps a and d, the colour switch, the instance name and the units. It clears
  // useMatrix and the b and c terms, sets both scales to 1, and resets the colour transform to a
  // multiplier of 100 and an offset of 0. The caller owns the copy.
  std::unique_ptr<CSymbol> copy(NeutralEffectCopy(element));
  EXPECT_EQ(copy->useMatrix, 0);
  EXPECT_EQ(copy->scaleX, 1.0);
  EXPECT_EQ(copy->scaleY, 1.0);
  EXPECT_EQ(copy->a, 0.5);
  EXPECT_EQ(copy->d, 0.75);
  EXPECT_EQ(copy->b, 0.0);
  EXPECT_EQ(copy->c, 0.0);
  EXPECT_EQ(copy->colourOn, 1);
  EXPECT_EQ(copy->colourTransform.greenMultiplier, 100);
  EXPECT_EQ(copy->colourTransform.blueOffset, 0);
  EXPECT_EQ(copy->instanceName, "menu");
  EXPECT_EQ(copy->FirstDefinitionId(), 3);
}

TEST(EffectsContainer, TransitionStatesKeepTheFirstStored) {
  TransitionStateMap states;
  TransitionState state;
  EXPECT_FALSE(states.Lookup(3, state));
  state.Set(1, 2, 3);
  states.Store(3, state);
  state.Set(9, 9, 9);
  // A second Store under key 3 leaves the first state in place, as the look-up and the size of 1
  // show.
  states.Store(3, state);
  TransitionState found;
  ASSERT_TRUE(states.Lookup(3, found));
  EXPECT_EQ(found.GetValue(), 1);
  EXPECT_EQ(states.Size(), 1u);
}

}  // namespace
