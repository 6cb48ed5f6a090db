/*
 * Builds a gizmo's handles around the element's bounds and keeps them in two forms. ComputeHandles
 * builds them in the element's placed coordinates and saves them as the base, ApplyView maps that
 * base, the centre and every record onto the screen for one view and rebuilds the records'
 * regions, and CommitView makes the mapped form the new base. The conversions between screen, view
 * and element coordinates read the view that ApplyView or CommitView last stored. HitTest checks a
 * screen point against record fills first, then strokes, or, for text without records, against the
 * handles.
 */
#include "shapes/gizmo/ddraw.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "shapes/geometry/geometry.h"
#include "shapes/geometry/screen_int.h"
#include "shapes/gizmo/element_box.h"

// The gizmo owns the record list and cannot be copied, so the list is freed here exactly once.
CDDraw::~CDDraw() {
  DeleteDrawRecordList(records);
}

void CDDraw::ComputeHandles() {
  // lineWidth is an integer, so its half truncates: a width of 3 grows each side by 1.1, and a
  // width of 0 by 0.1.
  double m = lineWidth / 2 + 0.1;
  double left = min.x - m;
  double top = min.y - m;
  double right = max.x + m;
  double bottom = max.y + m;
  // Both spans are stored negated: bounds 0..10 with width 2 give left -1.1, right 11.1 and spanX
  // -12.2, and the drag preview negates them back.
  spanX = left - right;
  spanY = top - bottom;
  double xs[5];
  double ys[5];
  ElementBoxCorners(left, top, right, bottom, scaleX, scaleY, useMatrix != 0, a, b, c, d, xs, ys);
  std::copy(xs, xs + 4, handleX);
  std::copy(ys, ys + 4, handleY);
  // Handle 4+k is the midpoint of corners k and k+1, wrapping from corner 3 to 0, so 4 is the top
  // side, 5 the right, 6 the bottom and 7 the left.
  for (int k = 0; k < 4; ++k) {
    int from = k;
    int to = (k + 1) % 4;
    handleX[4 + k] = (handleX[from] + handleX[to]) / 2;
    handleY[4 + k] = (handleY[from] + handleY[to]) / 2;
  }
  // Translation is added after the midpoints, and the base copy is what ApplyView maps from.
  for (int i = 0; i < 8; ++i) {
    handleX[i] += translateX;
    handleY[i] += translateY;
    baseHandleX[i] = handleX[i];
    baseHandleY[i] = handleY[i];
  }
}

void CDDraw::ApplyView(double offsetX, double offsetY, double originX, double originY, double zoom,
                       int margin, CDC* dc) {
  // Handles are mapped from the base, not their current values, so repeated calls give the same
  // result: base 110, origin 100, zoom 2 and margin 10 give 30. The offsets reach only the records
  // and the stored view.
  for (int i = 0; i < 8; ++i) {
    handleX[i] = margin + zoom * (baseHandleX[i] - originX);
    handleY[i] = margin + zoom * (baseHandleY[i] - originY);
  }
  centreX = margin + zoom * (baseCentreX - originX);
  centreY = margin + zoom * (baseCentreY - originY);
  // Every record is mapped before any region is built, because a group's first record builds the
  // region for the records after it.
  for (CDDrawRecord* r = records; r; r = r->next)
    r->ApplyView(offsetX, offsetY, originX, originY, zoom, margin);
  // Regions are built once per figure: by every ungrouped record, and by the first record of each
  // group (of any kind of record), which follows the rest of its group.
  std::set<int32_t> groupsSeen;
  for (CDDrawRecord* r = records; r; r = r->next) {
    // Group 0 means ungrouped. insert reports true only on a group's first sighting, and a
    // text-glyph record claims its group too.
    const bool firstOfGroup = r->group == 0 || groupsSeen.insert(r->group).second;
    if (r->type != kDrawTextGlyphs && firstOfGroup) r->BuildRegion(dc);
  }
  view = {offsetX, offsetY, originX, originY, zoom, margin};
}

void CDDraw::CommitView(double offsetX, double offsetY, double originX, double originY, double zoom) {
  // The mapped handles and centre become the base for the next ApplyView, and view.margin keeps
  // what ApplyView stored.
  for (int i = 0; i < 8; ++i) {
    baseHandleX[i] = handleX[i];
    baseHandleY[i] = handleY[i];
  }
  baseCentreX = centreX;
  baseCentreY = centreY;
  for (CDDrawRecord* r = records; r; r = r->next) r->CommitView(offsetX, offsetY, originX, originY, zoom);
  view.offsetX = offsetX;
  view.offsetY = offsetY;
  view.originX = originX;
  view.originY = originY;
  view.zoom = zoom;
}

