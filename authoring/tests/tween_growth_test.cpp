// Growth of the refill of tweened spans: the elements of a span's keyframe looked up among those of
// the next keyframe and of the frames between (partners far down the list, or none linked by id),
// and guided elements looking up their guide layer, its frame and its element among many; and the
// renumbering of a mask layer's frames, which the guide frames of masked elements follow. The
// layers are built once per size before the measure, so only the run is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/component_makers.h"
#include "authoring/tests/growth_inputs.h"
#include "platform/testing/growth_check.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"

namespace tween_growth {
namespace at = authoring_test;
using at::Inputs;
using testing::GrowthCase;

// Position mode 2 (a guide gives the positions, or the copies keep theirs); nothing else eased.
constexpr int32_t kGuidedSettings[kTweenValueCount] = {2, 0, 0, 0, 0, 0, 0, 0, 0};
// Position mode 1: start and end positions blended.
constexpr int32_t kLinearSettings[kTweenValueCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0};

// An element showing shape `shapeId`, with its id, tween partner and x position.
CSymbol* Element(int32_t id, int32_t shapeId, int32_t partnerId = 0, double x = 0) {
  CSymbol* e = at::MakeElement(id, {{kUnitShape, shapeId}});
  e->tweenPartnerId = partnerId;
  e->positionX = x;
  return e;
}

// A layer of `between` + 2 frames: a keyframe of `start` tweened with the settings, plain frames,
// a keyframe of `end`; its first keyframe marked changed.
CLayer* SpanLayer(int32_t id, const std::vector<CSymbol*>& start, const std::vector<CSymbol*>& end,
                  int between, const int32_t (&settings)[kTweenValueCount]) {
  std::vector<CFrame*> frames{at::MakeKeyframe(1, id, start)};
  for (int i = 0; i < between; ++i) {
    auto* plain = new CFrame;
    plain->number = i + 2;
    plain->layerId = id;
    frames.push_back(plain);
  }
  frames.push_back(at::MakeKeyframe(between + 2, id, end));
  CLayer* layer = at::MakeLayer(id, 1, frames);
  layer->frames->tween = 1;
  for (int i = 0; i < kTweenValueCount; ++i) layer->frames->tweenValues[i] = settings[i];
  layer->frames->changed = 1;
  return layer;
}

// The partner cases: one layer, a keyframe of n elements, one plain frame, a keyframe of n.
// `end(j, n)` makes the j-th element (0 first) of the end keyframe.
template <class MakeStart, class MakeEnd>
std::unique_ptr<CLayer> PartnerLayer(std::size_t n, MakeStart start, MakeEnd end) {
  std::vector<CSymbol*> starts;
  std::vector<CSymbol*> ends;
  for (std::size_t j = 0; j < n; ++j) {
    starts.push_back(start(static_cast<int32_t>(j), static_cast<int32_t>(n)));
    ends.push_back(end(static_cast<int32_t>(j), static_cast<int32_t>(n)));
  }
  return std::unique_ptr<CLayer>(SpanLayer(1, starts, ends, 1, kLinearSettings));
}

// Refills the span; the copy of the first start element lies half way to `endX`.
void RefillAndCheck(CLayer& layer, double endX) {
  layer.frames->changed = 1;
  layer.RefreshSpans();
  const CSymbol* copy = layer.GetFrame(2)->elements;
  ASSERT_NE(copy, nullptr);
  EXPECT_DOUBLE_EQ(copy->positionX, endX / 2);
}

// A movie, made current while it is refilled: the timeline its layers go to (a scene whose guide
// layers draw a line of length 90 with partner elements, for the guided cases) and a layer whose
// copies are checked.
struct MovieInput {
  std::unique_ptr<CMovie> movie;
  CCyObject* scene = nullptr;  // the timeline being edited
  int32_t lineId = 0;
  double startX = 0, startY = 0, endX = 0, endY = 0;  // the line's ends as the guided elements see them
  double toElementX = 0;                              // the view's shift into element coordinates
  CLayer* checked = nullptr;                          // a layer whose copies are checked
};

// The ids of the layers added to the scene start past those of the layers a new scene has.
constexpr int32_t kFirstLayer = 100;

std::unique_ptr<MovieInput> NewMovieInput() {
  auto input = std::make_unique<MovieInput>();
  {
    zentrix::ui::ScriptedResponder boxes;
    input->movie.reset(CMovie::CreateWithScene());
  }
  input->scene = input->movie->scenes;
  input->lineId = input->movie->AddShape(at::MakeShape(0, 0, 1, 1, {{90, 0, 90, 0}}).release());
  return input;
}

// A guide layer of `frames` frames whose keyframes `from` and `to` hold `count` guide elements
// each (element j of `to` the partner of element j of `from`), the other frames empty keyframes.
// The ids of `from`'s elements start at firstId, those of `to` follow them.
CLayer* GuideLayer(MovieInput& input, int32_t id, int frames, int from, int to, int32_t count,
                   int32_t firstId) {
  std::vector<CFrame*> list;
  for (int number = 1; number <= frames; ++number) {
    std::vector<CSymbol*> elements;
    for (int32_t j = 0; j < count && (number == from || number == to); ++j) {
      elements.push_back(number == from ? Element(firstId + j, input.lineId)
                                        : Element(firstId + count + j, input.lineId, firstId + j));
    }
    list.push_back(at::MakeKeyframe(number, id, elements));
  }
  CLayer* layer = at::MakeLayer(id, input.scene->id, list);
  layer->kind = kLayerGuide;
  input.scene->AddLayer(layer);
  return layer;
}

// The ends of the guide's outline (the start of its first edge, the anchor of its last) and the
// view's shift, from the drawing of a guide element.
void MeasureLine(MovieInput& input, CSymbol& guide) {
  TheProject().SetCurrentMovie(input.movie.get());
  double view[5] = {0, 0, 0, 0, 1};
  int margin = 0;
  GetCurrentViewTransform(view[0], view[1], view[2], view[3], view[4], margin);
  const CDDraw* drawing = guide.GetDDraw(view, margin, false, nullptr);
  TheProject().SetCurrentMovie(nullptr);
  ASSERT_TRUE(drawing && drawing->records && drawing->records->edges);
  const CDEdgeRecord* last = drawing->records->edges;
  while (last->next) last = last->next;
  input.startX = drawing->records->edges->geometry.startX;
  input.startY = drawing->records->edges->geometry.startY;
  input.endX = last->geometry.anchorX;
  input.endY = last->geometry.anchorY;
  input.toElementX = view[2] - margin;
}

// A guided layer of `between` + 2 frames whose two keyframes hold `count` elements, element j
// following the guide elements of the guide layer's frames `from` and `to` with those ids, from the
// line's start to its end.
CLayer* GuidedLayer(MovieInput& input, int32_t id, int32_t guideId, int from, int to, int32_t startGuideId,
                    int32_t endGuideId, int32_t count, int32_t firstId, int between = 2) {
  std::vector<CSymbol*> starts;
  std::vector<CSymbol*> ends;
  for (int32_t j = 0; j < count; ++j) {
    for (bool atStart : {true, false}) {
      CSymbol* e =
          Element(atStart ? firstId + j : firstId + count + j, input.lineId, atStart ? 0 : firstId + j);
      e->followsGuide = 1;
      e->guideLayerId = guideId;
      e->guideFrameNumber = atStart ? from : to;
      e->guideElementId = atStart ? startGuideId : endGuideId;
      e->guidePointX = atStart ? input.startX : input.endX;
      e->guidePointY = atStart ? input.startY : input.endY;
      (atStart ? starts : ends).push_back(e);
    }
  }
  CLayer* layer = SpanLayer(id, starts, ends, between, kGuidedSettings);
  layer->timelineId = input.scene->id;
  layer->kind = kLayerGuided;
  layer->guideId = guideId;
  input.scene->AddLayer(layer);
  return layer;
}

// `count` layers of ids from firstId on, each with one element following guide elements 50 and 51
// of the guide layer's frames `from` and `to`; the first is checked.
void AddGuidedLayers(MovieInput& input, int32_t count, int32_t firstId, int32_t guideId, int from, int to) {
  for (int32_t i = 0; i < count; ++i) {
    CLayer* guided = GuidedLayer(input, firstId + i, guideId, from, to, 50, 51, 1, 100);
    if (i == 0) input.checked = guided;
  }
}

// Refills every span of the scene with the movie current; the first copy of the checked layer lies
// one step of its span along the line (a third of the way in a span of 4 frames).
void RefillGuided(MovieInput& input) {
  TheProject().SetCurrentMovie(input.movie.get());
  input.scene->MarkKeyframesChanged();
  TheProject().SetCurrentMovie(nullptr);
  const CSymbol* copy = input.checked->GetFrame(2)->elements;
  ASSERT_NE(copy, nullptr);
  const double steps = input.checked->CountFrames() - 1;
  EXPECT_NEAR(copy->positionX, input.startX + (input.endX - input.startX) / steps + input.toElementX, 1e-9);
}

// A movie whose guide layer holds one guide element (and its partner) showing a straight line of
// length 90 drawn as n edges in a row; only the last edge holds the line's end.
std::unique_ptr<MovieInput> EdgesGuideInput(std::size_t n) {
  auto input = NewMovieInput();
  std::vector<at::EdgeSpec> edges;
  for (std::size_t i = 1; i <= n; ++i) {
    const double x = 90.0 * static_cast<double>(i) / static_cast<double>(n);
    edges.push_back({x, 0, x, 0});
  }
  input->lineId = input->movie->AddShape(at::MakeShape(0, 0, 1, 1, edges).release());
  CLayer* guide = GuideLayer(*input, kFirstLayer, 4, 1, 4, 1, 50);
  MeasureLine(*input, *guide->frames->elements);
  return input;
}

std::vector<GrowthCase> TweenCases() {
  std::vector<GrowthCase> cases;
  static Inputs<CLayer> layers;
  static Inputs<MovieInput> movies;

  // The first start element's end element is the last end element, at x n.
  auto towardTheLast = [](const std::string& token) {
    CLayer& layer = layers[token];
    RefillAndCheck(layer, static_cast<double>(layer.LastFrame()->CountElements()));
  };
  // End element j names start element n - j as its partner: start element i finds its end element,
  // and its copy, at place n - i.
  cases.push_back({"partners in reversed order", 500,
                   [](std::size_t n) {
                     return layers.Keep(PartnerLayer(
                         n, [](int32_t i, int32_t) { return Element(i + 1, 7); },
                         [](int32_t j, int32_t count) { return Element(100000 + j, 8, count - j, j + 1); }));
                   },
                   towardTheLast});
  // Every start element shares its partner id with the last end element only.
  cases.push_back({"every element tweened to the last of the next keyframe", 500,
                   [](std::size_t n) {
                     return layers.Keep(PartnerLayer(
                         n, [](int32_t i, int32_t) { return Element(i + 1, 7, 999999); },
                         [](int32_t j, int32_t count) {
                           return Element(100000 + j, 8, j == count - 1 ? 999999 : 0, j + 1);
                         }));
                   },
                   towardTheLast});
  // Elements without ids, the same definitions in the same order: paired by their place.
  cases.push_back({"elements without ids paired by place", 500,
                   [](std::size_t n) {
                     return layers.Keep(PartnerLayer(
                         n, [](int32_t, int32_t) { return Element(0, 7); },
                         [](int32_t j, int32_t) { return Element(0, 7, 0, j == 0 ? 10 : 0); }));
                   },
                   [](const std::string& token) { RefillAndCheck(layers[token], 10); }});
  // n guide layers, then n layers guided by the last of them.
  cases.push_back({"layers guided by the last of many guide layers", 1000,
                   [](std::size_t n) {
                     auto input = NewMovieInput();
                     const int32_t count = static_cast<int32_t>(n);
                     CLayer* guide = nullptr;
                     for (int32_t i = 1; i <= count; ++i)
                       guide = GuideLayer(*input, kFirstLayer + i, 4, 1, 4, 1, 50);
                     MeasureLine(*input, *guide->frames->elements);
                     AddGuidedLayers(*input, count, kFirstLayer + count + 1, guide->id, 1, 4);
                     return movies.Keep(std::move(input));
                   },
                   [](const std::string& token) { RefillGuided(movies[token]); }});
  // One guide layer of n frames, its guide elements on the last two; n layers guided by them.
  cases.push_back({"guided layers following the last frames of a long guide layer", 1000,
                   [](std::size_t n) {
                     auto input = NewMovieInput();
                     const int frames = static_cast<int>(n);
                     CLayer* guide = GuideLayer(*input, kFirstLayer, frames, frames - 1, frames, 1, 50);
                     MeasureLine(*input, *guide->GetFrame(frames - 1)->elements);
                     AddGuidedLayers(*input, frames, kFirstLayer + 1, guide->id, frames - 1, frames);
                     return movies.Keep(std::move(input));
                   },
                   [](const std::string& token) { RefillGuided(movies[token]); }});
  // A guide layer whose keyframes hold n guide elements each; n elements of one guided keyframe
  // follow the last of them.
  cases.push_back({"guided elements following the last of many guide elements", 250,
                   [](std::size_t n) {
                     auto input = NewMovieInput();
                     const int32_t count = static_cast<int32_t>(n);
                     CLayer* guide = GuideLayer(*input, kFirstLayer, 4, 1, 4, count, 1);
                     CSymbol* last = guide->frames->elements;
                     while (last->next) last = last->next;
                     MeasureLine(*input, *last);
                     input->checked = GuidedLayer(*input, kFirstLayer + 1, guide->id, 1, 4, count, 2 * count,
                                                  count, 10 * count);
                     return movies.Keep(std::move(input));
                   },
                   [](const std::string& token) { RefillGuided(movies[token]); }});
  // n elements of one guided keyframe follow a guide of n edges.
  cases.push_back({"guided elements following a guide of many edges", 250,
                   [](std::size_t n) {
                     auto input = EdgesGuideInput(n);
                     const int32_t count = static_cast<int32_t>(n);
                     input->checked =
                         GuidedLayer(*input, kFirstLayer + 1, kFirstLayer, 1, 4, 50, 51, count, 100);
                     return movies.Keep(std::move(input));
                   },
                   [](const std::string& token) { RefillGuided(movies[token]); }});
  // One guided element over a span of n frames along a guide of n edges.
  cases.push_back({"a span of many frames along a guide of many edges", 1000,
                   [](std::size_t n) {
                     auto input = EdgesGuideInput(n);
                     input->checked = GuidedLayer(*input, kFirstLayer + 1, kFirstLayer, 1, 4, 50, 51, 1, 100,
                                                  static_cast<int>(n));
                     return movies.Keep(std::move(input));
                   },
                   [](const std::string& token) { RefillGuided(movies[token]); }});
  // n graphics of one tweened span each, the last of them the timeline being edited: every span
  // takes the view of that timeline.
  cases.push_back(
      {"spans of many graphics, the last one edited", 1000,
       [](std::size_t n) {
         auto input = std::make_unique<MovieInput>();
         input->movie = std::make_unique<CMovie>();
         std::vector<CCyObject*> graphics;
         for (std::size_t i = 1; i <= n; ++i) {
           CLayer* layer = SpanLayer(1, {Element(1, 7)}, {Element(2, 7, 0, 90)}, 1, kLinearSettings);
           graphics.push_back(at::MakeTimeline(static_cast<int32_t>(i), kTimelineGraphic, {layer}).release());
           input->checked = layer;
         }
         input->movie->AddTimelines(graphics);
         input->movie->currentTimelineId = static_cast<int32_t>(n);
         return movies.Keep(std::move(input));
       },
       [](const std::string& token) {
         MovieInput& input = movies[token];
         TheProject().SetCurrentMovie(input.movie.get());
         input.movie->RefreshChangedFrames();
         TheProject().SetCurrentMovie(nullptr);
         EXPECT_DOUBLE_EQ(input.checked->GetFrame(2)->elements->positionX, 45);
       }});
  // The last of n graphics, edited, holds a mask over n layers of one tweened span each: released,
  // the mask lets every layer refill its spans, each taking the view of the edited graphic.
  cases.push_back(
      {"release of a mask over many tweened layers", 1000,
       [](std::size_t n) {
         auto input = std::make_unique<MovieInput>();
         input->movie = std::make_unique<CMovie>();
         std::vector<CCyObject*> graphics;
         for (std::size_t i = 1; i < n; ++i)
           graphics.push_back(at::MakeTimeline(static_cast<int32_t>(i), kTimelineGraphic, {}).release());
         std::vector<CLayer*> layers{at::MakeLayer(1, 1, {at::MakeKeyframe(1, 1, {})})};
         for (std::size_t i = 1; i <= n; ++i) {
           layers.push_back(SpanLayer(static_cast<int32_t>(i + 1), {Element(1, 7)}, {Element(2, 7, 0, 90)}, 1,
                                      kLinearSettings));
           input->checked = layers.back();
         }
         graphics.push_back(at::MakeTimeline(static_cast<int32_t>(n), kTimelineGraphic, layers).release());
         input->scene = graphics.back();
         input->movie->AddTimelines(graphics);
         input->movie->currentTimelineId = static_cast<int32_t>(n);
         return movies.Keep(std::move(input));
       },
       [](const std::string& token) {
         MovieInput& input = movies[token];
         CCyObject& edited = *input.scene;
         edited.layers->kind = kLayerMask;
         for (CLayer* l = edited.layers->next; l; l = l->next) {
           l->kind = kLayerMasked;
           l->maskId = edited.layers->id;
         }
         edited.currentLayer = edited.layers;
         TheProject().SetCurrentMovie(input.movie.get());
         ASSERT_NE(edited.ReleaseMask(), nullptr);
         TheProject().SetCurrentMovie(nullptr);
         EXPECT_DOUBLE_EQ(input.checked->GetFrame(2)->elements->positionX, 45);
       }});
  // A mask layer of n frames numbered n down to 1; a masked layer's keyframe of n elements, element
  // v naming mask frame v as its guide frame. Renumbered frame by frame, frame k takes the elements
  // naming n - k + 1: element v ends naming the greater of v and n - v + 1 (those past the middle
  // are taken back by the frame whose old number they took).
  struct MaskInput {
    std::unique_ptr<MovieInput> movie;
    CLayer* mask = nullptr;
    CFrame* masked = nullptr;
  };
  static Inputs<MaskInput> masks;
  cases.push_back({"guide frames of masked elements renumbered with a long mask layer", 1000,
                   [](std::size_t n) {
                     auto input = std::make_unique<MaskInput>();
                     input->movie = NewMovieInput();
                     std::vector<CFrame*> frames;
                     std::vector<CSymbol*> elements;
                     for (std::size_t i = 1; i <= n; ++i) {
                       frames.push_back(at::MakeKeyframe(1, kFirstLayer, {}));
                       elements.push_back(Element(static_cast<int32_t>(i), 7));
                       elements.back()->guideLayerId = kFirstLayer;
                     }
                     input->mask = at::MakeLayer(kFirstLayer, input->movie->scene->id, frames);
                     input->mask->kind = kLayerMask;
                     CLayer* masked = at::MakeLayer(kFirstLayer + 1, input->movie->scene->id,
                                                    {at::MakeKeyframe(1, kFirstLayer + 1, elements)});
                     masked->kind = kLayerMasked;
                     masked->maskId = kFirstLayer;
                     input->masked = masked->frames;
                     input->movie->scene->AddLayer(input->mask);
                     input->movie->scene->AddLayer(masked);
                     return masks.Keep(std::move(input));
                   },
                   [](const std::string& token) {
                     MaskInput& input = masks[token];
                     const int32_t n = input.mask->CountFrames();
                     int32_t number = n;
                     for (CFrame* f = input.mask->frames; f; f = f->next) f->number = number--;
                     for (CSymbol* e = input.masked->elements; e; e = e->next) e->guideFrameNumber = e->id;
                     TheProject().SetCurrentMovie(input.movie->movie.get());
                     input.mask->RenumberFrames();
                     TheProject().SetCurrentMovie(nullptr);
                     for (const CSymbol* e = input.masked->elements; e; e = e->next) {
                       ASSERT_EQ(e->guideFrameNumber, std::max(e->id, n - e->id + 1)) << "element " << e->id;
                     }
                   }});
  return cases;
}

class TweenGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(TweenGrowth, RefillGrowsLinearly) {
  testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Patterns, TweenGrowth, ::testing::ValuesIn(TweenCases()), ::testing::GrowthCaseName);

}  // namespace tween_growth
