/*
 * Turns drawing records into device-context paths and pens. StartsFigure decides where a filled
 * figure begins in a run of records, PathOfFigure puts that figure into the context as a closed
 * path, and LinePen with StrokeRecordOutline strokes a record's line; AddTracedPath replays traced
 * commands for both.
 */
#include "authoring/record_painting.h"

#include <algorithm>
#include <cmath>

#include "authoring/timeline.h"
#include "shapes/region/region_tree.h"

void AddTracedPath(CDC& dc, const TracedPath& path) {
  // A move or line uses one point; a Bézier uses three, two controls then its end.
  for (const TracedCommand& c : path.commands) {
    switch (c.kind) {
      case TracedCommand::kMove:
        dc.MoveTo(c.points[0].x, c.points[0].y);
        break;
      case TracedCommand::kLine:
        dc.LineTo(c.points[0].x, c.points[0].y);
        break;
      case TracedCommand::kBezier: {
        const CPoint points[3] = {CPoint(c.points[0].x, c.points[0].y), CPoint(c.points[1].x, c.points[1].y),
                                  CPoint(c.points[2].x, c.points[2].y)};
        dc.PolyBezierTo(points, 3);
        break;
      }
    }
  }
}

namespace {
bool SameGlyphColour(const CDDrawRecord& a, const CDDrawRecord& b) {
  // Colours are compared after the transforms, so differently transformed glyphs can share a
  // figure.
  return a.type == kDrawTextGlyphs && b.type == kDrawTextGlyphs &&
         EffectiveFillColour(a) == EffectiveFillColour(b);
}
}  // namespace

bool StartsFigure(const CDDrawRecord& record, const CDDrawRecord* previous) {
  if (!previous) return true;
  if (record.type == kDrawTextGlyphs) return !SameGlyphColour(*previous, record);
  // Group 0 never continues: each such path is a figure of its own.
  return record.group == 0 || previous->group != record.group;
}

bool PathOfFigure(CDC& dc, const CDDrawRecord& record, const CDDrawRecord* last) {
  TracedPath path;
  bool any = false;
  if (record.type == kDrawTextGlyphs) {
    // The first record is always taken; an unclosed or unfilled contour is skipped without ending
    // the run.
    for (const CDDrawRecord* r = &record; r && (r == &record || SameGlyphColour(record, *r)); r = r->next) {
      if (r->edges && r->fill.type != kFillNone && r->closed == 1) {
        CRegionNode::TraceOutline(path, *r);
        any = true;
      }
      if (r == last) break;
    }
  } else {
    record.TracePath(path, any);
  }
  // Nothing traced opens no path bracket, leaving the context's path untouched.
  if (!any) return false;
  dc.BeginPath();
  AddTracedPath(dc, path);
  dc.EndPath();
  return true;
}

uint32_t EffectiveFillColour(const CDDrawRecord& record) {
  return CCyObject::GetEffectiveColour(record.fill.colour, record.colourTransforms);
}

uint32_t EffectiveLineColour(const CDDrawRecord& record) {
  return CCyObject::GetEffectiveColour(record.line.colour, record.colourTransforms);
}

CPen LinePen(const CDDrawRecord& record) {
  const uint32_t colour = EffectiveLineColour(record);
  // The negated comparison also turns a NaN width into a null pen.
  if (record.lineId == 0 || (colour >> 24) == 0 || !(record.line.width >= 0)) return CPen(PS_NULL, 1, 0);
  const double rounded = std::floor(static_cast<double>(record.line.width) + 0.5);
  // Rounded half up, then kept within 1..1000: 0.3 gives 1, 2.5 gives 3.
  const int width = static_cast<int>(std::clamp(rounded, 1.0, 1000.0));
  return CPen(PS_SOLID, width, ToColorRef(colour));
}

void StrokeRecordOutline(CDC& dc, const CDDrawRecord& record, CPen& pen) {
  if (pen.Style() == PS_NULL) return;
  TracedPath path;
  CRegionNode::TraceOutline(path, record);
  if (path.commands.empty()) return;
  // The caller's pen is selected again once the outline is drawn.
  CPen* previous = dc.SelectObject(&pen);
  AddTracedPath(dc, path);
  dc.SelectObject(previous);
}
