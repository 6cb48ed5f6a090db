/*
 * A drawing record owns a singly linked chain of edges and keeps its geometry in a current form
 * and a committed form. ApplyView maps the committed form onto the screen and rebuilds the
 * gradient ramp; CommitView copies the current form back. CopyFrom, KeepCommitted and KeepCurrent
 * reset the per-level state: the region, colour transforms, owner node and next link. TracePath
 * turns the closed, filled records of one group into a traced path in screen integers. BuildRegion
 * lays that path on a device context and turns it into a region.
 */
#include "shapes/draw/draw_record.h"

#include <cmath>
#include <new>

#include "platform/gdi/dc.h"
#include "shapes/geometry/screen_int.h"
#include "shapes/model/linked_chain.h"

CDDrawRecord::~CDDrawRecord() {
  // The record owns its edge chain, so the chain is deleted together with the record.
  DeleteChain(edges);
}

void DeleteDrawRecordList(CDDrawRecord* first) {
  DeleteChain(first);
}

// The colour goes to both the fill and the line. `closed` stays 0, so TracePath skips this record
// until it is closed.
CDDrawRecord* NewSolidPathRecord(double startX, double startY, uint32_t colour) {
  auto* record = new CDDrawRecord;
  record->type = kDrawShapePath;
  record->geometry.startX = startX;
  record->geometry.startY = startY;
  record->flagD = 1;
  record->lineId = 1;
  record->fillId = 1;
  record->fill.type = kFillSolid;
  record->fill.colour = colour;
  record->line.colour = colour;
  return record;
}

void CDDrawRecord::AppendEdge(CDEdgeRecord* edge) {
  // Clearing `next` first makes sure only this one edge is appended, never a chain hanging from
  // it. Each append walks the whole chain to find the tail.
  edge->next = nullptr;
  CDEdgeRecord** tail = &edges;
  while (*tail) tail = &(*tail)->next;
  *tail = edge;
}

int CDDrawRecord::EdgeCount() const {
  int n = 0;
  for (const CDEdgeRecord* e = edges; e; e = e->next) ++n;
  return n;
}

void CDDrawRecord::CopyFrom(const CDDrawRecord& other) {
  // Without this guard, deleting this record's edges would free the very edges being copied.
  // colourTransforms, ownerNode and the deferred move are left as they were.
  if (&other == this) return;
  type = other.type;
  definitionId = other.definitionId;
  value1 = other.value1;
  value2 = other.value2;
  closed = other.closed;
  flagD = other.flagD;
  flagE = other.flagE;
  group = other.group;
  lineId = other.lineId;
  fillId = other.fillId;
  sourceShape = other.sourceShape;
  guidedLayerId = other.guidedLayerId;
  onGuideLayer = other.onGuideLayer;
  ramp = other.ramp;
  baseRamp = other.baseRamp;
  geometry = other.base;
  base = other.base;
  other.fill.CopyTo(fill);
  other.line.CopyTo(line);
  DeleteChain(edges);
  // The tail pointer keeps the copied edges in the other record's order.
  CDEdgeRecord** tail = &edges;
  for (const CDEdgeRecord* e = other.edges; e; e = e->next) {
    auto* copy = new CDEdgeRecord;
    copy->CopyFrom(*e);
    *tail = copy;
    tail = &copy->next;
  }
  // The region belongs to the screen state, so it is dropped and marked invalid rather than
  // copied.
  region.DeleteObject();
  regionValid = 0;
  next = nullptr;
}

void CDDrawRecord::KeepCommitted() {
  geometry = base;
  for (CDEdgeRecord* e = edges; e; e = e->next) e->KeepCommitted();
  region.DeleteObject();
  regionValid = 0;
  colourTransforms.clear();
  ownerNode = nullptr;
  next = nullptr;
}

void CDDrawRecord::KeepCurrent(bool commit) {
  // CommitView ignores its arguments, so the zeros carry no meaning.
  if (commit) CommitView(0, 0, 0, 0, 0);
  region.DeleteObject();
  regionValid = 0;
  flagE = 0;
  colourTransforms.clear();
  ownerNode = nullptr;
  next = nullptr;
}

namespace {
template <class F>
void ForEachRecordPoint(DrawRecordGeometry& g, int pointsUsed, F f) {
  f(g.startX, g.startY);
  for (int i = 0; i < pointsUsed; ++i) f(g.px[i], g.py[i]);
  for (int i = 0; i < 4; ++i) f(g.handles.CornerX(i), g.handles.CornerY(i));
  for (int j = 0; j < 16; ++j) f(g.handles.ControlX(j), g.handles.ControlY(j));
}
}  // namespace

void CDDrawRecord::Offset(double dx, double dy) {
  auto move = [dx, dy](double& x, double& y) {
    x += dx;
    y += dy;
  };
  // All five P points of both forms are moved here, whereas the list operations move only P0-P2 of
  // the current form.
  ForEachRecordPoint(geometry, 5, move);
  ForEachRecordPoint(base, 5, move);
  for (CDEdgeRecord* e = edges; e; e = e->next) e->Offset(dx, dy);
}

void CDDrawRecord::ApplyView(double, double, double originX, double originY, double zoom, int margin) {
  geometry = base;
  ForEachRecordPoint(geometry, 5, [&](double& x, double& y) {
    x = margin + zoom * (x - originX);
    y = margin + zoom * (y - originY);
  });
  for (CDEdgeRecord* e = edges; e; e = e->next) e->ApplyView(originX, originY, zoom, margin);
  // The ramp is built after the mapping, so its length comes from the on-screen geometry. It is
  // rebuilt only for linear or radial fills that have a committed ramp.
  if (!baseRamp.empty() && (fill.type == kFillLinear || fill.type == kFillRadial)) BuildGradientRamp();
}

