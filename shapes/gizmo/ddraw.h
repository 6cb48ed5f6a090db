#pragma once
// The selection and transform gizmo of one placed element: its drawing records, eight handles and
// a centre around its bounds, and the mapping between the element, the movie and the screen.
#include <cstdint>

#include "shapes/draw/draw_record.h"
#include "shapes/geometry/handle_hit.h"
#include "shapes/model/fpoint.h"

struct ViewTransform {
  double offsetX = 0;
  double offsetY = 0;
  double originX = 0;
  double originY = 0;
  double zoom = 1;
  int margin = 0;
};

class CDDraw {
 public:
  CDDraw() = default;
  virtual ~CDDraw();
  CDDraw(const CDDraw&) = delete;
  CDDraw& operator=(const CDDraw&) = delete;

  // Corners 0-3 (top-left, top-right, bottom-right, bottom-left) and side midpoints 4-7 around the
  // bounds grown by half the line width, scaled, transformed and translated; copied to the base.
  void ComputeHandles();
  // Handles, centre and records mapped from their committed form onto the view.
  void ApplyView(double offsetX, double offsetY, double originX, double originY, double zoom, int margin);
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
  // 3 slanted). Fills need screen regions, which this system never builds.
  bool HitTest(double x, double y, int& kind, int& orientation, bool testFill, bool testStroke) const;

  int32_t notOnlyShapes = 0;
  int32_t elementKind = 0;
  int32_t layerId = 0;
  int32_t frameNumber = 0;
  int32_t elementId = 0;
  CDDrawRecord* records = nullptr;  // owned
  double handleX[8] = {};
  double handleY[8] = {};
  double centreX = 0;
  double centreY = 0;
  uint8_t useMatrix = 0;
  double scaleX = 1;
  double scaleY = 1;
  double a = 1;
  double c = 0;
  double b = 0;
  double d = 1;
  double translateX = 0;
  double translateY = 0;
  double transformValue1 = 0;
  double transformValue2 = 0;
  CFPoint min;
  CFPoint max;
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
};
