#pragma once
// A device context over a surface of pixels that it holds: pens and brushes, lines, curves,
// polygons, rectangles and ellipses, paths, a clip region, and the pixels read back. Coordinates
// are pixels, x to the right and y downwards; nothing is drawn outside the surface or the clip.
#include <vector>

#include "platform/gdi/figure.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/path_figure.h"
#include "platform/gdi/pen_brush.h"
#include "platform/gdi/region.h"
#include "platform/mfc/geometry.h"

// The stock pens (BLACK_PEN, WHITE_PEN, NULL_PEN) and brushes (WHITE_BRUSH, BLACK_BRUSH,
// NULL_BRUSH); null for another number.
CPen* GetStockPen(int object);
CBrush* GetStockBrush(int object);

class CDC {
 public:
  // A white surface of width x height pixels with the black pen, the white brush, the ALTERNATE
  // fill mode and no clip selected. Not IsValid (0 x 0, every call draws nothing) for a side not
  // above 0 or above config::kCoordinateLimit, or more than config::kMaxSurfacePixels.
  CDC(int width, int height);
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  bool IsValid() const { return width_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The colour of a pixel; CLR_INVALID outside the surface.
  COLORREF GetPixel(int x, int y) const;

  // Selects a pen or brush (the context draws with a copy of it) and answers the one selected
  // before; null selects nothing and answers null.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // ALTERNATE or WINDING, for polygons and paths; answers the previous mode, 0 (nothing changed)
  // for another value.
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return fillMode_; }
  // R2_COPYPEN or R2_NOTXORPEN, for everything drawn and filled from now on; answers the previous
  // mode, 0 (nothing changed) for another value.
  int SetROP2(int mode);
  int GetROP2() const { return rop2_; }

  // Drawing calls draw with the pen (and fill with the brush) or, between BeginPath and EndPath,
  // add their outline to the path instead. A line leaves out its last pixel.
  // The current position moves to (x, y); answers the previous one.
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  // Cubic Beziers from the current position: each three points are two controls and an end.
  // FALSE for a null array or a count that is not a positive multiple of 3.
  BOOL PolyBezierTo(const CPoint* points, int count);
  // Lines through the points (at least 2); the current position is neither used nor moved.
  BOOL Polyline(const CPoint* points, int count);
  // The closed polygon (at least 2 points) filled under the fill mode, then outlined.
  BOOL Polygon(const CPoint* points, int count);
  // The pixels left..right-1 x top..bottom-1 filled, outlined along their edge pixels.
  BOOL Rectangle(int left, int top, int right, int bottom);
  // The ellipse inscribed in the same pixels.
  BOOL Ellipse(int left, int top, int right, int bottom);
  // The rectangle with corners rounded by ellipses of width x height.
  BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);

  // Paths: BeginPath starts an empty path (dropping one not used), EndPath closes the bracket;
  // StrokePath, FillPath and StrokeAndFillPath draw and use up a closed path, as does
  // CRgn::CreateFromPath. FALSE when there is no path in the state the call needs.
  BOOL BeginPath();
  BOOL EndPath();
  BOOL CloseFigure();
  BOOL AbortPath();
  BOOL StrokePath() { return DrawPath(false, true); }
  BOOL FillPath() { return DrawPath(true, false); }
  BOOL StrokeAndFillPath() { return DrawPath(true, true); }
  // Hands over the closed path's figures and forgets the path; false without a closed path. Its
  // curves are flattened in full within the square a region can hold (gdi::detail::RegionPlane).
  bool TakePath(std::vector<gdi::detail::Figure>& figures);
  // The closed path's inside under the fill mode, cut to the surface, and forgets the path: what a
  // painting can fill with it. Its work follows the surface, not how far the path reaches beyond
  // it. False, and the region empty, without a closed path.
  bool TakePaintedRegion(CRgn& region);

  // Drawing is limited to a copy of the region; null removes the clip. Answers the kind of the
  // new clip (SIMPLEREGION for the whole surface).
  int SelectClipRgn(const CRgn* region);
  // 1 with a copy of the selected clip in the region, 0 (the region unchanged) when none is
  // selected, -1 for a null region.
  int GetClipRgn(CRgn* region) const;
  // Fills the region with the brush (the null brush fills nothing); FALSE for a null argument.
  BOOL FillRgn(const CRgn* region, const CBrush* brush);
  // Lays the colour over the region's pixels at alpha / 255 (255: as FillRgn with a solid brush,
  // 0: nothing); FALSE for a null region or an alpha outside 0..255.
  BOOL AlphaFillRgn(const CRgn* region, COLORREF color, int alpha);

 private:
  enum class PathState { kNone, kOpen, kClosed };

  // The pixel as the raster operation leaves it when `color` meets it.
  COLORREF Mix(COLORREF pixel, COLORREF color) const;
  void Plot(int x, int y, COLORREF color);
  BOOL DrawPath(bool fill, bool stroke);
  // Takes the closed path as lines, its curves flattened against `keep`; false without one.
  bool TakeFlattened(const gdi::detail::FBox& keep, std::vector<gdi::detail::Figure>& figures);
  // The part of the plane whose drawing can change a pixel of the surface inside the clip, grown
  // by `margin` pixels; only the surface with a dotted thin pen, whose dots count every pixel of
  // its lines on the surface, clipped or not.
  gdi::detail::FBox PaintBox(double margin) const;
  // The margin a line of the pen needs around the surface: what its pixels reach from its points.
  double PenMargin() const;
  // The pixels of the region that lie on the surface and inside the clip.
  CRgn PaintArea(const CRgn& region) const;
  void Paint(const CRgn& region, COLORREF color);
  void CosmeticLine(int x0, int y0, int x1, int y1);
  void Stroke(const std::vector<gdi::detail::Figure>& figures);
  void Fill(const std::vector<gdi::detail::Figure>& figures);
  // Adds to the path or draws: the filled figure is the outline unless given.
  void Shape(const gdi::detail::Figure& outline, const gdi::detail::Figure* fill);
  gdi::detail::PathFigure& OpenFigure();

  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
  CPen pen_;
  CBrush brush_;
  CPen* selectedPen_ = GetStockPen(BLACK_PEN);
  CBrush* selectedBrush_ = GetStockBrush(WHITE_BRUSH);
  int fillMode_ = ALTERNATE;
  int rop2_ = R2_COPYPEN;
  CPoint position_;
  int dotPhase_ = 0;
  bool clipped_ = false;
  CRgn clip_;
  PathState pathState_ = PathState::kNone;
  std::vector<gdi::detail::PathFigure> path_;
  bool figureOpen_ = false;
};
