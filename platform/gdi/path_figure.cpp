/*
 * Converts between plain point lists and path figures. Lines turns a point list into straight
 * steps from its first point. Flatten turns each path figure back into a point list, expanding
 * every curved step through FlattenBezier against the kept box and copying straight steps as they
 * are.
 */
#include "platform/gdi/path_figure.h"

#include <cstddef>

namespace gdi::detail {

PathFigure PathFigure::Lines(const Figure& figure) {
  PathFigure lines;
  lines.closed = figure.closed;
  // An empty point list gives only the closed flag: no start and no steps.
  if (figure.points.empty()) return lines;
  lines.start = figure.points.front();
  for (std::size_t i = 1; i < figure.points.size(); ++i)
    lines.steps.push_back({{}, {}, figure.points[i], false});
  return lines;
}

std::vector<Figure> Flatten(const std::vector<PathFigure>& figures, const FBox& keep) {
  std::vector<Figure> flat;
  flat.reserve(figures.size());
  for (const PathFigure& figure : figures) {
    Figure& lines = flat.emplace_back();
    lines.closed = figure.closed;
    lines.points.push_back(figure.start);
    for (const PathFigure::Step& step : figure.steps) {
      if (step.curve) {
        FlattenBezier(lines.points.back(), step.c1, step.c2, step.to, lines.points, keep);
      } else {
        lines.points.push_back(step.to);
      }
    }
  }
  return flat;
}

}  // namespace gdi::detail
