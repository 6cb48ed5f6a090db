/*
 * Computes the bounds of an outline point list and appends line segments to a shape. The bounds
 * walk keeps a pen in 64-bit coordinates. A move-to point sets the pen outright. A plain point
 * moves it absolutely or relative to it. A curve control point is taken together with the point
 * after it, its anchor. Each coordinate is clamped to 32 bits before it grows the box.
 */
#include "swf/model/outline_ops.h"

#include <cmath>

namespace SWFMovieData {

namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

struct Bounds {
  Rect r;
  // A box shrunk to one point counts as empty.
  bool IsEmpty() const { return r.xmax - r.xmin == 0 && r.ymax - r.ymin == 0; }
  void Grow(int32_t x, int32_t y) {
    if (x < r.xmin) r.xmin = x;
    if (x > r.xmax) r.xmax = x;
    if (y < r.ymin) r.ymin = y;
    if (y > r.ymax) r.ymax = y;
  }
  bool Contains(int32_t x, int32_t y) const {
    return x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax;
  }
};

}  // namespace

void ComputeOutlineBounds(Rect& bounds, const std::vector<EdgePoint>& pts) {
  Bounds b;
  int64_t penX = 0, penY = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const EdgePoint& p = pts[i];
    if (p.flags & kEdgeMoveTo) {
      penX = p.x;
      penY = p.y;
      // While the box is still a single point, a move-to restarts it there instead of stretching
      // it from that point.
      if (b.IsEmpty())
        b.r = {p.x, p.x, p.y, p.y};
      else
        b.Grow(p.x, p.y);
    } else if ((p.flags & kEdgeCurveControl) && i + 1 < pts.size()) {
      const EdgePoint& a = pts[i + 1];
      const EdgePoint* before = i > 0 ? &pts[i - 1] : nullptr;
      const int64_t cx = (p.flags & kEdgeRelative) ? penX + p.x : p.x;
      const int64_t cy = (p.flags & kEdgeRelative) ? penY + p.y : p.y;
      penX = (a.flags & kEdgeRelative) ? cx + a.x : a.x;
      penY = (a.flags & kEdgeRelative) ? cy + a.y : a.y;
      b.Grow(Clamp32(penX), Clamp32(penY));
      // The curve is sampled only when the control point lies outside the box so far: a quadratic
      // stays inside the triangle of its ends and control point.
      if (!b.Contains(Clamp32(cx), Clamp32(cy))) {
        // Points of the curve every 40 units of its chord.
        const double p0x = before ? before->x : 0, p0y = before ? before->y : 0;
        const double dx = a.x - p0x, dy = a.y - p0y;
        const double n = std::trunc(std::sqrt(dx * dx + dy * dy));
        // A chord of 100 units gives n = 100 and samples at t = 0, 0.4 and 0.8.
        for (double s = 0; s < n; s += 40) {
          const double t = s / n;
          const double x = (1 - t) * (1 - t) * p0x + 2 * (1 - t) * t * p.x + t * t * a.x;
          const double y = (1 - t) * (1 - t) * p0y + 2 * (1 - t) * t * p.y + t * t * a.y;
          b.Grow(Clamp32(static_cast<int64_t>(std::trunc(x + 0.5))),
                 Clamp32(static_cast<int64_t>(std::trunc(y + 0.5))));
        }
      }
      // Skips the anchor, already used as the curve's end.
      ++i;
    } else {
      penX = (p.flags & kEdgeRelative) ? penX + p.x : p.x;
      penY = (p.flags & kEdgeRelative) ? penY + p.y : p.y;
      b.Grow(Clamp32(penX), Clamp32(penY));
    }
  }
  bounds = b.r;
}

void AddLineSegment(CShape& shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t width,
                    uint32_t color) {
  LineStyle line;
  line.width = width;
  line.color = RGBA::FromPacked(color);
  shape.lineStyles.push_back(line);
  StyleChange change;
  // Style numbers are 1-based, so the new style's number is the list size after the push; the
  // move-to point names its style change the same way.
  change.lineStyle = static_cast<uint16_t>(shape.lineStyles.size());
  shape.styleChanges.push_back(change);
  shape.outline.push_back(EdgePoint{x1, y1, static_cast<uint16_t>(shape.styleChanges.size()), kEdgeMoveTo});
  shape.outline.push_back(EdgePoint{x2, y2, 0, 0});
}

}  // namespace SWFMovieData
