#pragma once
// The box of a placed element and its interpolation between two keyframes: what the gizmo's
// element tween works on. The element's transform is held here as the gizmo copies it from the
// element (its scale, its 2x2 terms, its translation), with its bounds in its own coordinates; the
// gizmo (CDDraw) holds its transform as this one.
#include <cstdint>

#include "shapes/model/fpoint.h"

struct ElementTransform {
  double scaleX = 1;
  double scaleY = 1;
  uint8_t useMatrix = 0;  // 1: the terms apply; x' = a*x - b*y, y' = c*x + d*y
  double a = 1;
  double c = 0;
  double b = 0;
  double d = 1;
  double translateX = 0;
  double translateY = 0;
  CFPoint min;  // bounds in the element's own coordinates
  CFPoint max;
  double centreX = 0;  // transform centre
  double centreY = 0;
  uint8_t needsRebuild = 1;  // 0: its drawing records are to be rebuilt
};

// The corners (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) of the rectangle
// left..right x top..bottom scaled by (scaleX, scaleY), then turned by the terms when useMatrix is
// set; entry 4 is their centre.
void ElementBoxCorners(double left, double top, double right, double bottom, double scaleX, double scaleY,
                       bool useMatrix, double a, double b, double c, double d, double xs[5], double ys[5]);
// The linear part that puts a w x h rectangle onto the box of corners 0, 1 and 3 (a
// parallelogram, y downwards): the images (ux, uy) of the unit x axis (along side 0-1) and
// (vx, vy) of the unit y axis (along side 0-3). A size of 0 keeps that axis as it is.
void BoxAxes(const double xs[5], const double ys[5], double w, double h, double& ux, double& uy, double& vx,
             double& vy);
// The element's box: its bounds through its transform and translation (ElementBoxCorners), and the
// lengths of its sides 0-1 (width) and 0-3 (height).
void GetElementBox(const ElementTransform& element, double xs[5], double ys[5], double& width,
                   double& height);
// Rescales the element so that its box sides get the given lengths, keeping the box's centre where
// it is, and marks the element for a rebuild. A side of no length keeps its scale.
void SetElementBoxSize(ElementTransform& element, double width, double height);

// Rotation kinds of a tween: none, the shorter way round, counter-clockwise, clockwise.
constexpr int kTweenTurnNone = 0;
constexpr int kTweenTurnShorter = 1;
constexpr int kTweenTurnCounterClockwise = 2;
constexpr int kTweenTurnClockwise = 3;

// The result element's transform for frame i of n between the two keyframe elements. Each corner
// of the box keeps its distance and angle from the box centre: distances and centre blend with
// EasedTweenFraction(i, n, sizeEase / 100) when sizeFlag is set (else with no ease); with a
// rotation kind the angles blend with rotationEase / 100, the turn taken the shorter way (kind 1),
// counter-clockwise (2) or clockwise (3) as seen on the screen, plus `turns` full turns that way
// (kind 1: the way of the shorter turn); kind 0 keeps the first element's angles. The blended box
// gives the result's scales, terms and translation: the first element's bounds are placed on it,
// their top and left sides along the box's sides from corner 0 (the box's own axes, each scale the
// length of its side over the bounds' side, so a skewed box keeps its skew); without sizeFlag the
// box then gets the first element's side lengths back (SetElementBoxSize). The result's centre is
// the mean of the four blended corners.
void TweenElementTransform(const ElementTransform& first, const ElementTransform& second,
                           ElementTransform& result, int i, int n, bool sizeFlag, int sizeEase,
                           int rotationKind, int rotationEase, int turns);
