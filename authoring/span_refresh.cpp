/*
 * Holds one thread-local set of lookups that lives from the first scope opened on a thread until
 * the last one is closed; nested scopes only raise and lower the count. Timeline and View are
 * filled together on first use. Layer, Frame and Element each build a map from id to the first
 * list entry the first time a given owner is asked for. Outline keeps one GuideOutline per guide
 * element, keyed by the element's address, and checks it against the element's current drawing
 * before handing it out.
 */
#include "authoring/span_refresh.h"

#include <map>
#include <memory>

#include "authoring/editing_context.h"
#include "authoring/guide_outline.h"
#include "authoring/timeline.h"
#include "shapes/gizmo/ddraw.h"

namespace {
// What the open refill has looked up; each index is made once, when first asked for.
struct SpanRefresh {
  // Scopes open on this thread; Reset keeps this count.
  int open = 0;
  bool timelineKnown = false;
  CCyObject* timeline = nullptr;
  SpanView view;
  bool layersKnown = false;
  std::map<int32_t, const CLayer*> layers;
  std::map<const CLayer*, std::map<int32_t, const CFrame*>> frames;
  std::map<const CFrame*, std::map<int32_t, CSymbol*>> elements;
  // By guide element: the outline and the drawing it was made from, held weakly so that a drawing
  // freed (and another made in its place) is seen.
  struct KeptOutline {
    std::weak_ptr<const CDDraw> from;
    std::unique_ptr<GuideOutline> outline;
  };
  std::map<const CSymbol*, KeptOutline> outlines;

  // Forgets every lookup; the count of open scopes stays.
  void Reset() {
    const int keep = open;
    *this = SpanRefresh();
    open = keep;
  }
};
thread_local SpanRefresh spanRefresh;
}  // namespace

SpanRefreshScope::SpanRefreshScope() {
  // The old count is tested, so only the outermost scope clears: opening at 0 resets and leaves 1,
  // while a nested open at 1 joins what is already known.
  if (spanRefresh.open++ == 0) spanRefresh.Reset();
}

SpanRefreshScope::~SpanRefreshScope() {
  if (--spanRefresh.open == 0) spanRefresh.Reset();
}

CCyObject* SpanRefreshScope::Timeline() {
  if (!spanRefresh.timelineKnown) {
    spanRefresh.timelineKnown = true;
    spanRefresh.timeline = GetCurrentTimeline();
    SpanView& v = spanRefresh.view;
    // The view is read together with the timeline, which is why View calls Timeline first.
    GetCurrentViewTransform(v.offsetX, v.offsetY, v.originX, v.originY, v.zoom, v.margin);
  }
  return spanRefresh.timeline;
}

const SpanView& SpanRefreshScope::View() {
  Timeline();
  return spanRefresh.view;
}

const CLayer* SpanRefreshScope::Layer(int32_t layerId) {
  if (!spanRefresh.layersKnown) {
    spanRefresh.layersKnown = true;
    if (const CCyObject* edited = Timeline()) {
      // emplace keeps the first layer for a repeated id, so the map answers what a walk from the
      // head would find.
      for (const CLayer* l = edited->layers; l; l = l->next) spanRefresh.layers.emplace(l->id, l);
    }
  }
  const auto found = spanRefresh.layers.find(layerId);
  return found == spanRefresh.layers.end() ? nullptr : found->second;
}

const CFrame* SpanRefreshScope::Frame(const CLayer& layer, int32_t number) {
  // The map is made when this layer is first asked for; a layer with no frames still leaves an
  // empty map, so it is not walked again.
  auto [known, made] = spanRefresh.frames.try_emplace(&layer);
  if (made) {
    for (const CFrame* f = layer.frames; f; f = f->next) known->second.emplace(f->number, f);
  }
  const auto found = known->second.find(number);
  return found == known->second.end() ? nullptr : found->second;
}

CSymbol* SpanRefreshScope::Element(const CFrame& frame, int32_t elementId) {
  auto [known, made] = spanRefresh.elements.try_emplace(&frame);
  if (made) {
    // A repeated id keeps its first element, as in Layer and Frame.
    for (CSymbol* e = frame.elements; e; e = e->next) known->second.emplace(e->id, e);
  }
  const auto found = known->second.find(elementId);
  return found == known->second.end() ? nullptr : found->second;
}

void SpanRefreshScope::ElementsReplaced(const CFrame* frame) {
  // Without an open scope nothing is kept. Erasing the frame makes the next Element call walk its
  // new list.
  if (spanRefresh.open > 0) spanRefresh.elements.erase(frame);
}

const GuideOutline& SpanRefreshScope::Outline(const CSymbol& guide) {
  SpanRefresh::KeptOutline& kept = spanRefresh.outlines[&guide];
  const std::shared_ptr<const CDDraw> from = kept.from.lock();
  // The outline is rebuilt when none exists, when its drawing has been freed (the lock fails even
  // if a new drawing took the same address), or when the element now holds a different drawing.
  if (!kept.outline || !from || from != guide.drawing) {
    kept.outline = std::make_unique<GuideOutline>(guide.drawing->records);
    kept.from = guide.drawing;
  }
  return *kept.outline;
}
