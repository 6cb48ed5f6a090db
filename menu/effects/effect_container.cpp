/*
 * Keeps the objects an effect builds in five singly linked chains (movie clips, kind 256
 * timelines, shapes, line styles, fill styles). Each new object is pushed to the front of its
 * chain and numbered by that chain's own counter. Maps lead from each id to its object and, for
 * styles, from the compared value to the style, so the FindOrAdd calls reuse an equal style.
 * AdoptMovie moves a whole movie in through the same Add calls and then rewrites the ids that
 * refer to the moved objects. Nothing is freed until DeleteObjects, which deletes the chains and
 * empties every map.
 */
#include "menu/effects/effect_container.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "authoring/movie.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape.h"

namespace {

// Opacity goes into the top byte over the colour's low 24 bits: colour 0x123456 with opacity 0x80
// gives 0x80123456. Opacity bits above its low byte shift out of the 32-bit result.
uint32_t ComposeColour(uint32_t colour, uint32_t opacity) {
  return (opacity << 24) | (colour & 0x00FFFFFFu);
}

// A negative count gives 0.
int StopCount(int count) {
  return std::clamp(count, 0, kGradientStopSlots);
}

// An id missing from the map gives 0, which is how AdoptMovie turns a reference to an object the
// movie did not have into 0.
int32_t Mapped(const std::map<int32_t, int32_t>& ids, int32_t id) {
  const auto found = ids.find(id);
  return found == ids.end() ? 0 : found->second;
}

// A width in whole quarter pixels, cut toward zero; a width past what an int holds (or no number)
// gives INT_MIN.
int Quarters(float width) {
  // Multiplying by 4 is exact in a double, and a NaN fails both comparisons, so it takes the
  // INT_MIN branch. Example: 1.3 gives 5.2 and so 5; -0.3 gives -1.2 and so -1.
  const double quarters = static_cast<double>(width) * 4;
  if (!(quarters > static_cast<double>(INT_MIN) - 1 && quarters < static_cast<double>(INT_MAX) + 1))
    return INT_MIN;
  return static_cast<int>(quarters);
}

template <typename T>
T* Found(const std::map<int32_t, T*>& index, int32_t id) {
  const auto found = index.find(id);
  return found == index.end() ? nullptr : found->second;
}

template <typename T>
bool InList(const T* first, const T* item) {
  for (; first; first = first->next)
    if (first == item) return true;
  return false;
}

}  // namespace

CEffectContainer::CEffectContainer(CCyObject* result, CGShape* firstShape)
    : result_(result), shapes_(firstShape) {
  // Indexes the passed chain by the ids its shapes already carry; try_emplace keeps the first of a
  // repeated id, which is the first listed. The shape counter stays 0, so AddShape numbers from 1
  // unless SetShapeIdCounter is called first.
  for (CGShape* shape = firstShape; shape; shape = shape->next) shapesById_.try_emplace(shape->id, shape);
}

CEffectContainer::~CEffectContainer() = default;

CCyObject* CEffectContainer::FindTimeline(int32_t kind, int32_t id) const {
  if (kind == kTimelineMovieClip) return Found(movieClipsById_, id);
  if (kind == kTimeline256) return Found(timelines256ById_, id);
  return nullptr;
}

CGShape* CEffectContainer::FindShape(int32_t id) const {
  return Found(shapesById_, id);
}

CLineStyle* CEffectContainer::FindLineStyle(int32_t id) const {
  return Found(lineStylesById_, id);
}

CFillStyle* CEffectContainer::FindFillStyle(int32_t id) const {
  return Found(fillStylesById_, id);
}

int32_t CEffectContainer::AddTimeline(CCyObject* timeline) {
  // Every kind takes an id from the counter, but only the two known kinds are listed and indexed.
  timeline->id = ++timelineIdCounter_;
  if (timeline->kind == kTimelineMovieClip) {
    timeline->next = movieClips_;
    movieClips_ = timeline;
    movieClipsById_[timeline->id] = timeline;
  } else if (timeline->kind == kTimeline256) {
    timeline->next = timelines256_;
    timelines256_ = timeline;
    timelines256ById_[timeline->id] = timeline;
  }
  return timeline->id;
}

