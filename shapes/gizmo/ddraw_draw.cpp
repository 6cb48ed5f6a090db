// Drawing the gizmo on a device context: its box, handles and centre, the edges of its records
// with their anchor and control marks, its outline while dragged, and the preview of a handle drag.
#include <cmath>

#include "platform/gdi/dc.h"
#include "shapes/geometry/screen_int.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/gizmo/element_box.h"

namespace {

constexpr COLORREF kBoxColour = 0xC8C8C8;
constexpr COLORREF kHighlightColour = 0xFF9900;
constexpr COLORREF kHandleBrush = 0xF0F0F0;
constexpr COLORREF kHighlightHandleBrush = 0xFCD6C5;
constexpr COLORREF kCentreBrush = 0xFFFFFF;
constexpr COLORREF kHighlightCentreBrush = 0x00FFFF;
constexpr COLORREF kHighlightCentrePen = 0x0080FF;
constexpr COLORREF kOutlineCentrePen = 0x808000;
constexpr COLORREF kOriginCrossPen = 0x00FFFF;

int Rounded(double v) {
  return ScreenInt(v + 0.5);
}

// The quadrilateral of four corners: right-side x values (corners 1, 2) and bottom-side y values
// (corners 2, 3) rounded, the others truncated.
void DrawQuad(CDC& dc, const double xs[4], const double ys[4], double dx = 0, double dy = 0) {
  int x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    bool right = i == 1 || i == 2;
    bool bottom = i == 2 || i == 3;
    x[i] = right ? Rounded(xs[i] + dx) : ScreenInt(xs[i] + dx);
    y[i] = bottom ? Rounded(ys[i] + dy) : ScreenInt(ys[i] + dy);
  }
  dc.MoveTo(x[0], y[0]);
  for (int i = 1; i <= 4; ++i) dc.LineTo(x[i % 4], y[i % 4]);
}

