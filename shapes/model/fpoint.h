#pragma once
// A point of the shape model: two doubles, in pixels, y growing downwards.
#include "shapes/model/cg_object.h"

class CFPoint : public CGObject {
 public:
  CFPoint() = default;
  CFPoint(double px, double py) : x(px), y(py) {}
  CFPoint(const CFPoint& other) = default;
  CFPoint& operator=(const CFPoint& other) = default;

  void Assign(const CFPoint& other) {
    x = other.x;
    y = other.y;
  }
  // Equal within 0.00001 on both axes.
  bool IsEqual(const CFPoint& other) const;

  // x then y, as doubles.
  void Serialize(CArchive& ar, int version) override;

  double x = 0;
  double y = 0;
};