// The arguments are accepted but not used.
void CDDrawRecord::CommitView(double, double, double, double, double) {
  base = geometry;
  for (CDEdgeRecord* e = edges; e; e = e->next) e->CommitView();
  baseRamp = ramp;
}

void CDDrawRecord::ComputeCubicControls() {
  for (CDEdgeRecord* e = edges; e; e = e->next) {
    if (e->straight != 0) continue;
    DrawEdgeGeometry& g = e->geometry;
    // Raises the quadratic to an equivalent cubic. For example, with start (0,0), control (3,3)
    // and anchor (6,0), the cubic controls are (2,2) and (4,2).
    g.cubic1X = (2 * g.controlX + g.startX) / 3;
    g.cubic1Y = (2 * g.controlY + g.startY) / 3;
    g.cubic2X = (2 * g.controlX + g.anchorX) / 3;
    g.cubic2Y = (2 * g.controlY + g.anchorY) / 3;
  }
}

int CDDrawRecord::GradientRampLength() const {
  const DrawRecordGeometry& g = geometry;
  double length = 0;
  if (fill.type == kFillLinear) {
    // A linear ramp is twice the distance from P0 to P1. For example, P0 (0,0) and P1 (3,4) give
    // 10 entries.
    length = 2 * std::hypot(g.px[0] - g.px[1], g.py[0] - g.py[1]);
  } else if (fill.type == kFillRadial) {
    double mx = (g.handles.ControlX(0) + g.handles.ControlX(8)) / 2;
    double my = (g.handles.ControlY(0) + g.handles.ControlY(8)) / 2;
    // A radial ramp runs from the midpoint of controls 0 and 8 to P3.
    length = std::hypot(mx - g.px[3], my - g.py[3]);
  }
  // A ramp longer than any screen, or of no defined length, is treated as a failed allocation.
  if (!(length >= 1) || length >= kMaxRampEntries + 1.0) return 0;
  // The negated test also rejects NaN. The length is truncated, so the largest result is
  // kMaxRampEntries.
  return static_cast<int>(length);
}

void CDDrawRecord::BuildGradientRamp() {
  // The ramp is emptied and its memory released first, so it stays empty when there is no length
  // or the allocation fails.
  ramp.clear();
  ramp.shrink_to_fit();
  const int n = GradientRampLength();
  if (n == 0) return;
  try {
    ramp.resize(n);
  } catch (const std::bad_alloc&) {
    ramp.clear();
    return;
  }
  fill.FillGradientRamp(ramp.data(), n);
}

namespace {
TracedPoint ScreenPoint(double x, double y) {
  return {ScreenInt(x), ScreenInt(y)};
}

// Splits the edge chain into subpaths. A new subpath starts wherever the next edge's rounded start
// differs from the last rounded anchor. Each subpath is closed with a line back to its start
// unless it already ends there. Because the comparison uses screen integers, sub-pixel gaps do not
// split a subpath.
void TraceRecordOutline(const CDDrawRecord& record, TracedPath& path) {
  const CDEdgeRecord* e = record.edges;
  while (e) {
    TracedPoint start = ScreenPoint(e->geometry.startX, e->geometry.startY);
    path.MoveTo(start.x, start.y);
    TracedPoint last = start;
    while (e) {
      const DrawEdgeGeometry& g = e->geometry;
      TracedPoint anchor = ScreenPoint(g.anchorX, g.anchorY);
      if (e->straight != 0) {
        path.LineTo(anchor.x, anchor.y);
      } else {
        path.BezierTo(ScreenPoint(g.cubic1X, g.cubic1Y), ScreenPoint(g.cubic2X, g.cubic2Y), anchor);
      }
      last = anchor;
      e = e->next;
      if (e && !(ScreenPoint(e->geometry.startX, e->geometry.startY) == last)) break;
    }
    if (!(last == start)) path.LineTo(start.x, start.y);
  }
}
}  // namespace

void CDDrawRecord::TracePath(TracedPath& path, bool& any) const {
  // The first record is always traced. Following records count only while this record's group is
  // non-zero and matches theirs. Records with no edges, no fill or that are not closed are skipped
  // without ending the walk.
  for (const CDDrawRecord* r = this; r; r = r->next) {
    if (r != this && (group == 0 || r->group != group)) break;
    if (r->edges && r->fill.type != kFillNone && r->closed == 1) {
      TraceRecordOutline(*r, path);
      // `any` is only ever set to true here, never reset, so the caller must start it as false.
      any = true;
    }
  }
}

void CDDrawRecord::BuildRegion(CDC* dc) {
  // The old region is freed before the null check, so a call without a context still leaves no
  // stale region.
  region.DeleteObject();
  regionValid = 0;
  if (!dc) return;
  CPen pen(PS_SOLID, 10, RGB(0, 0, 0));
  // The previous pen is kept so it can be selected back once the path is built.
  CPen* oldPen = dc->SelectObject(&pen);
  dc->BeginPath();
  TracedPath path;
  bool any = false;
  TracePath(path, any);
  DrawTracedPath(path, *dc);
  dc->EndPath();
  if (any) {
    region.CreateFromPath(dc);
    regionValid = 1;
  } else {
    // When nothing was traced, the path is discarded instead of being made into an empty region.
    dc->AbortPath();
  }
  dc->SelectObject(oldPen);
}
