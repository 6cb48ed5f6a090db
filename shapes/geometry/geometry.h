#pragma once
// Plane geometry shared by the shapes, the drawing records and the transform gizmo. Pixels as
// doubles, y growing downwards unless a name says otherwise.
#include <string_view>

// The result of DistancePointToSegment when the point lies beyond the segment's extent.
constexpr double kFarDistance = 99999;

// Distance from p to the segment ab, measured perpendicular to it; kFarDistance when p lies
// outside the segment's x range (its y range for vertical segments).
double DistancePointToSegment(double px, double py, double ax, double ay, double bx, double by);

// p lies on the segment ab (within 0.05 of the line, inside its extent).
bool PointOnSegment(double px, double py, double ax, double ay, double bx, double by);

// The foot F of the perpendicular from p onto the line ab, moved to an end point when it lies
// farther from that end than the segment is long. Returns |p - F|.
double LineFoot(double ax, double ay, double bx, double by, double px, double py, double& footX,
                double& footY);
double DistanceToLineFoot(double x1, double y1, double x2, double y2, double px, double py);

// The point at distance d from a along ab, on b's side when it falls between a and b.
void PointAtDistanceOnLine(double ax, double ay, double bx, double by, double d, double& x, double& y);
// The same measured from b.
void PointAtDistanceOnLine2(double ax, double ay, double bx, double by, double d, double& x, double& y);

// e * (i/(n-1))^2 + (1-e) * i/(n-1); 0 for a tween of fewer than two frames.
double EasedTweenFraction(double i, double n, double e);

// x' = a*x - b*y, y' = c*x + d*y, in place.
void TransformPoint2x2(double& x, double& y, double a, double b, double c, double d);
// Scale by (sx, sy), then the 2x2 transform, then the translation.
void ScaleRotateTranslatePoint(double& x, double& y, double sx, double sy, double a, double b, double c,
                               double d, double tx, double ty);

// Direction of (x, y) in [0, 2pi); 0 for the null vector.
double VectorAngle(double x, double y);

// Intersection of y = k1*x + b1 and y = k2*x + b2. Parallel lines give (0, 0) and false.
bool LineIntersection(double k1, double b1, double k2, double b2, double& x, double& y);

// Intersection of the line through p perpendicular to slope k with the line through q of slope m.
void FootOnSlopeLine(double px, double py, double k, double qx, double qy, double m, double& x, double& y);

// 1-based position of the path's extension among bmp, jpe, jpeg, jpg, gif, png (any case); -1.
int ImageFileKind(std::string_view path);
