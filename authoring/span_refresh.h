#pragma once
// The calling thread's refill of tweened spans: what the spans' guided elements look up (the
// timeline being edited and its view, a guide layer by id, its frame by number, the guide element
// by id) is found through indexes made the first time it is asked for and kept for the whole
// refill, not by a walk per element. Every road that refills spans opens a scope (a layer's spans,
// a timeline's layers, a movie's timelines, one span); a refill started inside another joins it.
// The layers and frames of the timeline being edited must stay while a scope is open; a frame
// whose elements are replaced meanwhile is told by ElementsReplaced. The outline of a guide
// element's drawing is made once per refill and kept while that drawing lives.
#include <cstdint>

class CCyObject;
class GuideOutline;
class CLayer;
class CFrame;
class CSymbol;

// The view values of the timeline being edited: scroll, origin, zoom and margin (0, 0, 0, 0, 1 and
// 0 without one).
struct SpanView {
  double offsetX = 0, offsetY = 0, originX = 0, originY = 0, zoom = 1;
  int margin = 0;
};

class SpanRefreshScope {
 public:
  SpanRefreshScope();
  ~SpanRefreshScope();
  SpanRefreshScope(const SpanRefreshScope&) = delete;
  SpanRefreshScope& operator=(const SpanRefreshScope&) = delete;

  // The timeline being edited (GetCurrentTimeline) and its view, looked up once per refill.
  CCyObject* Timeline();
  const SpanView& View();
  // Its first layer of the id (as FindLayer finds it), the layer's first frame of the number (as
  // FindFrame) and the frame's first element of the id (as FindElement); null when none.
  const CLayer* Layer(int32_t layerId);
  const CFrame* Frame(const CLayer& layer, int32_t number);
  CSymbol* Element(const CFrame& frame, int32_t elementId);
  // The outline of the guide element's drawing (which must be built), made again when the drawing
  // it was made from has been freed since.
  const GuideOutline& Outline(const CSymbol& guide);
  // The frame's elements are being replaced: what the open refill found among them is forgotten
  // (nothing without one).
  static void ElementsReplaced(const CFrame* frame);
};
