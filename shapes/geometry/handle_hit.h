#pragma once
// Hit testing of the eight handles and the box of a transform gizmo, in screen pixels.

// Cursor codes of a handle hit.
constexpr int kCursorCornerFalling = 293;  // corner whose x and y lie on the same side of the centre
constexpr int kCursorCornerRising = 294;
constexpr int kCursorHorizontal = 295;
constexpr int kCursorVertical = 296;
constexpr int kCursorRotate = 298;
constexpr int kCursorSkewHorizontal = 299;
constexpr int kCursorSkewVertical = 300;
constexpr int kCursorSkewRising = 301;
constexpr int kCursorSkewFalling = 302;

struct HandleHit {
  int handle = 0;
  int side = 0;
  int part = 0;
  int code = 0;
  bool inside = false;     // inside the box, or on a side of a flat box
  bool insideBox = false;  // inside the box proper
};

// Handles are corners 0-3 (top-left, top-right, bottom-right, bottom-left) and side midpoints 4-7.
// Coordinates are taken relative to the box centre in twentieths of a pixel, with a tolerance of 80
// (four pixels). In order: a corner (handle and part = corner + 1), a midpoint (part = handle =
// k + 1, side = k - 3), inside the box, on a side of a flat box, near a corner for rotation (part =
// corner + 9), near a side for skewing (part = side + 13); else code 0.
HandleHit HitTestHandles(const double handleX[8], const double handleY[8], int x, int y);

// True when (x, y) lies inside the quadrilateral of the four corners (any winding).
bool PointInQuad(const double cornerX[4], const double cornerY[4], double x, double y);

// Corner 0 within 2.5 pixels of side 1-2, or corner 2 within 2.5 of side 1-0.
bool IsFlatBox(const double cornerX[4], const double cornerY[4]);
// (x, y) on one of the four sides.
bool PointOnBoxSide(const double cornerX[4], const double cornerY[4], double x, double y);
