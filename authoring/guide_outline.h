#pragma once
// A motion guide's outline as the guided elements walk it: polyline pieces in walking order with
// the length walked before each, so that a point is found at a distance by bisection, and boxes over
// runs of pieces, so that the piece holding a point is found without trying every piece.
#include <cstddef>
#include <vector>

class CDDrawRecord;

class GuideOutline {
 public:
  // Straight edges from start to anchor, curves by their flattened points, record by record.
  explicit GuideOutline(const CDDrawRecord* records);

  // The length of the whole outline.
  double Total() const { return along_.back(); }
  // The distance along the outline to the point from the start of the first piece that holds it
  // (lies within the piece's tolerance of it); -1 when none does.
  double DistanceTo(double px, double py) const;
  // The point at distance d along the outline; the end of the last piece past the end (x and y
  // untouched without pieces).
  void PointAt(double d, double& x, double& y) const;

 private:
  struct Piece {
    double x1, y1, x2, y2;
    double tolerance;  // how near a point must be to lie on the piece
  };
  // Where the points a run of pieces may hold lie (every piece's ends widened by its tolerance).
  struct Box {
    double minX, minY, maxX, maxY;
    bool Holds(double x, double y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
  };

  bool Holds(std::size_t piece, double px, double py) const;

  std::vector<Piece> pieces_;
  std::vector<double> along_;  // along_[i]: the length of the pieces before piece i; the last, all
  // A complete binary tree over the pieces in order: node 1 covers all, node i's children are 2i and
  // 2i + 1, and leaf leaves_ + i covers piece i (the leaves past the last piece hold nothing).
  std::vector<Box> boxes_;
  std::size_t leaves_ = 1;
};
