#include "authoring/guide_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "shapes/draw/draw_record.h"
#include "shapes/geometry/geometry.h"

namespace {
constexpr double kStraightTolerance = 0.001;
constexpr double kCurveTolerance = 0.01;
// A piece's foot of a point may stray this far off the piece (along an axis the piece nearly
// follows, the foot takes the middle of its ends): its box is widened by this beside its tolerance.
constexpr double kFootSlack = 0.01;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double PieceLength(double x1, double y1, double x2, double y2) {
  const double u = x2 - x1;
  const double v = y2 - y1;
  return std::sqrt(u * u + v * v);
}
}  // namespace

GuideOutline::GuideOutline(const CDDrawRecord* records) {
  for (const CDDrawRecord* r = records; r; r = r->next) {
    for (const CDEdgeRecord* edge = r->edges; edge; edge = edge->next) {
      const DrawEdgeGeometry& g = edge->geometry;
      if (edge->straight || edge->points.empty()) {
        pieces_.push_back({g.startX, g.startY, g.anchorX, g.anchorY, kStraightTolerance});
        continue;
      }
      double x = g.startX;
      double y = g.startY;
      for (const CFPoint& p : edge->points) {
        pieces_.push_back({x, y, p.x, p.y, kCurveTolerance});
        x = p.x;
        y = p.y;
      }
    }
  }

  // The lengths, added in walking order.
  along_.reserve(pieces_.size() + 1);
  along_.push_back(0);
  for (const Piece& p : pieces_) along_.push_back(along_.back() + PieceLength(p.x1, p.y1, p.x2, p.y2));

  while (leaves_ < pieces_.size()) leaves_ *= 2;
  boxes_.assign(2 * leaves_, Box{kInfinity, kInfinity, -kInfinity, -kInfinity});
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& p = pieces_[i];
    const double widen = p.tolerance + kFootSlack;
    Box& box = boxes_[leaves_ + i];
    if (std::isnan(p.x1) || std::isnan(p.y1) || std::isnan(p.x2) || std::isnan(p.y2)) {
      // No box bounds what such a piece holds: it is always tried.
      box = Box{-kInfinity, -kInfinity, kInfinity, kInfinity};
      continue;
    }
    box = Box{std::min(p.x1, p.x2) - widen, std::min(p.y1, p.y2) - widen, std::max(p.x1, p.x2) + widen,
              std::max(p.y1, p.y2) + widen};
  }
  for (std::size_t node = leaves_ - 1; node >= 1; --node) {
    const Box& l = boxes_[2 * node];
    const Box& r = boxes_[2 * node + 1];
    boxes_[node] = Box{std::min(l.minX, r.minX), std::min(l.minY, r.minY), std::max(l.maxX, r.maxX),
                       std::max(l.maxY, r.maxY)};
  }
}

bool GuideOutline::Holds(std::size_t piece, double px, double py) const {
  const Piece& p = pieces_[piece];
  return DistanceToLineFoot(p.x1, p.y1, p.x2, p.y2, px, py) <= p.tolerance;
}

double GuideOutline::DistanceTo(double px, double py) const {
  // Depth first, the earlier run first: the leaves come in the pieces' order. The tree is as deep
  // as the count of pieces has bits, so the nodes waiting stay within twice that.
  std::array<std::size_t, 2 * std::numeric_limits<std::size_t>::digits> waiting;
  std::size_t count = 0;
  waiting[count++] = 1;
  while (count > 0) {
    const std::size_t node = waiting[--count];
    if (!boxes_[node].Holds(px, py)) continue;
    if (node < leaves_) {
      waiting[count++] = 2 * node + 1;
      waiting[count++] = 2 * node;
      continue;
    }
    const std::size_t piece = node - leaves_;
    if (piece < pieces_.size() && Holds(piece, px, py)) {
      const Piece& p = pieces_[piece];
      return along_[piece] + PieceLength(p.x1, p.y1, px, py);
    }
  }
  return -1;
}

void GuideOutline::PointAt(double d, double& x, double& y) const {
  if (pieces_.empty()) return;
  // The first piece whose end lies at d or past it; a length that is no number ends the walk.
  const auto end = std::lower_bound(along_.begin() + 1, along_.end(), d);
  if (end == along_.end() || !(d <= *end)) {
    x = pieces_.back().x2;
    y = pieces_.back().y2;
    return;
  }
  const std::size_t i = static_cast<std::size_t>(end - along_.begin()) - 1;
  const Piece& p = pieces_[i];
  const double length = PieceLength(p.x1, p.y1, p.x2, p.y2);
  const double t = length > 0 ? std::min((d - along_[i]) / length, 1.0) : 0;
  x = p.x1 + (p.x2 - p.x1) * t;
  y = p.y1 + (p.y2 - p.y1) * t;
}
