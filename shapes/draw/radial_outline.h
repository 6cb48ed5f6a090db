#pragma once
// The outline of a radial fill as its handles give it: a box of four corners and an ellipse of four
// quadratic arcs through the controls 0-1-2, 2-3-4, 4-5-6 and 6-7-8, centred halfway between
// controls 0 and 8.
#include "shapes/model/flatten.h"

// A box whose two diagonals differ by less than 2 in length (squared lengths closer than 4): the
// ellipse is taken as a circle's axes, without sampling.
bool IsSquareLikeFillBox(const double cornerX[4], const double cornerY[4]);

double SquaredDistance(double x0, double y0, double x1, double y1);

// Calls visit(x, y) for every flattened sample of the four arcs, in order.
template <typename Visit>
void ForEachRadialOutlineSample(const double controlX[16], const double controlY[16], Visit visit) {
  for (int arc = 0; arc < 4; ++arc) {
    const int k = arc * 2;
    const int n = FlattenQuadratic(controlX[k], controlY[k], controlX[k + 1], controlY[k + 1],
                                   controlX[k + 2], controlY[k + 2]);
    const CFPoint* samples = GetFlattenBuffer();
    for (int i = 0; i < n; ++i) visit(samples[i].x, samples[i].y);
  }
}
