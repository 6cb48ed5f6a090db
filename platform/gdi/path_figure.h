#pragma once
// A path's figures as they were drawn: lines and cubic Beziers. The curves are flattened only when
// the path is used, against the part of the plane that use can change (a painting its surface, a
// region the whole coordinate square). Internal to the drawing layer.
#include <vector>

#include "platform/gdi/figure.h"

namespace gdi::detail {

struct PathFigure {
  // A line to `to`, or a cubic Bezier to `to` through controls c1 and c2.
  struct Step {
    FPoint c1;
    FPoint c2;
    FPoint to;
    bool curve = false;
  };

  FPoint start;
  std::vector<Step> steps;
  bool closed = false;

  // The figure of lines through the points.
  static PathFigure Lines(const Figure& figure);
  // Where the figure ends: its last step's end, or its start.
  FPoint End() const { return steps.empty() ? start : steps.back().to; }
};

// The figures as lines, each curve flattened against `keep` (FlattenBezier).
std::vector<Figure> Flatten(const std::vector<PathFigure>& figures, const FBox& keep);

}  // namespace gdi::detail
