/*
 * Records a location as ids taken from the objects, then turns those ids back into objects one
 * level at a time, each inside the one above: movie, timeline, layer, frame, element. Because it
 * holds ids rather than pointers, a location keeps its meaning while the movie's lists are
 * rebuilt.
 */
#include "authoring/location.h"

#include "authoring/movie.h"

CGContext::CGContext(CMovie* m, const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                     const CSymbol* element) {
  CGContext::SetLocation(m, timeline, layer, frame, element);
}

void CGContext::SetLocation(CMovie* m, const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                            const CSymbol* element) {
  SetMovie(m);
  SetTimeline(timeline);
  SetLayer(layer);
  SetFrame(frame);
  SetElement(element);
}

void CGContext::SetTimeline(const CCyObject* timeline) {
  // Unlike the other setters, a null timeline leaves the previous id and kind in place rather than
  // clearing them to 0.
  if (!timeline) return;
  timelineId = timeline->id;
  timelineKind = timeline->kind;
}

void CGContext::SetLayer(const CLayer* layer) {
  layerId = layer ? layer->id : 0;
}

void CGContext::SetFrame(const CFrame* frame) {
  frameNumber = frame ? frame->number : 0;
}

void CGContext::SetElement(const CSymbol* element) {
  elementId = element ? element->id : 0;
}

CCyObject* CGContext::GetTimeline() const {
  return movie && timelineId > 0 ? movie->FindTimeline(timelineKind, timelineId) : nullptr;
}

CLayer* CGContext::GetLayer() const {
  CCyObject* timeline = GetTimeline();
  return timeline && layerId > 0 ? timeline->FindLayer(layerId) : nullptr;
}

CFrame* CGContext::GetFrame() const {
  CLayer* layer = GetLayer();
  return layer && frameNumber > 0 ? layer->GetFrame(frameNumber) : nullptr;
}

CSymbol* CGContext::GetElement() const {
  CFrame* frame = GetFrame();
  return frame && elementId > 0 ? frame->FindElement(elementId) : nullptr;
}

int32_t CGContext::GetElementKind() const {
  CSymbol* element = GetElement();
  // 0 when any step of the chain fails, as well as when the element is found but has no kind.
  return element ? element->FirstKind() : 0;
}
