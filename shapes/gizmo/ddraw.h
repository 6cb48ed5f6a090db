#pragma once
// The selection and transform gizmo of one placed element: its drawing records, eight handles and
// a centre around its bounds, and the mapping between the element, the movie and the screen.
#include <cstdint>

#include "shapes/draw/draw_record.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/geometry/handle_hit.h"
#include "shapes/gizmo/element_box.h"
#include "shapes/model/fpoint.h"

// Codes of an edge hit (CDDraw::HitTestEdges).
constexpr int kEdgeHitNone = 292;
constexpr int kEdgeHitAnchor = 311;
constexpr int kEdgeHitControl = 354;
constexpr int kEdgeHitLine = 355;

struct ViewTransform {
  double offsetX = 0;
  double offsetY = 0;
  double originX = 0;
  double originY = 0;
  double zoom = 1;
  int margin = 0;
};

// The element's transform fields (centre, scales, 2x2 terms, translation, bounds) are those of
// ElementTransform, which the element tween works on.
class CDDraw : public ElementTransform {
 public:
  CDDraw() = default;
  virtual ~CDDraw();
  CDDraw(const CDDraw&) = delete;
  CDDraw& operator=(const CDDraw&) = delete;

  // Corners 0-3 (top-left, top-right, bottom-right, bottom-left) and side midpoints 4-7 around the
  // bounds grown by half the line width, scaled, transformed and translated; copied to the base.
  void ComputeHandles();
  // Handles, centre and records mapped from their committed form onto the view; the records'
  // regions rebuilt on the device context (none: the screen's).
  void ApplyView(double offsetX, double offsetY, double originX, double originY, double zoom, int margin,
                 CDC* dc = GetDrawingDC());
  // The current handles, centre and records become the committed form.
  void CommitView(double offsetX, double offsetY, double originX, double originY, double zoom);
  // Screen to the element's own coordinates and back, and screen to view.
  void ScreenToLocal(double& x, double& y) const;
  void LocalToScreen(double& x, double& y) const;
  void ScreenToView(double& x, double& y) const;

  // The gizmo's handles under a screen point.
  HandleHit HitTestHandles(int x, int y) const;
  // Whether a screen point hits the element: kind 1 a fill (or, for a text without records, its
  // handles or a flat box's side), kind 2 a stroke with its orientation (1 vertical, 2 horizontal,
  // 3 slanted). A fill is hit where the record's screen region (BuildRegion) holds the point.
  bool HitTest(double x, double y, int& kind, int& orientation, bool testFill, bool testStroke) const;
  // The record whose outline has a part under the screen point (only when the element holds shapes
  // alone), within 3 pixels before and 2 after a point: an open record's first start (part -1) or
  // an edge's anchor (part 1), code kEdgeHitAnchor; a curve's control point (part 0),
  // kEdgeHitControl; the edge's polyline within half a pixel (part 2, not when the point is at the
  // edge's start), kEdgeHitLine. The neighbour is the next edge when it starts at this anchor, else
  // for a closed record the first edge of the sub-path. Null with kEdgeHitNone when nothing is hit.
  CDDrawRecord* HitTestEdges(int x, int y, CDEdgeRecord*& edge, CDEdgeRecord*& neighbour, int& part,
                             int& code) const;

  // Drawing on a device context (nothing without one). Mode 1: the box with its handles (and the
  // centre when asked); mode 2: the edges with anchor and control marks; otherwise the box alone.
  void Draw(int mode, CDC* dc, bool withCentre, bool highlighted) const;
  // The box in a solid pen (grey, or orange when highlighted), handles as 8-pixel squares, the
  // centre as a small circle; the context's pen and brush are restored.
  void DrawBox(CDC* dc, bool withHandles, bool withCentre, bool highlighted) const;
  // Only for elements of shapes alone: every edge's control polygon in a dotted pen, 6-pixel
  // squares at the anchors (and each record's first start), small rounded squares at the controls.
  void DrawEdges(CDC* dc, bool anchors, bool controls, bool highlighted) const;
  // The box moved by (dx, dy) in the context's pen, and a circle of radius 3 round the moved
  // centre in a teal pen when asked (else the context's pen), with no fill.
  void DrawOutlineAt(CDC* dc, double dx, double dy, bool tealPen) const;

  // A drag of handle kind 1-4 (scale by corner 0-3), 5-8 (scale by side 0-3: top, right, bottom,
  // left), 9-12 (rotate by corner 0-3 towards the pointer at (rotationX, rotationY)) or 13-16 (skew
  // side 0-3) by (dx, dy) screen pixels. Answers the new corners (screen) in entries 0-3 and, in
  // entry 4, the new centre relative to the element's new origin on the screen (origin and centre
  // keep their places relative to the box); angle: the rotation (radians, y taken upwards), else 0.
  // Another kind leaves the box as it is.
  void ApplyHandleDrag(int kind, double dx, double dy, double rotationX, double rotationY, double cornerX[5],
                       double cornerY[5], double& angle) const;
  // The point a drag keeps in place: corner 3, 2, 1, 0 for kinds 1-4; corner 3 for 5, 6, 13, 14;
  // corner 1 for 7, 8, 15, 16; the centre for rotations (and any other kind).
  void GetDragAnchor(int kind, double& x, double& y) const;
  // The box through the new corners and, except for rotations, a cross (solid, 0x00FFFF) at the
  // new origin: the new box's centre moved by (sizeX, sizeY), the element's offset from its box
  // centre in its own coordinates, under the axes that put the element's box (-spanX x -spanY)
  // onto the new box.
  void DrawDragPreview(int kind, CDC* dc, const double cornerX[5], const double cornerY[5]) const;

  int32_t notOnlyShapes = 0;
  int32_t elementKind = 0;
  int32_t layerId = 0;
  int32_t frameNumber = 0;
  int32_t elementId = 0;
  CDDrawRecord* records = nullptr;  // owned
  double handleX[8] = {};
  double handleY[8] = {};
  double transformValue1 = 0;
  double transformValue2 = 0;
  double boxValues[4] = {};
  double spanX = 0;
  double spanY = 0;
  double sizeX = 0;
  double sizeY = 0;
  int32_t lineWidth = 0;
  ViewTransform view;
  double baseHandleX[8] = {};
  double baseHandleY[8] = {};
  double baseCentreX = 0;
  double baseCentreY = 0;
  int32_t counter1 = 0;
  int32_t counter2 = 0;
  // Of a drawing kept as an element's cache: when it was made, against its movie's changes. An
  // outdated drawing may show what the movie no longer holds: lists of drawings read it as gone.
  DrawingStamp drawnAt;
};