void CDDraw::ScreenToLocal(double& x, double& y) const {
  // Undoes LocalToScreen in reverse order: the view, the translation, the terms, then the scale.
  x = (x - view.margin) / view.zoom + view.originX - translateX;
  y = (y - view.margin) / view.zoom + view.originY - translateY;
  // The determinant of x' = a*x - b*y, y' = c*x + d*y. The lines below apply its inverse, and a
  // determinant of 0 leaves the point unturned.
  double det = c * b + a * d;
  if (useMatrix && det != 0) {
    double lx = (d * x + b * y) / det;
    double ly = (a * y - c * x) / det;
    x = lx;
    y = ly;
  }
  // A scale of 0 cannot be undone, so that coordinate becomes 0.
  x = scaleX != 0 ? x / scaleX : 0;
  y = scaleY != 0 ? y / scaleY : 0;
}

void CDDraw::LocalToScreen(double& x, double& y) const {
  x *= scaleX;
  y *= scaleY;
  if (useMatrix) TransformPoint2x2(x, y, a, b, c, d);
  x = (x + translateX - view.originX) * view.zoom + view.margin;
  y = (y + translateY - view.originY) * view.zoom + view.margin;
}

void CDDraw::ScreenToView(double& x, double& y) const {
  x = (x - view.margin) / view.zoom + view.originX;
  y = (y - view.margin) / view.zoom + view.originY;
}

HandleHit CDDraw::HitTestHandles(int x, int y) const {
  // The leading :: picks the free function, which this member of the same name would otherwise
  // hide.
  return ::HitTestHandles(handleX, handleY, x, y);
}

namespace {
constexpr double kStrokeTolerance = 2.0;

// x is checked first, so a segment short both ways counts as vertical: (0,0)-(2,50) gives 1, and
// (0,0)-(50,2) gives 2.
int SegmentOrientation(double ax, double ay, double bx, double by) {
  if (std::fabs(bx - ax) < 3) return 1;
  if (std::fabs(by - ay) < 3) return 2;
  return 3;
}
}  // namespace

bool CDDraw::HitTest(double x, double y, int& kind, int& orientation, bool testFill, bool testStroke) const {
  if (records || elementKind != kDrawTextGlyphs) {
    // A box that IsFlatBox accepts has no inside, so a point on its side is accepted instead.
    bool inBox = PointInQuad(handleX, handleY, x, y) ||
                 (IsFlatBox(handleX, handleY) && PointOnBoxSide(handleX, handleY, x, y));
    for (const CDDrawRecord* r = records; r; r = r->next) {
      if (r->type == 3 || r->type == 4) continue;
      // Records are tried in list order and a fill hit ends the search, so an earlier record's
      // fill wins over a later record's stroke.
      if (testFill && r->fill.type != kFillNone && r->regionValid &&
          r->region.PtInRegion(ScreenInt(x), ScreenInt(y))) {
        kind = 1;
        return true;
      }
      if (!testStroke || !inBox) continue;
      for (const CDEdgeRecord* e = r->edges; e; e = e->next) {
        const DrawEdgeGeometry& g = e->geometry;
        // Straight edges are tested from start to anchor, curves along their stored points, so a
        // curve with fewer than two points is never hit.
        if (e->straight != 0) {
          if (DistancePointToSegment(x, y, g.startX, g.startY, g.anchorX, g.anchorY) <= kStrokeTolerance) {
            kind = 2;
            orientation = SegmentOrientation(g.startX, g.startY, g.anchorX, g.anchorY);
            return true;
          }
          continue;
        }
        for (size_t i = 1; i < e->points.size(); ++i) {
          const CFPoint& a = e->points[i - 1];
          const CFPoint& b = e->points[i];
          if (DistancePointToSegment(x, y, a.x, a.y, b.x, b.y) <= kStrokeTolerance) {
            kind = 2;
            orientation = SegmentOrientation(a.x, a.y, b.x, b.y);
            return true;
          }
        }
      }
    }
    return false;
  }
  HandleHit hit = HitTestHandles(ScreenInt(x), ScreenInt(y));
  if (hit.code != 0 || (hit.inside && !hit.insideBox)) {
    kind = 1;
    return true;
  }
  return false;
}
