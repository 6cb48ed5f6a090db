#include "shapes/gizmo/ddraw.h"

#include "shapes/geometry/geometry.h"

CDDraw::~CDDraw() {
  DeleteDrawRecordList(records);
}

void CDDraw::ComputeHandles() {
  double m = lineWidth / 2 + 0.1;
  double left = min.x - m;
  double top = min.y - m;
  double right = max.x + m;
  double bottom = max.y + m;
  spanX = left - right;
  spanY = top - bottom;
  left *= scaleX;
  right *= scaleX;
  top *= scaleY;
  bottom *= scaleY;
  const double xs[4] = {left, right, right, left};
  const double ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    handleX[i] = xs[i];
    handleY[i] = ys[i];
    if (useMatrix) TransformPoint2x2(handleX[i], handleY[i], a, b, c, d);
  }
  for (int k = 0; k < 4; ++k) {
    int from = k;
    int to = (k + 1) % 4;
    handleX[4 + k] = (handleX[from] + handleX[to]) / 2;
    handleY[4 + k] = (handleY[from] + handleY[to]) / 2;
  }
  for (int i = 0; i < 8; ++i) {
    handleX[i] += translateX;
    handleY[i] += translateY;
    baseHandleX[i] = handleX[i];
    baseHandleY[i] = handleY[i];
  }
}

void CDDraw::ApplyView(double offsetX, double offsetY, double originX, double originY, double zoom,
                       int margin) {
  for (int i = 0; i < 8; ++i) {
    handleX[i] = margin + zoom * (baseHandleX[i] - originX);
    handleY[i] = margin + zoom * (baseHandleY[i] - originY);
  }
  centreX = margin + zoom * (baseCentreX - originX);
  centreY = margin + zoom * (baseCentreY - originY);
  for (CDDrawRecord* r = records; r; r = r->next)
    r->ApplyView(offsetX, offsetY, originX, originY, zoom, margin);
  // Regions are built once per figure: by every ungrouped record, and by the first record of each
  // group, which follows the rest of its group.
  for (CDDrawRecord* r = records; r; r = r->next) {
    if (r->type == kDrawTextGlyphs) continue;
    bool firstOfGroup = true;
    if (r->group != 0) {
      for (CDDrawRecord* q = records; q != r; q = q->next)
        firstOfGroup = firstOfGroup && q->group != r->group;
    }
    if (r->group == 0 || firstOfGroup) r->BuildRegion();
  }
  view = {offsetX, offsetY, originX, originY, zoom, margin};
}

void CDDraw::CommitView(double offsetX, double offsetY, double originX, double originY, double zoom) {
  for (int i = 0; i < 8; ++i) {
    baseHandleX[i] = handleX[i];
    baseHandleY[i] = handleY[i];
  }
  baseCentreX = centreX;
  baseCentreY = centreY;
  for (CDDrawRecord* r = records; r; r = r->next) r->CommitView(offsetX, offsetY, originX, originY, zoom);
  view.offsetX = offsetX;
  view.offsetY = offsetY;
  view.originX = originX;
  view.originY = originY;
  view.zoom = zoom;
}

void CDDraw::ScreenToLocal(double& x, double& y) const {
  x = (x - view.margin) / view.zoom + view.originX - translateX;
  y = (y - view.margin) / view.zoom + view.originY - translateY;
  double det = c * b + a * d;
  if (useMatrix && det != 0) {
    double lx = (d * x + b * y) / det;
    double ly = (a * y - c * x) / det;
    x = lx;
    y = ly;
  }
  x = scaleX != 0 ? x / scaleX : 0;
  y = scaleY != 0 ? y / scaleY : 0;
}

void CDDraw::LocalToScreen(double& x, double& y) const {
  x *= scaleX;
  y *= scaleY;
  if (useMatrix) TransformPoint2x2(x, y, a, b, c, d);
  x = (x + translateX - view.originX) * view.zoom + view.margin;
  y = (y + translateY - view.originY) * view.zoom + view.margin;
}

void CDDraw::ScreenToView(double& x, double& y) const {
  x = (x - view.margin) / view.zoom + view.originX;
  y = (y - view.margin) / view.zoom + view.originY;
}