// Selects a pen and a brush for the life of the object and restores the previous ones.
class Selection {
 public:
  Selection(CDC& dc, CPen* pen, CBrush* brush) : dc_(dc) {
    if (pen) oldPen_ = dc.SelectObject(pen);
    if (brush) oldBrush_ = dc.SelectObject(brush);
  }
  ~Selection() {
    if (oldPen_) dc_.SelectObject(oldPen_);
    if (oldBrush_) dc_.SelectObject(oldBrush_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  CDC& dc_;
  CPen* oldPen_ = nullptr;
  CBrush* oldBrush_ = nullptr;
};

}  // namespace

void CDDraw::Draw(int mode, CDC* dc, bool withCentre, bool highlighted) const {
  if (mode == 1) {
    DrawBox(dc, true, withCentre, highlighted);
  } else if (mode == 2) {
    DrawEdges(dc, true, true, highlighted);
  } else {
    DrawBox(dc, false, false, highlighted);
  }
}

void CDDraw::DrawBox(CDC* dc, bool withHandles, bool withCentre, bool highlighted) const {
  if (!dc) return;
  CPen pen(PS_SOLID, 1, highlighted ? kHighlightColour : kBoxColour);
  CBrush handleBrush(highlighted ? kHighlightHandleBrush : kHandleBrush);
  {
    Selection selected(*dc, &pen, &handleBrush);
    DrawQuad(*dc, handleX, handleY);
    if (withHandles) {
      for (int i = 0; i < 8; ++i) {
        int x = ScreenInt(handleX[i]), y = ScreenInt(handleY[i]);
        dc->Rectangle(x - 4, y - 4, x + 4, y + 4);
      }
    }
  }
  if (withCentre) {
    CPen centrePen(PS_SOLID, 1, highlighted ? kHighlightCentrePen : kBoxColour);
    CBrush centreBrush(highlighted ? kHighlightCentreBrush : kCentreBrush);
    Selection selected(*dc, &centrePen, &centreBrush);
    int cx = ScreenInt(centreX), cy = ScreenInt(centreY);
    dc->Ellipse(cx - 3, cy - 3, cx + 3 + 1, cy + 3 + 1);
  }
}

void CDDraw::DrawEdges(CDC* dc, bool anchors, bool controls, bool highlighted) const {
  if (!dc || notOnlyShapes != 0) return;
  const COLORREF colour = highlighted ? kHighlightColour : kBoxColour;
  CPen dotted(PS_DOT, 1, colour);
  {
    Selection selected(*dc, &dotted, nullptr);
    for (const CDDrawRecord* r = records; r; r = r->next) {
      for (const CDEdgeRecord* e = r->edges; e; e = e->next) {
        const DrawEdgeGeometry& g = e->geometry;
        dc->MoveTo(ScreenInt(g.startX), ScreenInt(g.startY));
        if (e->straight == 0) dc->LineTo(ScreenInt(g.controlX), ScreenInt(g.controlY));
        dc->LineTo(ScreenInt(g.anchorX), ScreenInt(g.anchorY));
      }
    }
  }
  CPen solid(PS_SOLID, 1, colour);
  Selection selected(*dc, &solid, GetStockBrush(NULL_BRUSH));
  for (const CDDrawRecord* r = records; r; r = r->next) {
    if (!r->edges) continue;
    if (anchors) {
      auto mark = [dc](double x, double y) {
        int ix = ScreenInt(x), iy = ScreenInt(y);
        dc->Rectangle(ix - 3, iy - 3, ix + 3, iy + 3);
      };
      mark(r->edges->geometry.startX, r->edges->geometry.startY);
      for (const CDEdgeRecord* e = r->edges; e; e = e->next) {
        // A closed outline's last anchor is its first start, marked already.
        if (!e->next && r->closed) break;
        mark(e->geometry.anchorX, e->geometry.anchorY);
      }
    }
    if (controls) {
      for (const CDEdgeRecord* e = r->edges; e; e = e->next) {
        if (e->straight != 0) continue;
        int cx = ScreenInt(e->geometry.controlX), cy = ScreenInt(e->geometry.controlY);
        dc->RoundRect(cx - 3, cy - 3, cx + 3 - 1, cy + 3 - 1, 2, 2);
      }
    }
  }
}

void CDDraw::DrawOutlineAt(CDC* dc, double dx, double dy, bool tealPen) const {
  if (!dc) return;
  DrawQuad(*dc, handleX, handleY, dx, dy);
  CPen teal(PS_SOLID, 1, kOutlineCentrePen);
  Selection selected(*dc, tealPen ? &teal : nullptr, GetStockBrush(NULL_BRUSH));
  int cx = ScreenInt(centreX + dx), cy = ScreenInt(centreY + dy);
  dc->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
}

void CDDraw::DrawDragPreview(int kind, CDC* dc, const double cornerX[5], const double cornerY[5]) const {
  if (!dc) return;
  DrawQuad(*dc, cornerX, cornerY);
  if (kind >= 9 && kind <= 12) return;
  // The new origin: the new box's centre (in the view's coordinates) moved by (sizeX, sizeY), the
  // element's offset from its box centre, under the axes that put the element's box onto it.
  double xs[5], ys[5];
  xs[4] = ys[4] = 0;
  for (int i = 0; i < 4; ++i) {
    xs[i] = cornerX[i];
    ys[i] = cornerY[i];
    ScreenToView(xs[i], ys[i]);
    xs[4] += xs[i] / 4;
    ys[4] += ys[i] / 4;
  }
  double ux = 0, uy = 0, vx = 0, vy = 0;
  BoxAxes(xs, ys, -spanX, -spanY, ux, uy, vx, vy);
  const double ox = xs[4], oy = ys[4];
  const double px = ux * sizeX + vx * sizeY, py = uy * sizeX + vy * sizeY;
  int x = ScreenInt((ox + px - view.originX) * view.zoom + view.margin);
  int y = ScreenInt((oy + py - view.originY) * view.zoom + view.margin);
  CPen cross(PS_SOLID, 1, kOriginCrossPen);
  Selection selected(*dc, &cross, nullptr);
  dc->MoveTo(x - 4, y);
  dc->LineTo(x + 5, y);
  dc->MoveTo(x, y - 4);
  dc->LineTo(x, y + 5);
}
