#pragma once
// The placement that a transformed box stands for: the box's four corners (0 top-left, 1
// top-right, 2 bottom-right, 3 bottom-left, as the gizmo numbers them) and its centre in entry 4,
// against the untransformed size w x h. Coordinate differences below 0.0001 count as 0.

// Kinds of the result.
constexpr int kDecomposedScaled = 0;  // scales only, identity terms
constexpr int kDecomposedSkewed = 1;  // terms (1, tan beta, tan alpha, 1)
constexpr int kDecomposedTurned = 4;  // terms of a quarter turn

struct DecomposedTransform {
  int kind = kDecomposedScaled;
  double scaleX = 1;
  double scaleY = 1;
  double terms[4] = {1, 0, 0, 1};  // a, b, c, d
};

// With y growing downwards: alpha is the angle of side 1-2 from the downward vertical, beta the
// direction of side 0-1 from the x axis. Both 0: scaled (|side 0-1| / w, |side 1-2| / h); else,
// when either differs from a quarter turn by 0.01 or more, skewed with the scales
// (x0 - x1) / w and (y0 - y3) / h; else turned (cos alpha, sin alpha, -sin alpha, cos alpha) with
// |corner 0 - corner 1| / w and |corner 0 - corner 3| / h. A length within 0.0001 of its size, or
// a size of 0, gives the scale 1 (skewed: +-1 by the sign). centreX and centreY are increased by
// the box's centre.
DecomposedTransform DecomposeTransformBox(const double xs[5], const double ys[5], double w, double h,
                                          double& centreX, double& centreY);
// The same for a box whose y axis points up: alpha from side 1-2 taken from corner 2 to corner 1,
// beta from side 2-3, both with their signs reversed; the scaled form takes its x scale from side
// 2-3 and the skewed form negates its y scale.
DecomposedTransform DecomposeTransformBoxYUp(const double xs[5], const double ys[5], double w, double h,
                                             double& centreX, double& centreY);
