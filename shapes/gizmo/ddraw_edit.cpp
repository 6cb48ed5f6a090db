// Interactive editing on the gizmo: the edge parts under a screen point, and the sixteen handle
// drags (scale by a corner or a side, rotate, skew) with their fixed points.
#include <cmath>
#include <numbers>

#include "shapes/geometry/geometry.h"
#include "shapes/geometry/screen_int.h"
#include "shapes/gizmo/ddraw.h"

namespace {

// Within the tolerance box of a point: from 3 pixels before it to 2 after it on both axes.
bool NearPoint(int x, int y, double px, double py) {
  int ix = ScreenInt(px), iy = ScreenInt(py);
  return x >= ix - 3 && x <= ix + 2 && y >= iy - 3 && y <= iy + 2;
}

bool SamePixel(double ax, double ay, double bx, double by) {
  return ScreenInt(ax) == ScreenInt(bx) && ScreenInt(ay) == ScreenInt(by);
}

bool NearPolyline(const CDEdgeRecord& e, double x, double y) {
  const DrawEdgeGeometry& g = e.geometry;
  if (e.straight != 0 || e.points.size() < 2) {
    return DistancePointToSegment(x, y, g.startX, g.startY, g.anchorX, g.anchorY) <= 0.5;
  }
  for (size_t i = 1; i < e.points.size(); ++i) {
    const CFPoint& a = e.points[i - 1];
    const CFPoint& b = e.points[i];
    if (DistancePointToSegment(x, y, a.x, a.y, b.x, b.y) <= 0.5) return true;
  }
  return false;
}

}  // namespace

CDDrawRecord* CDDraw::HitTestEdges(int x, int y, CDEdgeRecord*& edge, CDEdgeRecord*& neighbour, int& part,
                                   int& code) const {
  edge = neighbour = nullptr;
  part = 0;
  code = kEdgeHitNone;
  if (notOnlyShapes != 0) return nullptr;
  for (CDDrawRecord* r = records; r; r = r->next) {
    CDEdgeRecord* subPathStart = r->edges;
    for (CDEdgeRecord* e = r->edges; e; e = e->next) {
      const DrawEdgeGeometry& g = e->geometry;
      CDEdgeRecord* after =
          e->next && SamePixel(e->next->geometry.startX, e->next->geometry.startY, g.anchorX, g.anchorY)
              ? e->next
              : (r->closed ? subPathStart : nullptr);
      auto hit = [&](int hitPart, int hitCode) {
        edge = e;
        neighbour = after;
        part = hitPart;
        code = hitCode;
        return r;
      };
      if (e == r->edges && r->closed == 0 && NearPoint(x, y, g.startX, g.startY))
        return hit(-1, kEdgeHitAnchor);
      if (NearPoint(x, y, g.anchorX, g.anchorY)) return hit(1, kEdgeHitAnchor);
      if (e->straight == 0 && NearPoint(x, y, g.controlX, g.controlY)) return hit(0, kEdgeHitControl);
      if (!NearPoint(x, y, g.startX, g.startY) && NearPolyline(*e, x, y)) return hit(2, kEdgeHitLine);
      // The next edge begins a new sub-path when it does not start at this anchor.
      if (e->next && e->next != after) subPathStart = e->next;
    }
  }
  return nullptr;
}

void CDDraw::GetDragAnchor(int kind, double& x, double& y) const {
  int corner = -1;
  if (kind >= 1 && kind <= 4) corner = 4 - kind;
  if (kind == 5 || kind == 6 || kind == 13 || kind == 14) corner = 3;
  if (kind == 7 || kind == 8 || kind == 15 || kind == 16) corner = 1;
  if (corner >= 0) {
    x = handleX[corner];
    y = handleY[corner];
  } else {
    x = centreX;
    y = centreY;
  }
}