int32_t CEffectContainer::AddShape(CGShape* shape) {
  shape->id = ++shapeIdCounter_;
  shape->next = shapes_;
  shapes_ = shape;
  shapesById_[shape->id] = shape;
  return shape->id;
}

int32_t CEffectContainer::AddFillStyle(CFillStyle* style) {
  style->id = ++fillStyleIdCounter_;
  style->next = fillStyles_;
  fillStyles_ = style;
  IndexFill(style);
  return style->id;
}

int32_t CEffectContainer::AdoptLineStyle(CLineStyle* style) {
  style->id = ++lineStyleIdCounter_;
  style->next = lineStyles_;
  lineStyles_ = style;
  lineStylesById_[style->id] = style;
  // The value index is overwritten, so the latest style with the same quarter-pixel width and
  // colour is the one FindOrAddLineStyle answers.
  lineStylesByValue_[{Quarters(style->width), style->colour}] = style;
  return style->id;
}

int32_t CEffectContainer::AddLineStyle(float width, uint32_t colour, uint32_t opacity) {
  auto* style = new CLineStyle;
  style->width = width;
  style->colour = ComposeColour(colour, opacity);
  return AdoptLineStyle(style);
}

int32_t CEffectContainer::FindOrAddLineStyle(float width, uint32_t colour, uint32_t opacity) {
  // Widths match in whole quarter pixels: 1.0 and 1.1 both give 4 and share a style, while 1.25
  // gives 5 and does not.
  const auto found = lineStylesByValue_.find({Quarters(width), ComposeColour(colour, opacity)});
  if (found != lineStylesByValue_.end()) return found->second->id;
  return AddLineStyle(width, colour, opacity & 0xFF);
}

int32_t CEffectContainer::AddSolidFill(uint32_t colour, uint32_t opacity) {
  auto* fill = new CFillStyle;
  fill->type = kFillSolid;
  fill->colour = ComposeColour(colour, opacity);
  return AddFillStyle(fill);
}

int32_t CEffectContainer::AddGradientFill(int32_t type, int count, const TGradientRecord* stops) {
  auto* fill = new CFillStyle;
  fill->type = type;
  fill->colour = 0x64FFFFFF;
  // A null stops pointer means no stops whatever the count is; a count above the slots is cut to
  // kGradientStopSlots.
  const int used = stops ? StopCount(count) : 0;
  for (int i = 0; i < used; ++i) fill->gradient.stops[i].Set(stops[i].ratio, stops[i].colour);
  fill->gradient.count = static_cast<uint8_t>(used);
  return AddFillStyle(fill);
}

int32_t CEffectContainer::AddLinearFill(int count, const TGradientRecord* stops) {
  return AddGradientFill(kFillLinear, count, stops);
}

int32_t CEffectContainer::AddRadialFill(int count, const TGradientRecord* stops) {
  return AddGradientFill(kFillRadial, count, stops);
}

int32_t CEffectContainer::FindOrAddFillStyle(int32_t type, uint32_t colour, uint32_t opacity, int count,
                                             const TGradientRecord* stops) {
  if (type == kFillSolid) {
    const auto found = solidFills_.find(ComposeColour(colour, opacity));
    if (found != solidFills_.end()) return found->second->id;
    return AddSolidFill(colour, opacity);
  }
  if (type != kFillLinear && type != kFillRadial) return 0;
  const int used = stops ? StopCount(count) : 0;
  // Builds the key as IndexFill does from a stored fill (type, clamped count, then each ratio and
  // colour), so an earlier fill with the same stops is found.
  GradientKey key{type, used, {}};
  for (int i = 0; i < used; ++i) std::get<2>(key).emplace_back(stops[i].ratio, stops[i].colour);
  const auto found = gradientFills_.find(key);
  if (found != gradientFills_.end()) return found->second->id;
  return AddGradientFill(type, count, stops);
}

