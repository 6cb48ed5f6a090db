#pragma once
// Drawing records laid on a device context: their outlines as the context's path, their filled
// figures filled at their opacity and their lines stroked. Shared by the layer, timeline and text
// drawings; colours pass through the records' colour transforms.
#include <cstdint>

#include "platform/gdi/dc.h"
#include "shapes/draw/draw_record.h"
#include "shapes/draw/traced_path.h"

// Lays the traced outline into the context: moves, lines and cubic Béziers from the current
// position (inside a path bracket they become the path).
void AddTracedPath(CDC& dc, const TracedPath& path);

// Whether the record starts a filled figure after the one before it in its run (null at the
// start): a shape's path does unless it continues the non-zero group of the one before; a glyph
// contour of a text does unless it follows a glyph contour of the same colour, so that a text's
// contours are filled together and the counters of its letters stay open.
bool StartsFigure(const CDDrawRecord& record, const CDDrawRecord* previous);

// The filled figure that starts at the record as the context's closed path: for a shape's path, it
// and the following records of its non-zero group that are closed and filled; for a glyph contour,
// it and the glyph contours of its colour that follow it, up to `last` (inclusive; null for the
// end of the list). False, and no path, when nothing was traced.
bool PathOfFigure(CDC& dc, const CDDrawRecord& record, const CDDrawRecord* last = nullptr);

// A record's fill and line colour (opacity 0..100 in the top byte) through its colour transforms.
uint32_t EffectiveFillColour(const CDDrawRecord& record);
uint32_t EffectiveLineColour(const CDDrawRecord& record);

// The context colour of a model colour (red in the lowest byte; the opacity byte dropped).
inline COLORREF ToColorRef(uint32_t colour) {
  return static_cast<COLORREF>(colour & 0xFFFFFF);
}

// The pen a record's line is stroked with: solid, its width rounded (at least 1 pixel), its
// colour; PS_NULL when the record has no line or the line is fully transparent.
CPen LinePen(const CDDrawRecord& record);

// Strokes the record's outline (closed back to its start) with the pen.
void StrokeRecordOutline(CDC& dc, const CDDrawRecord& record, CPen& pen);

// Keeps the clip region selected in a context when made and selects it again when it goes: a
// painting that clips on its own leaves the caller's clip as it found it.
class CallerClip {
 public:
  explicit CallerClip(CDC& dc) : dc_(dc), clipped_(dc.GetClipRgn(&clip_) == 1) {}
  ~CallerClip() { dc_.SelectClipRgn(clipped_ ? &clip_ : nullptr); }
  CallerClip(const CallerClip&) = delete;
  CallerClip& operator=(const CallerClip&) = delete;

 private:
  CDC& dc_;
  CRgn clip_;
  bool clipped_;
};
