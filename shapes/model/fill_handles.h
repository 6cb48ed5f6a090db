#pragma once
// The 40 fill handles of a shape or path: four corners of the fill box and sixteen outline control
// points, x values before y values.
#include <array>

struct FillHandles {
  std::array<double, 40> values{};

  double& CornerX(int i) { return values[i]; }
  double& CornerY(int i) { return values[4 + i]; }
  double& ControlX(int j) { return values[8 + j]; }
  double& ControlY(int j) { return values[24 + j]; }
  double CornerX(int i) const { return values[i]; }
  double CornerY(int i) const { return values[4 + i]; }
  double ControlX(int j) const { return values[8 + j]; }
  double ControlY(int j) const { return values[24 + j]; }
};