void CEffectContainer::IndexFill(CFillStyle* fill) {
  fillStylesById_[fill->id] = fill;
  if (fill->type == kFillSolid) {
    solidFills_[fill->colour] = fill;
    return;
  }
  // A count past the stop slots is one no match asks for.
  if ((fill->type != kFillLinear && fill->type != kFillRadial) || fill->gradient.count > kGradientStopSlots)
    return;
  GradientKey key{fill->type, fill->gradient.count, {}};
  for (int i = 0; i < fill->gradient.count; ++i)
    std::get<2>(key).emplace_back(fill->gradient.stops[i].ratio, fill->gradient.stops[i].colour);
  gradientFills_[std::move(key)] = fill;
}

int32_t CEffectContainer::AdoptMovie(CMovie& movie, int32_t timelineId) {
  std::map<int32_t, int32_t> fills, lines, shapes, kind256, clips;
  // The next pointer and the old id are read before AddFillStyle, because the add relinks the node
  // onto the container's chain and renumbers it.
  for (CFillStyle* fill = movie.fillStyles.head; fill;) {
    CFillStyle* following = fill->next;
    const int32_t old = fill->id;
    fills[old] = AddFillStyle(fill);
    fill = following;
  }
  // Clearing the head leaves the movie with no path to the moved styles.
  movie.fillStyles.head = nullptr;
  for (CLineStyle* line = movie.lineStyles.head; line;) {
    CLineStyle* following = line->next;
    const int32_t old = line->id;
    lines[old] = AdoptLineStyle(line);
    line = following;
  }
  movie.lineStyles.head = nullptr;
  for (CGShape* shape = movie.shapes.Release(); shape;) {
    CGShape* following = shape->next;
    const int32_t old = shape->id;
    shapes[old] = AddShape(shape);
    // Styles were moved first, so the fill and line maps are complete when each shape's style ids
    // are rewritten.
    shape->fillId = Mapped(fills, shape->fillId);
    shape->lineId = Mapped(lines, shape->lineId);
    shape = following;
  }
  std::vector<CCyObject*> adopted;
  // Timelines of both kinds are renumbered before any element is rewritten, so a unit may refer to
  // a timeline that comes later in either list.
  for (auto [list, ids] : {std::pair{&movie.timelines256, &kind256}, std::pair{&movie.movieClips, &clips}}) {
    for (CCyObject* timeline = list->Release(); timeline;) {
      CCyObject* following = timeline->next;
      const int32_t old = timeline->id;
      (*ids)[old] = AddTimeline(timeline);
      adopted.push_back(timeline);
      timeline = following;
    }
  }
  for (CCyObject* timeline : adopted) {
    for (CLayer* layer = timeline->layers; layer; layer = layer->next) {
      for (CFrame* frame = layer->frames; frame; frame = frame->next) {
        for (CSymbol* element = frame->elements; element; element = element->next) {
          for (CSymUnit* unit = element->units; unit; unit = unit->next) {
            if (unit->kind == kUnitShape) unit->definitionId = Mapped(shapes, unit->definitionId);
            if (unit->kind == kUnitTimeline256) unit->definitionId = Mapped(kind256, unit->definitionId);
            if (unit->kind == kUnitMovieClip) unit->definitionId = Mapped(clips, unit->definitionId);
          }
        }
      }
    }
  }
  // timelineId is looked up among the old movie-clip ids only; a kind 256 id or an unknown id
  // gives 0.
  return Mapped(clips, timelineId);
}

void CEffectContainer::DeleteObjects() {
  // The result is deleted here only when it is in neither timeline chain, because DeleteChain
  // deletes those and would otherwise delete it a second time.
  if (result_ && !InList(movieClips_, result_) && !InList(timelines256_, result_)) delete result_;
  result_ = nullptr;
  DeleteChain(movieClips_);
  DeleteChain(timelines256_);
  DeleteChain(shapes_);
  DeleteChain(lineStyles_);
  DeleteChain(fillStyles_);
  // Every map is emptied so that no lookup reaches a deleted object; the id counters keep their
  // values.
  movieClipsById_.clear();
  timelines256ById_.clear();
  shapesById_.clear();
  lineStylesById_.clear();
  fillStylesById_.clear();
  lineStylesByValue_.clear();
  solidFills_.clear();
  gradientFills_.clear();
}