namespace {

struct Vec {
  double x = 0;
  double y = 0;
};
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
Vec operator*(double k, Vec a) {
  return {k * a.x, k * a.y};
}

// The crossing of the line through p along d with the line through q along e. A line counts as
// vertical when its |dx| truncates to 0 (below one pixel); false for two vertical or parallel lines.
bool Crossing(Vec p, Vec d, Vec q, Vec e, Vec& out) {
  bool pVertical = ScreenInt(std::fabs(d.x)) == 0;
  bool qVertical = ScreenInt(std::fabs(e.x)) == 0;
  if (pVertical && qVertical) return false;
  if (pVertical || qVertical) {
    if (qVertical) {
      std::swap(p, q);
      std::swap(d, e);
    }
    // p's line is vertical, q's is not.
    out = {p.x, q.y + e.y / e.x * (p.x - q.x)};
    return true;
  }
  double k1 = d.y / d.x, k2 = e.y / e.x;
  return LineIntersection(k1, p.y - k1 * p.x, k2, q.y - k2 * q.x, out.x, out.y);
}

// Where a point of the old box lands in the new one: the same share of the sides from corner 0.
Vec MapThroughBox(const Vec from[4], const Vec to[4], Vec point) {
  Vec s = from[1] - from[0], t = from[3] - from[0], r = point - from[0];
  double det = s.x * t.y - s.y * t.x;
  if (std::fabs(det) < 1e-9) return point + (to[0] - from[0]);
  double u = (r.x * t.y - r.y * t.x) / det;
  double v = (s.x * r.y - s.y * r.x) / det;
  return to[0] + u * (to[1] - to[0]) + v * (to[3] - to[0]);
}

double AngleYUp(Vec v) {
  return VectorAngle(v.x, -v.y);
}

}  // namespace

void CDDraw::ApplyHandleDrag(int kind, double dx, double dy, double rotationX, double rotationY,
                             double cornerX[5], double cornerY[5], double& angle) const {
  Vec old[4], now[4];
  for (int i = 0; i < 4; ++i) old[i] = now[i] = {handleX[i], handleY[i]};
  const Vec centre{centreX, centreY};
  const Vec drag{dx, dy};
  angle = 0;
  if (kind >= 1 && kind <= 4) {
    // Scale by a corner: the opposite corner stays, the box stays a parallelogram.
    int i = kind - 1, next = (i + 1) % 4, opposite = (i + 2) % 4, previous = (i + 3) % 4;
    Vec moved = old[i] + drag;
    bool ontoCorner = false;
    for (int j = 0; j < 4; ++j)
      ontoCorner = ontoCorner || (j != i && SamePixel(moved.x, moved.y, old[j].x, old[j].y));
    if (!ontoCorner) {
      now[i] = moved;
      for (int side : {next, previous}) {
        Vec at;
        if (Crossing(old[opposite], old[side] - old[opposite], moved, old[side] - old[i], at)) now[side] = at;
      }
    }
  } else if (kind >= 5 && kind <= 8) {
    // Scale by a side: the side moves parallel to itself, its corners slide along their sides.
    int k = kind - 5, k1 = (k + 1) % 4;
    Vec middle = 0.5 * (old[k] + old[k1]);
    Vec opposite = 0.5 * (old[(k + 2) % 4] + old[(k + 3) % 4]);
    Vec moved = middle + drag;
    if (!SamePixel(moved.x, moved.y, opposite.x, opposite.y)) {
      Vec along = old[k1] - old[k];
      Vec at;
      if (Crossing(moved, along, old[(k + 3) % 4], old[k] - old[(k + 3) % 4], at)) now[k] = at;
      if (Crossing(moved, along, old[(k + 2) % 4], old[k1] - old[(k + 2) % 4], at)) now[k1] = at;
    }
  } else if (kind >= 9 && kind <= 12) {
    // Rotate about the centre by the angle from the corner to the pointer (y taken upwards).
    angle = AngleYUp(Vec{rotationX, rotationY} - centre) - AngleYUp(old[kind - 9] - centre);
    if (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
    if (angle <= -std::numbers::pi) angle += 2 * std::numbers::pi;
    double cs = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
      Vec r = old[i] - centre;
      now[i] = centre + Vec{cs * r.x + sn * r.y, -sn * r.x + cs * r.y};
    }
  } else if (kind >= 13 && kind <= 16) {
    // Skew: one side slides along itself by the drag's projection onto it.
    int s = kind - 13, s1 = (s + 1) % 4;
    Vec along = old[s1] - old[s];
    double length = std::hypot(along.x, along.y);
    if ((std::fabs(dx) >= 0.001 || std::fabs(dy) >= 0.001) && length > 0) {
      Vec unit = (1 / length) * along;
      double projection = dx * unit.x + dy * unit.y;
      if (std::fabs(projection) >= 0.1) {
        now[s] = old[s] + projection * unit;
        now[s1] = old[s1] + projection * unit;
      }
    }
  }
  // The element's origin and the centre keep their places relative to the box.
  Vec origin{(translateX - view.originX) * view.zoom + view.margin,
             (translateY - view.originY) * view.zoom + view.margin};
  Vec newOrigin = MapThroughBox(old, now, origin);
  Vec newCentre = MapThroughBox(old, now, centre);
  for (int i = 0; i < 4; ++i) {
    cornerX[i] = now[i].x;
    cornerY[i] = now[i].y;
  }
  cornerX[4] = newCentre.x - newOrigin.x;
  cornerY[4] = newCentre.y - newOrigin.y;
}
