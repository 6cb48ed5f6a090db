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

// Appends the cubic Bezier from `from` through controls c1, c2 to `to` as lines (without `from`),
// subdividing until each piece is flat within config::kFlatness.
void FlattenBezier(FPoint from, FPoint c1, FPoint c2, FPoint to, std::vector<FPoint>& out);

// Polygons (each counter-clockwise in screen terms, for a union under the WINDING rule) that cover
// what a round-capped, round-joined pen of the given width paints along the figures.
std::vector<Figure> StrokeOutline(const std::vector<Figure>& figures, double width);

// Points of the ellipse inscribed in left..right x top..bottom, as a closed figure.
Figure EllipseFigure(double left, double top, double right, double bottom);

}  // namespace gdi::detail
