/*
 * Squared distance between two points, and the test that takes a radial fill's box as square-like
 * by comparing its two diagonals.
 */
#include "shapes/draw/radial_outline.h"

#include <cmath>

double SquaredDistance(double x0, double y0, double x1, double y1) {
  return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
}

bool IsSquareLikeFillBox(const double cornerX[4], const double cornerY[4]) {
  const double diagonal02 = SquaredDistance(cornerX[0], cornerY[0], cornerX[2], cornerY[2]);
  const double diagonal13 = SquaredDistance(cornerX[1], cornerY[1], cornerX[3], cornerY[3]);
  // Squared diagonals of 100 and 103 pass; 100 and 104 do not.
  return std::fabs(diagonal02 - diagonal13) < 4;
}
