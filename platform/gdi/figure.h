#pragma once
// Outlines in real coordinates: what paths, polygons and pen strokes are made of before they
// become pixels. Internal to the drawing layer.
#include <vector>

namespace gdi::detail {

struct FPoint {
  double x = 0;
  double y = 0;
};

// One connected run of lines; a closed figure has a line from its last point back to its first.
struct Figure {
  std::vector<FPoint> points;
  bool closed = false;
};

// A rectangle in real coordinates, edges included: the part of the plane a drawing can still
// change. Outlines are built in full only where they meet it.
struct FBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  // Whether the box left..right x top..bottom shares a point with this one (false for NaN).
  bool Meets(double l, double t, double r, double b) const {
    return l <= right && r >= left && t <= bottom && b >= top;
  }
  FBox Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// Every point a region can hold: the square of config::kCoordinateLimit, grown by a pixel.
FBox RegionPlane();

// Appends the cubic Bezier from `from` through controls c1, c2 to `to` as lines (without `from`),
// subdividing until each piece is flat within config::kFlatness. A piece whose control points lie
// wholly outside `keep` goes out as one line: the piece and that line both lie within the control
// points' bounds, so what is filled or stroked inside `keep` stays the same, while the work
// follows the part of the curve near `keep`, not the curve's length.
void FlattenBezier(FPoint from, FPoint c1, FPoint c2, FPoint to, std::vector<FPoint>& out, const FBox& keep);

// Polygons (each counter-clockwise in screen terms, for a union under the WINDING rule) that cover
// what a round-capped, round-joined pen of the given width paints along the figures, leaving out
// the round ends and bands that do not meet `keep`.
std::vector<Figure> StrokeOutline(const std::vector<Figure>& figures, double width, const FBox& keep);

// Points of the ellipse inscribed in left..right x top..bottom, as a closed figure.
Figure EllipseFigure(double left, double top, double right, double bottom);

}  // namespace gdi::detail
